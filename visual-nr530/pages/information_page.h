#pragma once
// "Информация": the converter's picture and, for an NR530, its name,
// firmware version, serial number and firmware build date.

#include <QLabel>
#include <QTreeWidget>

#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class InformationPage final : public ConverterPage {
public:
    InformationPage(ConverterServices& services, QWidget* parent);
    void prepare() override;

private:
    QLabel* image1_;
    QLabel* label1_;
    QTreeWidget* listView1_;
};

}  // namespace varkell::nr530_visual
