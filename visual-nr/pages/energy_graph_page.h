#pragma once
// "Графики энергии": the period of the load-profile read, captioned for the
// meter's averaging interval, and the profile chart. Reading the profile
// comes with the energy-graph page.

#include <QChartView>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>

#include "visual-common/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class EnergyGraphPage final : public NrPage {
public:
    explicit EnergyGraphPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    visual::RadioGroup* radioGroup13_;  // 0: one day, 1: a period
    QGroupBox* groupBox59_;             // the period
    QGroupBox* groupBox60_;             // the day
    QDateTimeEdit* dateTimePicker8_;    // the day of the day view
    QDateTimeEdit* dateTimePicker3_;    // period start: time
    QDateTimeEdit* dateTimePicker4_;    // period start: date
    QDateTimeEdit* dateTimePicker5_;    // period end: time
    QDateTimeEdit* dateTimePicker6_;    // period end: date
    QLabel* label61_;
    QChartView* chart1_;
};

}  // namespace varkell::nr_visual
