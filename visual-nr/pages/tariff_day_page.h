#pragma once
// The day-schedule page, opened by "Рабочие дни", "Субботние дни",
// "Воскресные дни" and "Особые дни" with the day type it shows. The
// schedule editor comes with the tariff-program pages.

#include <QPushButton>
#include <QTabBar>

#include "interfaces/device_records.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class TariffDayPage final : public NrPage {
public:
    explicit TariffDayPage(QWidget* parent = nullptr);

    // Special days have one schedule for the whole year: the month tabs and
    // the copy-to-all-months button go, and January is shown.
    void openForDayType(DayType dayType);
    DayType dayType() const { return dayType_; }
    // The month shown, 1..12.
    int month() const { return tabControl1_->currentIndex() + 1; }

private:
    DayType dayType_ = DayType::Working;
    QTabBar* tabControl1_;
    QPushButton* button49_;
};

}  // namespace varkell::nr_visual
