#pragma once
// One page of a JX plug-in. A page knows what it shows and its caption,
// prepares itself on entry, and its buttons follow one pattern: progress 0,
// the input check, the export looked up, the call through the result check,
// the store and controls updated, progress 100, a journal line and, for a
// write, the confirmation.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>

#include "interfaces/export.h"
#include "visual-jx/input_rules.h"
#include "visual-jx/page_catalog.h"

namespace varkell::jx_visual {

class VisualJx;

class JxPage : public QWidget {
public:
    JxPage(PageId id, const char* objectName, VisualJx& plugin, QWidget* parent = nullptr);

    PageId id() const { return id_; }
    QString caption() const;

    // Adapts the page to the meter and the plug-in's state before it is shown.
    virtual void prepare() {}
    // Gives up what must not outlive the connection (the help browser).
    virtual void release() {}

protected:
    VisualJx& plugin() const { return plugin_; }
    // The device-library export, looked up now; null when missing.
    template <typename Fn>
    Fn* deviceExport(ExportName<Fn> name) const;
    // The result through the one result check.
    bool succeeded(uint8_t result) const;
    void progress(double x) const;
    // The same step without letting events in (an operation the event loop
    // drives one step per turn).
    void progressWithoutPump(double x) const;
    // Progress 100 and the read line of the page shown.
    void readDone() const;
    // Progress 100 (unless `withProgress` is false), the correction line of
    // the page shown (unless `journal` is false) and the confirmation.
    void writeDone(std::string_view confirmation = kWritten, bool journal = true, bool withProgress = true) const;
    void journalWrite() const;
    // The refusing message of a check.
    void refuse(const InputCheck& check, const char* caption = "Ошибка!") const;
    // A plain message with an OK button (UTF-8).
    void tell(std::string_view text) const;

    static constexpr std::string_view kWritten = "Запись произведена успешно!";

private:
    PageId id_;
    VisualJx& plugin_;
};

}  // namespace varkell::jx_visual

#include "visual-jx/visual_jx.h"

template <typename Fn>
Fn* varkell::jx_visual::JxPage::deviceExport(ExportName<Fn> name) const {
    return plugin_.device().find(name);
}
