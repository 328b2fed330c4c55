/*
 * A page of four buttons. Three of them build the settings report for print, Word or Excel through
 * the NrReports object taken from the page context, and the fourth opens the preview of a saved
 * report file. The report object is only known after prepare; until then the first three buttons
 * do nothing.
 */
#include "visual-nr/pages/settings_report_page.h"

#include <QVBoxLayout>

#include "visual-common/report/report_preview.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

SettingsReportPage::SettingsReportPage(QWidget* parent) : NrPage(kSettingsReportPage, "SettingsReportPage", parent) {
    QPushButton* button110 = makeButton(this, "Button110", QStringLiteral("Сформировать отчет"));
    QPushButton* button112 = makeButton(this, "Button112", QStringLiteral("Экспорт в MS Word"));
    QPushButton* button109 = makeButton(this, "Button109", QStringLiteral("Экспорт в MS Excel"));
    QPushButton* button19 = makeButton(this, "Button19", QStringLiteral("Открыть файл отчета"));
    connect(button110, &QPushButton::clicked, this, [this] { makeReport(ReportTarget::Print); });
    connect(button112, &QPushButton::clicked, this, [this] { makeReport(ReportTarget::Word); });
    connect(button109, &QPushButton::clicked, this, [this] { makeReport(ReportTarget::Excel); });
    connect(button19, &QPushButton::clicked, this, [] { visual::previewReportFile(); });
    auto* layout = new QVBoxLayout(this);
    // The buttons are stacked in this order, with the stretch below keeping them at the top.
    for (QPushButton* button : {button110, button112, button109, button19}) layout->addWidget(button);
    layout->addStretch();
}

// The pointer is kept, not owned, and may be null; makeReport checks it on every click.
void SettingsReportPage::prepare(const PageContext& context) { reports_ = context.reports; }

void SettingsReportPage::makeReport(ReportTarget target) {
    if (reports_ != nullptr) reports_->makeOtchet(target);
}

}  // namespace varkell::nr_visual
