/*
 * Builds and fills the controls shared by the day-schedule pages. listScheduleRows stores each
 * row's day slot in the row's column-0 data, and selectedSlot reads it back. Rows are listed in
 * time order, so a delete can reach the stored slot of a point whose row number differs from its
 * slot.
 */
#include "visual-common/tariff/tariff_day_view.h"

#include "visual-common/controls/page_charts.h"
#include "visual-common/tariff/tariff_chart.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::visual {

QTabBar* makeMonthTabs(QWidget* parent, const char* name) {
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(QString::fromLatin1(name));
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabs->addTab(QString::fromUtf8(month));
    }
    return tabs;
}

void fillHalfHours(QComboBox* list) {
    for (int halfHour = 0; halfHour < 48; ++halfHour) {
        list->addItem(QString::fromStdString(formatTimeOfDay(halfHour * 30)));
    }
}

namespace {

// The item data role under which each row keeps its slot.
constexpr int kSlotRole = Qt::UserRole;

}  // namespace

void listScheduleRows(QTreeWidget* list, const std::vector<ScheduleRow>& rows) {
    list->clear();
    for (const ScheduleRow& row : rows) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(row.number));
        item->setText(1, row.time);
        item->setText(2, QString::number(row.tariff));
        // The slot is kept because row order and slot order can differ. Where a meter keeps its
        // 00:00 point in the last used slot, that point is listed as row 1.
        item->setData(0, kSlotRole, QVariant::fromValue(static_cast<qulonglong>(row.slot)));
    }
}

std::optional<std::size_t> selectedSlot(const QTreeWidget* list) {
    const QTreeWidgetItem* selected = list->currentItem();
    // A current item that is not selected gives no slot, so an action needs an actually selected
    // row.
    if (selected == nullptr || !selected->isSelected()) return std::nullopt;
    bool known = false;
    const qulonglong slot = selected->data(0, kSlotRole).toULongLong(&known);
    if (!known) return std::nullopt;
    return static_cast<std::size_t>(slot);
}

void showDaySchedule(QTreeWidget* list, QChartView* chart, const DaySchedule* day, std::size_t limit) {
    // Both controls are emptied first, so a null day leaves the list and chart blank.
    showTariffSteps(chart, TariffSteps{});
    list->clear();
    if (day == nullptr) return;
    listScheduleRows(list, scheduleRows(*day, limit));
    showTariffSteps(chart, scheduleSteps(*day, limit));
}

}  // namespace varkell::visual
