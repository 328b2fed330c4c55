#pragma once
// "Абонентский номер" and "Заводской номер": a text the meter keeps, read
// into and written from one edit.

#include <QLineEdit>

#include "interfaces/device_library.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

// What tells the two number pages apart.
struct NumberPageLayout {
    PageId id;
    const char* objectName;
    const char* label;
    const char* edit;
    const char* readButton;
    const char* writeButton;
    ExportName<device_api::ReadFactoryNumber> read;
    ExportName<device_api::WriteFactoryNumber> write;
};

// The read action of a number page without its edit: progress 0, the read,
// the store's text, progress 100 and the read line. False when the export is
// missing or the read failed (its error shown).
bool readMeterNumber(VisualJx& plugin, ExportName<device_api::ReadFactoryNumber> read, char* storedText);
// The factory and the subscriber number read afresh, as their pages' "Считать"
// read them (the pages' edits show them when the form is there).
void refreshMeterNumbers(VisualJx& plugin);

class NumberPage : public JxPage {
public:
    // "Считать".
    void readNumber();

protected:
    NumberPage(const NumberPageLayout& layout, VisualJx& plugin, char* storedText);
    QLineEdit* edit() const { return edit_; }

private:
    void writeNumber();

    NumberPageLayout layout_;
    char* storedText_;  // kNumberTextSize bytes of the meter store
    QLineEdit* edit_;
};

class SubscriberNumberPage final : public NumberPage {
public:
    explicit SubscriberNumberPage(VisualJx& plugin);
};

class FactoryNumberPage final : public NumberPage {
public:
    explicit FactoryNumberPage(VisualJx& plugin);
};

}  // namespace varkell::jx_visual
