#pragma once
// The day-schedule page, opened by "Рабочие дни", "Субботние дни",
// "Воскресные дни" and "Особые дни" with the day type it edits: the shared
// day-schedule editor on the plug-in's tariff image, and the reads and
// writes of the month's or every month's schedule.

#include <QPushButton>

#include "interfaces/device_records.h"
#include "visual-common/tariff_day_editor.h"
#include "visual-common/tariff_image.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/tariff_transfer.h"

namespace varkell::nr_visual {

class TariffDayPage final : public NrPage {
public:
    explicit TariffDayPage(QWidget* parent = nullptr);

    // Entry from the menu: the day type is set, the editor prepared for
    // `editorTariffs` tariffs (4 or 8) and the month of the tabs shown.
    // Special days have one schedule for the whole year: the month tabs,
    // the copy-to-all-months and the all-months buttons go, January is shown.
    void openForDayType(DayType dayType, visual::TarifTemplateFile& image, int editorTariffs);
    DayType dayType() const { return editor_->dayType(); }
    // The month shown, 1..12.
    int month() const { return editor_->month(); }
    // The schedule shown now, from the plug-in's tariff image.
    void showCurrent() { editor_->showCurrent(); }

private:
    DaySchedule* currentDay() const;
    void readPoints();
    void writePoints();
    // The schedules of the day type for months 1..12, the progress advancing
    // 9 after each; false at the first failure.
    bool transferAllMonths(const TariffLink& link, bool write);
    void readAllMonths();
    void writeAllMonths();
    // _ReLoadTarifProgram after schedules were written, then the success.
    void finishWrite(const PageAction& action);

    visual::TariffDayEditor* editor_;
    QPushButton* button51_;
    QPushButton* writeButton35_;
    QPushButton* button54_;
    QPushButton* writeButton37_;
};

}  // namespace varkell::nr_visual
