/*
 * Builds the templates page, whose seven buttons act on the plug-in's stored tariff program
 * (`plugin().store().Tariff`). The generation picks the buttons' object names, and the buttons sit
 * in three group boxes: file, meter and template. Open and save use the shared file dialogs. Read
 * and write go through the page's own TariffLink, and a running operation blocks both. The three
 * clears change only the stored program, using the link's rules, and then confirm with kClearDone.
 */
#include "visual-jx/pages/templates_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/template_dialogs.h"
#include "visual-jx/pages/tariff_messages.h"

namespace varkell::jx_visual {

namespace {

// The buttons' names in each plug-in.
struct TemplateButtons {
    // Object names only. The write button is called "WriteButton44" in both generations, so it has
    // no field here.
    const char* open;
    const char* save;
    const char* read;
    const char* clearDays;
    const char* clearDates;
    const char* clearAll;
};
// Used when the generation reports JX6. Every other generation gets kJx4Buttons.
constexpr TemplateButtons kJx6Buttons{"Button63", "Button120", "Button64", "Button65", "Button66", "Button67"};
constexpr TemplateButtons kJx4Buttons{"Button40", "Button100", "Button42", "Button47", "Button48", "Button49"};

}  // namespace

TemplatesPage::TemplatesPage(VisualJx& plugin) : JxPage(PageId::Templates, "TemplatesPage", plugin), link_(plugin) {
    // The names are chosen once, at construction, so the page keeps one generation's names for its
    // lifetime.
    const TemplateButtons& names = plugin.generation().isJx6() ? kJx6Buttons : kJx4Buttons;
    QPushButton* open = visual::makeButton(this, names.open, QStringLiteral("Открыть шаблон тарифной программы из файла"));
    QPushButton* save = visual::makeButton(this, names.save, QStringLiteral("Записать шаблон тарифной программы в файл"));
    QPushButton* read = visual::makeButton(this, names.read, QStringLiteral("Считать всю тарифную программу со счетчика"));
    QPushButton* write =
        visual::makeButton(this, "WriteButton44", QStringLiteral("Записать всю тарифную программу в счетчик"));
    QPushButton* clearDays = visual::makeButton(this, names.clearDays, QStringLiteral("Очистить шаблон дней"));
    QPushButton* clearDates = visual::makeButton(this, names.clearDates, QStringLiteral("Очистить шаблон дат"));
    QPushButton* clearAll = visual::makeButton(this, names.clearAll, QStringLiteral("Очистить весь шаблон"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(visual::makeGroupBox(this, "GroupBoxTemplateFile",
                                           QStringLiteral(" Работа с файлом тарифной программы "), {open, save}));
    layout->addWidget(visual::makeGroupBox(this, "GroupBoxTemplateMeter",
                                           QStringLiteral(" Работа с тарифной программой счетчика "), {read, write}));
    layout->addWidget(visual::makeGroupBox(this, "GroupBoxTemplateImage",
                                           QStringLiteral(" Работа с шаблоном тарифной программы "),
                                           {clearDays, clearDates, clearAll}));
    // The stretch keeps the three groups packed at the top of the page.
    layout->addStretch();

    connect(open, &QPushButton::clicked, this, [this] { openTemplate(); });
    connect(save, &QPushButton::clicked, this, [this] { saveTemplate(); });
    connect(read, &QPushButton::clicked, this, [this] { readProgram(); });
    connect(write, &QPushButton::clicked, this, [this] { writeProgram(); });
    connect(clearDays, &QPushButton::clicked, this, [this] { clear(visual::ClearMode::Days); });
    connect(clearDates, &QPushButton::clicked, this, [this] { clear(visual::ClearMode::Dates); });
    connect(clearAll, &QPushButton::clicked, this, [this] { clear(visual::ClearMode::All); });
}

// Only a whole, sound template that this meter can hold replaces the program
// being edited; the pages show it the next time they are opened.
void TemplatesPage::openTemplate() {
    // The rules come from the generation through link_, so a template is checked against the
    // limits of the meter generation this page serves.
    visual::openTemplateWithDialog(plugin().store().Tariff, &link_.rules());
}

void TemplatesPage::saveTemplate() { visual::saveTemplateWithDialog(plugin().store().Tariff); }

void TemplatesPage::readProgram() {
    // A press while another transfer runs returns silently. Otherwise the scope marks an operation
    // as running until this method returns.
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    // The read ends with its own progress, journal line and message.
    readTariffProgram(link_, plugin().store().Tariff);
}

void TemplatesPage::writeProgram() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    // Refused means nothing was sent, so only the error is shown. Ended gets no message of its
    // own, because a failed step was already reported by the result check. Only Done ends with the
    // page's write confirmation.
    switch (writeTariffProgram(link_, plugin().store().Tariff)) {
    case ProgramWrite::Refused:
        visual::showInputError("Ошибка!");
        return;
    case ProgramWrite::Ended:
        return;
    case ProgramWrite::Done:
        writeDone();
        return;
    }
}

void TemplatesPage::clear(visual::ClearMode mode) {
    // The confirmation follows every clear, whichever of the three modes was chosen.
    visual::clearProgram(plugin().store().Tariff, mode, link_.rules());
    tell(kClearDone);
}

}  // namespace varkell::jx_visual
