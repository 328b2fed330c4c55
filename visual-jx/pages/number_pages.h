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

class NumberPage : public JxPage {
protected:
    NumberPage(const NumberPageLayout& layout, VisualJx& plugin, char* storedText);
    QLineEdit* edit() const { return edit_; }

private:
    void readNumber();
    void writeNumber();

    NumberPageLayout layout_;
    char* storedText_;  // kNumberTextSize bytes of the meter store
    QLineEdit* edit_;
};

class SubscriberNumberPage final : public NumberPage {
public:
    explicit SubscriberNumberPage(VisualJx& plugin);
    void prepare() override;
};

class FactoryNumberPage final : public NumberPage {
public:
    explicit FactoryNumberPage(VisualJx& plugin);
};

}  // namespace varkell::jx_visual
