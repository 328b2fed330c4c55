/*
 * Builds the settings-report page. Three buttons make the settings report through
 * makeSettingsReport for print, Word or Excel, and a fourth previews a saved report file. Only the
 * object names of the two export buttons depend on the generation.
 */
#include "visual-jx/pages/settings_report_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "visual-common/controls/page_widgets.h"
#include "visual-common/report/report_preview.h"
#include "visual-jx/jx_reports.h"

namespace varkell::jx_visual {

SettingsReportPage::SettingsReportPage(VisualJx& plugin)
    : JxPage(PageId::SettingsReport, "SettingsReportPage", plugin) {
    const bool jx6 = plugin.generation().isJx6();
    QPushButton* make = visual::makeButton(this, "Button68", QStringLiteral("Сформировать отчет"));
    QPushButton* word = visual::makeButton(this, jx6 ? "Button69" : "Button46", QStringLiteral("Экспорт в MS Word"));
    QPushButton* excel = visual::makeButton(this, jx6 ? "Button70" : "Button50", QStringLiteral("Экспорт в MS Excel"));
    QPushButton* open = visual::makeButton(this, "Button53", QStringLiteral("Открыть файл отчета"));
    auto* layout = new QVBoxLayout(this);
    for (QPushButton* button : {make, word, excel, open}) layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();
    const std::pair<QPushButton*, ReportTarget> targets[] = {
        {make, ReportTarget::Print}, {word, ReportTarget::Word}, {excel, ReportTarget::Excel}};
    // The binding is copied with target = target because a C++17 lambda cannot capture a
    // structured binding directly.
    for (const auto& [button, target] : targets) {
        connect(button, &QPushButton::clicked, this, [this, target = target] { makeSettingsReport(this->plugin(), target); });
    }
    connect(open, &QPushButton::clicked, this, [] { visual::previewReportFile(); });
}

}  // namespace varkell::jx_visual
