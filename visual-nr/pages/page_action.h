#pragma once
// The frame every button handler of a page runs in: it refuses to start
// while another operation of the plug-in runs (or before the plug-in has
// attached its services), marks its own run, and starts the progress at 0.
// It also writes the journal lines the handlers share; their messages are
// visual-common's page messages.

#include <optional>
#include <string_view>

#include "interfaces/export.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-nr/page_services.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

inline constexpr std::string_view kWriteDone = "Запись произведена успешно!";
inline constexpr std::string_view kReadDone = "Чтение произведено успешно!";

// A confirmation without caption, and an input error captioned "Ошибка!" (UTF-8).
void showDone(std::string_view text);
void showInputError(std::string_view text);

class PageAction {
public:
    explicit PageAction(const NrPage& page);
    PageAction(const PageAction&) = delete;
    PageAction& operator=(const PageAction&) = delete;

    // False when the handler must not run.
    explicit operator bool() const { return services_ != nullptr; }
    PageServices& services() const { return *services_; }

    // The export looked up now; null ends the handler silently.
    template <typename Fn>
    Fn* find(ExportName<Fn> name) const {
        return services_->device().find(name);
    }
    bool check(uint8_t result) const { return services_->checkDeviceResult(result); }
    void progress(double x) const { services_->progressPosition(x); }

    // "Произведено чтение: ", "Произведена коррекция: " and "Произведена
    // запись: " with the caption of the page.
    void readLine() const;
    void correctionLine() const;
    void writeLine() const;

private:
    const NrPage& page_;
    PageServices* services_ = nullptr;
    std::optional<visual::OperationScope> running_;
};

void showDone(std::string_view text = kWriteDone);  // a plain information box
void showInputError(std::string_view text);         // "Ошибка!", warning icon

}  // namespace varkell::nr_visual
