#pragma once
// "Коррекция хода часов": the meter's clock-correction table as two lists
// (quartz period, correction per day); its buttons come with the clock pages.

#include <QComboBox>
#include <QGroupBox>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class ClockCorrectionPage final : public NrPage {
public:
    explicit ClockCorrectionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    // SetTableCorrection: the lists follow the device library's table.
    void setTableCorrection(const PageContext& context);

    QComboBox* comboBox1_;
    QComboBox* comboBox2_;
    QGroupBox* groupBox40_;
};

}  // namespace varkell::nr_visual
