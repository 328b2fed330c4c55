#pragma once
// "Конфигурация": the tariff count (shown, never changed here), the summer
// time switch, external and weekend tariffing and, for supervisors, the
// position of the decimal point.

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include <array>

#include "visual-common/controls/radio_group.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class ConfigurationPage final : public JxPage {
public:
    explicit ConfigurationPage(VisualJx& plugin);
    void prepare() override;

private:
    void loadConfiguration();
    void showTariffCode(uint8_t code);
    void writeConfiguration();

    visual::RadioGroup* radioGroup1_ = nullptr;            // JX6
    QGroupBox* tariffBox_ = nullptr;                       // JX4
    std::array<QRadioButton*, 4> radioButtons_{};          // JX4
    QCheckBox* checkBox3_;
    QCheckBox* checkBox4_;
    QCheckBox* checkBox5_;
    visual::RadioGroup* radioGroup2_;
};

}  // namespace varkell::jx_visual
