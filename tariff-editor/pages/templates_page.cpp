/*
 * Builds the "Шаблоны" page: two buttons open and save the template file, and three clear days,
 * dates or the whole template. The buttons only forward to the Burnlet, which runs the dialogs and
 * keeps the unsaved flag; the page holds no state of its own.
 */
#include "tariff-editor/pages/templates_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "tariff-editor/burnlet.h"
#include "visual-common/controls/page_widgets.h"

namespace varkell::tariff_editor {

TemplatesPage::TemplatesPage(Burnlet& editor, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TemplatesPage"));
    QPushButton* button34 =
        visual::makeButton(this, "Button34", QStringLiteral("Открыть шаблон тарифной программы из файла"));
    QPushButton* writeButton45 =
        visual::makeButton(this, "WriteButton45", QStringLiteral("Записать шаблон тарифной программы в файл"));
    QPushButton* button38 = visual::makeButton(this, "Button38", QStringLiteral("Очистить шаблон дней"));
    QPushButton* button39 = visual::makeButton(this, "Button39", QStringLiteral("Очистить шаблон дат"));
    QPushButton* button41 = visual::makeButton(this, "Button41", QStringLiteral("Очистить весь шаблон"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(visual::makeGroupBox(this, "GroupBoxTemplateFile",
                                           QStringLiteral("Работа с файлом тарифной программы"),
                                           {button34, writeButton45}));
    layout->addWidget(visual::makeGroupBox(this, "GroupBoxTemplateImage",
                                           QStringLiteral("Работа с шаблоном тарифной программы"),
                                           {button38, button39, button41}));
    layout->addStretch();

    // The lambdas hold a reference to the editor, so the Burnlet must outlive this page.
    connect(button34, &QPushButton::clicked, this, [&editor] { editor.openTemplate(); });
    connect(writeButton45, &QPushButton::clicked, this, [&editor] { editor.saveTemplate(); });
    const std::pair<QPushButton*, visual::ClearMode> clears[] = {
        {button38, visual::ClearMode::Days}, {button39, visual::ClearMode::Dates}, {button41, visual::ClearMode::All}};
    for (const auto& [button, mode] : clears) {
        // The mode is copied into each lambda, so each button keeps its own mode after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [&editor, mode = mode] { editor.clearTemplate(mode); });
    }
}

}  // namespace varkell::tariff_editor
