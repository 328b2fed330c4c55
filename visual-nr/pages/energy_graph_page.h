#pragma once
// "Графики энергии": the period of the load-profile read, captioned for the
// meter's averaging interval. Reading the profile and its chart come with
// the energy-graph page.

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
    QGroupBox* groupBox59_;
    visual::RadioGroup* radioGroup13_;
    QDateTimeEdit* dateTimePicker8_;  // the day of the day view
    QDateTimeEdit* dateTimePicker3_;  // period start: date
    QDateTimeEdit* dateTimePicker4_;  // period start: time
    QDateTimeEdit* dateTimePicker5_;  // period end: date
    QDateTimeEdit* dateTimePicker6_;  // period end: time
    QLabel* label61_;
};

}  // namespace varkell::nr_visual
