#pragma once
// The day-schedule page, opened by "Рабочие дни", "Субботние дни",
// "Воскресные дни" and "Особые дни" with the day type it edits: the switch
// points of one month and day type of the tariff image as a list and as one
// on/off step series per tariff, the point editor, and the reads and writes
// of the month's or every month's schedule.

#include <QChartView>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "interfaces/device_records.h"
#include "interfaces/tariff_image.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/tariff_transfer.h"

namespace varkell::nr_visual {

class TariffDayPage final : public NrPage {
public:
    explicit TariffDayPage(QWidget* parent = nullptr);

    // Entry from the menu: the day type is set, the editor prepared for
    // `editorTariffs` tariffs (4 or 8) and the month of the tabs shown.
    // Special days have one schedule for the whole year: the month tabs and
    // the copy-to-all-months button go, and January is shown.
    void openForDayType(DayType dayType, const visual::TarifTemplateFile& image, int editorTariffs);
    DayType dayType() const { return dayType_; }
    // The month shown, 1..12.
    int month() const { return tabControl1_->currentIndex() + 1; }

    // TarifDayInit: empty list, the tariff choices and the chart's series.
    void prepareEditor(int editorTariffs);
    // TarifDayUpdate: the list and the chart from the schedule (month, day type).
    void showSchedule(const visual::TarifTemplateFile& image, int month, DayType dayType);
    // The schedule shown now, from the plug-in's tariff image.
    void showCurrent();

private:
    DaySchedule* currentDay() const;
    void addPoint();
    void deletePoint();
    void clearPoints();
    void copyToAllMonths();
    void readPoints();
    void writePoints();
    // The schedules of the day type for months 1..12, the progress advancing
    // 9 after each; false at the first failure.
    bool transferAllMonths(const TariffLink& link, bool write);
    void readAllMonths();
    void writeAllMonths();
    // _ReLoadTarifProgram after schedules were written, then the success.
    void finishWrite(const PageAction& action);

    DayType dayType_ = DayType::Working;
    QTabBar* tabControl1_;
    QChartView* chart2_;
    QTreeWidget* listView4_;
    QComboBox* comboBox19_;  // the times of day
    QComboBox* comboBox20_;  // the tariffs
    QPushButton* button44_;
    QPushButton* button48_;
    QPushButton* button50_;
    QPushButton* button49_;
    QPushButton* button51_;
    QPushButton* writeButton35_;
    QPushButton* button54_;
    QPushButton* writeButton37_;
};

}  // namespace varkell::nr_visual
