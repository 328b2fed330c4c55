/*
 * The "Шаблоны" page: seven buttons in three group boxes for template files, the meter's whole
 * tariff program and clearing parts of the tariff image. Every action works on the tariff image in
 * the bound services' store, reached through image(), which is null while no services are bound.
 * Meter reads and writes go through the tariff-transfer functions, each under a PageAction that
 * must start first. readForReport runs the same read as the button, but into the caller's image
 * and inside an operation already running.
 */
#include "visual-nr/pages/templates_page.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <string>

#include "interfaces/device_library.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_rules.h"
#include "visual-common/tariff/template_dialogs.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/tariff_transfer.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

TemplatesPage::TemplatesPage(QWidget* parent) : NrPage(kTemplatesPage, "TemplatesPage", parent) {
    QPushButton* button34 = makeButton(this, "Button34", QStringLiteral("Открыть шаблон тарифной программы из файла"));
    QPushButton* button120 = makeButton(this, "Button120", QStringLiteral("Записать шаблон тарифной программы в файл"));
    QPushButton* button64 = makeButton(this, "Button64", QStringLiteral("Считать всю тарифную программу со счетчика"));
    QPushButton* writeButton46 =
        makeButton(this, "WriteButton46", QStringLiteral("Записать всю тарифную программу в счетчик"));
    QPushButton* button38 = makeButton(this, "Button38", QStringLiteral("Очистить шаблон дней"));
    QPushButton* button39 = makeButton(this, "Button39", QStringLiteral("Очистить шаблон дат"));
    QPushButton* button41 = makeButton(this, "Button41", QStringLiteral("Очистить весь шаблон"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGroupBox(this, "GroupBoxTemplateFile", QStringLiteral("Работа с файлом тарифной программы"),
                                  {button34, button120}));
    layout->addWidget(makeGroupBox(this, "GroupBoxTemplateMeter",
                                  QStringLiteral("Работа с тарифной программой счетчика"), {button64, writeButton46}));
    layout->addWidget(makeGroupBox(this, "GroupBoxTemplateImage",
                                  QStringLiteral("Работа с шаблоном тарифной программы"),
                                  {button38, button39, button41}));
    layout->addStretch();

    connect(button34, &QPushButton::clicked, this, [this] { openTemplate(); });
    connect(button120, &QPushButton::clicked, this, [this] { saveTemplate(); });
    // The button builds its own PageAction and reads into the plug-in's image; when the action
    // does not start, nothing is read.
    connect(button64, &QPushButton::clicked, this, [this] {
        const PageAction action(*this);
        if (action) readProgram(action, *image());
    });
    connect(writeButton46, &QPushButton::clicked, this, [this] { writeProgram(); });
    // Each clear button is paired with its ClearMode, so the three handlers differ only in mode;
    // `mode = mode` copies the binding, because C++17 lambdas cannot capture structured bindings.
    const std::pair<QPushButton*, visual::ClearMode> clears[] = {
        {button38, visual::ClearMode::Days}, {button39, visual::ClearMode::Dates}, {button41, visual::ClearMode::All}};
    for (const auto& [button, mode] : clears) {
        connect(button, &QPushButton::clicked, this, [this, mode = mode] {
            // With no services bound there is no image, and the click does nothing, not even the
            // success message.
            if (image() == nullptr) return;
            visual::clearProgram(*image(), mode, visual::kNrRules);
            showDone("Очистка произведена успешно!");
        });
    }
}

visual::TarifTemplateFile* TemplatesPage::image() const {
    return services() != nullptr ? &services()->store().Tariff : nullptr;
}

// Only a whole, sound template replaces the program being edited. Dates a
// JX template keeps month by month stay in the image as the file had them,
// but the meter is sent only the year's list, so the user is told.
void TemplatesPage::openTemplate() {
    if (image() != nullptr && visual::openTemplateWithDialog(*image())) visual::tellDatesOutsideYearList(*image());
}

void TemplatesPage::saveTemplate() {
    if (image() != nullptr) visual::saveTemplateWithDialog(*image());
}

uint8_t TemplatesPage::readForReport(visual::TarifTemplateFile& into) {
    // WithinOperation lets the read run inside the report's operation; when the action cannot
    // start, kReadFailed is returned and nothing is read.
    const PageAction action(*this, PageAction::WithinOperation{});
    return action ? readProgram(action, into) : device_api::kReadFailed;
}

// The pages show the image read the next time they are opened.
uint8_t TemplatesPage::readProgram(const PageAction& action, visual::TarifTemplateFile& into) {
    // A failed read returns at once: no progress 100, no journal line, no message, and whatever
    // was read before the failure stays in `into`.
    const uint8_t result = readTariffProgram(tariffLink(action.services()), into);
    if (result != kResultOk) return result;
    action.progress(100);
    action.readLine();
    showDone(kReadDone);
    return result;
}

void TemplatesPage::writeProgram() {
    const PageAction action(*this);
    // Only Done goes on: Failed and Missing both end silently here. After a write, the tariff
    // marks are cleared so the current-energy page marks them again on its next entry.
    if (!action || writeTariffProgram(tariffLink(action.services()), *image()) != Transfer::Done) return;
    action.progress(100);
    action.correctionLine();
    action.services().clearTariffMarks();
    showDone(kWriteDone);
}

}  // namespace varkell::nr_visual
