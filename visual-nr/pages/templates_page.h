#pragma once
// "Шаблоны": the whole tariff program between the meter, the plug-in's tariff
// image and template files (*.tp), and the clears of the image.

#include <QPushButton>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class TemplatesPage final : public NrPage {
public:
    explicit TemplatesPage(QWidget* parent = nullptr);

private:
    // The plug-in's tariff image.
    visual::TarifTemplateFile* image() const;
    void openTemplate();
    void saveTemplate();
    void readProgram();
    void writeProgram();
};

}  // namespace varkell::nr_visual
