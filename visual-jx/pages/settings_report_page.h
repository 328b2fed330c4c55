#pragma once
// The settings-report page ("Отчет о настройках"): the settings report for
// print, Word or Excel, and the preview of a saved prepared report.

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class SettingsReportPage final : public JxPage {
public:
    explicit SettingsReportPage(VisualJx& plugin);
};

}  // namespace varkell::jx_visual
