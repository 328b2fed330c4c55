#pragma once
// "Шаблоны": the whole tariff program between the meter, the plug-in's tariff
// image and template files (*.tp), and the clears of the image.

#include <QPushButton>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class PageAction;

class TemplatesPage final : public NrPage {
public:
    explicit TemplatesPage(QWidget* parent = nullptr);

    // "Считать всю тарифную программу со счетчика" run by the settings
    // report, into the report's own image: the same progress, journal line
    // and message; 255 when the whole program was read, else 36.
    uint8_t readForReport(visual::TarifTemplateFile& into);

private:
    // The plug-in's tariff image.
    visual::TarifTemplateFile* image() const;
    void openTemplate();
    void saveTemplate();
    // ReadAllTarifProgramm into `into`, with its progress, line and message.
    uint8_t readProgram(const PageAction& action, visual::TarifTemplateFile& into);
    void writeProgram();
};

}  // namespace varkell::nr_visual
