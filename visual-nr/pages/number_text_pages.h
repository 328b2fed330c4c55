#pragma once
// "Абонентский номер" and "Заводской номер": a text the meter keeps, read
// into an edit and written from it. Both pages work alike; a table row says
// which exports, edit and description field each uses.

#include <QLineEdit>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

struct NumberTextKind;

class PageAction;

class NumberTextPage : public NrPage {
public:
    // The "Считать" of the page run by a report: the same read, edit,
    // progress and journal line; false when it did not read.
    bool readForReport();

protected:
    NumberTextPage(const NumberTextKind& kind, QWidget* parent);

private:
    bool readText(const PageAction& action);  // Button1 / Button2
    void writeText();                         // WriteButton8 / WriteButton9

    const NumberTextKind& kind_;
    QLineEdit* edit_;
};

class SubscriberNumberPage final : public NumberTextPage {
public:
    explicit SubscriberNumberPage(QWidget* parent = nullptr);
};

class FactoryNumberPage final : public NumberTextPage {
public:
    explicit FactoryNumberPage(QWidget* parent = nullptr);
};

}  // namespace varkell::nr_visual
