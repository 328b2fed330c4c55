#pragma once
// The day-schedule editor every tariff page shares: the month tabs, the
// chart, the list of switch points and the point editor (add, delete, delete
// all, copy to all months) on one day schedule of a tariff image, under the
// rules of the meter group it edits. A page with a meter adds its own
// controls below the editor.

#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/device_records.h"
#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::visual {

class TariffDayEditor : public QWidget {
public:
    // `typedInput`: the time and tariff boxes take typed text, checked when a
    // point is added; otherwise they only offer their lists.
    TariffDayEditor(QWidget* parent, bool typedInput);

    void attachImage(TarifTemplateFile* image) { image_ = image; }
    TarifTemplateFile* image() const { return image_; }
    void setRules(const TariffRules& rules) { rules_ = rules; }
    const TariffRules& rules() const { return rules_; }
    // Called after every change of the image.
    void onEdited(std::function<void()> edited) { edited_ = std::move(edited); }

    // Entry from a day item: the editor prepared and the day type's schedule
    // of the month shown. Special days have one schedule for the whole year:
    // the month tabs and the copy-to-all-months button go, January is shown.
    void openForDayType(DayType dayType);
    DayType dayType() const { return dayType_; }
    // The month shown, 1..12.
    int month() const { return tabControl1_->currentIndex() + 1; }

    // Empty list, the tariff choices "1" .. tariffs, the first of each box
    // selected, series 1..tariffs shown.
    void prepareEditor();
    // The list and the chart from the schedule (month, day type).
    void showSchedule(int month, DayType dayType);
    void showCurrent();

    // The editor's actions, as its buttons run them.
    void addPoint();
    void deletePoint();
    void clearPoints();
    void copyToAllMonths();

    // Where a page adds its own controls (column 1 and 2, from `row`).
    QGridLayout* grid() const { return layout_; }
    static constexpr int kFreeRow = 6;

private:
    DaySchedule* currentDay() const;
    void selectRowValues();
    std::optional<int> typedMinute() const;
    std::optional<int> typedTariff() const;
    void edited();

    TarifTemplateFile* image_ = nullptr;
    TariffRules rules_;
    bool typedInput_;
    DayType dayType_ = DayType::Working;
    std::function<void()> edited_;
    QGridLayout* layout_;
    QTabBar* tabControl1_;
    QChartView* chart2_;
    QTreeWidget* listView4_;
    QComboBox* comboBox19_;  // the times of day
    QComboBox* comboBox20_;  // the tariffs
    QPushButton* button44_;
    QPushButton* button48_;
    QPushButton* button50_;
    QPushButton* button49_;
};

// The month tabs "Январь" .. "Декабрь".
void addMonthTabs(QTabBar* tabs);

// What a full day says to a point more: the meter's limit and, after it,
// the points the day lost to it ("12:00 (тариф 1), ..."), UTF-8.
std::string dayFullText(std::size_t limit, const std::vector<TarifPoint>& dropped);

}  // namespace varkell::visual
