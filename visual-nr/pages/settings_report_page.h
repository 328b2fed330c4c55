#pragma once
// "Отчет о настройках": the settings report on paper or as an office
// document, and the preview of a saved prepared report.

#include <QPushButton>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class NrReports;

class SettingsReportPage final : public NrPage {
public:
    explicit SettingsReportPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void makeReport(ReportTarget target);

    NrReports* reports_ = nullptr;
};

}  // namespace varkell::nr_visual
