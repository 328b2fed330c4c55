#pragma once
// The tariff-day page ("Рабочие дни"), opened by "Рабочие дни", "Субботние
// дни" and "Воскресные дни" with the day type it edits: the switch points of
// one month and day type as a list and as one on/off series per tariff, the
// point editor, and the reads and writes of the month's or every month's
// schedule. Every day keeps its 00:00 point.

#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "interfaces/device_records.h"
#include "visual-jx/pages/jx_page.h"
#include "visual-jx/tariff_link.h"

namespace varkell::jx_visual {

class TariffDayPage final : public JxPage {
public:
    explicit TariffDayPage(VisualJx& plugin);
    // TarifDayInit and TarifDayUpdate for the day type of the menu item.
    void prepare() override;

    int month() const { return tabControl1_->currentIndex() + 1; }
    DayType dayType() const { return dayType_; }

private:
    DaySchedule& currentDay() const;
    // TarifDayUpdate of the month and day type shown.
    void showCurrent();
    void changeMonth();
    void pickRow();
    void addPoint();
    void deletePoint();
    void clearPoints();
    void copyToAllMonths();
    void readPoints();
    void writePoints();
    void readAllMonths();
    void writeAllMonths();
    // _ReLoadTarifProgram (skipped when missing), progress 100, the journal
    // line and the confirmation; false when the reload failed.
    bool finishWrite();
    // The 00:00 rule and the tariff-count code follow the writes of every
    // month (JX4 meters of version 3 and later keep their own).
    bool countFollowsAllMonths() const;
    // "Удалить все" leaves the 00:00 point (JX4 meters of version 2 and later
    // leave the day empty).
    bool clearKeepsMidnight() const;

    TariffLink link_;
    DayType dayType_ = DayType::Working;
    QTabBar* tabControl1_;
    QChartView* chart2_;
    QTreeWidget* listView4_;
    QComboBox* comboBox6_;  // the times of day
    QComboBox* comboBox7_;  // the tariffs
};

}  // namespace varkell::jx_visual
