#pragma once
// "Информация": the converter's picture and, for an NR530, its name,
// firmware version, serial number and firmware build date.

#include "visual-common/frame/information_view.h"
#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class InformationPage final : public ConverterPage {
public:
    InformationPage(ConverterServices& services, QWidget* parent);
    void prepare() override;

private:
    visual::InformationView* view_;
};

}  // namespace varkell::nr530_visual
