#pragma once
// "Коррекция хода часов": the meter's clock-correction table as two lists
// (quartz period, correction per day), the read and write of the meter's
// correction code, and the correction mode.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <vector>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class ClockCorrectionPage final : public NrPage {
public:
    explicit ClockCorrectionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    // SetTableCorrection: the lists follow the device library's table.
    void setTableCorrection(const PageContext& context);
    void readCorrection();          // Button7
    void writeCorrection();         // WriteButton12
    void switchMode(uint8_t on);    // Button53, Button21
    void selectRow(int row);

    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    QGroupBox* groupBox40_;
    QLabel* label72_;
    // The rows the lists show, in the same order.
    std::vector<ClockCorrectionEntry> rows_;
};

}  // namespace varkell::nr_visual
