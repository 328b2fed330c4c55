#pragma once
// "Применить изменения": makes the converter take the written settings into use.

#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class ApplyPage final : public ConverterPage {
public:
    ApplyPage(ConverterServices& services, QWidget* parent);
    void apply();
};

}  // namespace varkell::nr530_visual
