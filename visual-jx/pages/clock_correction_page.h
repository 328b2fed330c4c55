#pragma once
// The clock-correction page: the meter's table of quartz periods and
// corrections, the code in force, and (JX6, level 2) the clock-precision mode.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <vector>

#include "interfaces/device_records.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class ClockCorrectionPage final : public JxPage {
public:
    explicit ClockCorrectionPage(VisualJx& plugin);
    void prepare() override;

private:
    void setTableCorrection();
    void readCorrection();
    void writeCorrection();
    void switchPrecisionMode(uint8_t on);

    std::vector<ClockCorrectionEntry> table_;
    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    QGroupBox* groupBox53_ = nullptr;
    QLabel* label36_ = nullptr;
};

}  // namespace varkell::jx_visual
