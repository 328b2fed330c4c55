#pragma once
// What the tariff-program pages share while the plug-in is bound: the meter
// link, the plug-in's tariff image (the editor's own, never the report's),
// the event journal, and what follows a write or a whole-program read.

#include <functional>
#include <string_view>

#include "visual-common/event_journal.h"
#include "visual-common/tariff_image.h"
#include "visual-nr/tariff_transfer.h"

namespace varkell::nr_visual {

struct TariffSession {
    TariffLink link;
    visual::TarifTemplateFile* image = nullptr;
    visual::JournalSink* journal = nullptr;
    // After day schedules were written: the current-energy page drops its
    // tariff marks (ClearCaptionTarif) and marks them again at its next entry.
    std::function<void()> schedulesWritten;
    // After the whole program was read: the day and date lists show it.
    std::function<void()> programRead;
};

// Messages and journal lines of the tariff pages (UTF-8 texts and captions).
void showTariffMessage(std::string_view text);
void showTariffError(std::string_view text);
void journalRead(const TariffSession& session, std::string_view pageCaption);
void journalCorrection(const TariffSession& session, std::string_view pageCaption);

inline constexpr std::string_view kReadDone = "Чтение произведено успешно!";
inline constexpr std::string_view kWriteDone = "Запись произведена успешно!";

}  // namespace varkell::nr_visual
