#pragma once
// The controls every day-schedule page shows the same way: the month tabs,
// the half-hour time list, and the list and step chart of one day.

#include <QChartView>
#include <QComboBox>
#include <QTabBar>
#include <QTreeWidget>

#include <cstddef>
#include <optional>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-common/tariff/tariff_display.h"

namespace varkell::visual {

// Tabs "Январь" .. "Декабрь"; tab index + 1 is the month.
QTabBar* makeMonthTabs(QWidget* parent, const char* name);
// The 48 times "00:00", "00:30" .. "23:30".
void fillHalfHours(QComboBox* list);
// The day's points as rows "№", "Время", "Тариф" (in time order, at most
// `limit`) and as one on/off series per tariff; null `day` empties both.
void showDaySchedule(QTreeWidget* list, QChartView* chart, const DaySchedule* day, std::size_t limit);
// The rows alone, each knowing the slot of its point.
void listScheduleRows(QTreeWidget* list, const std::vector<ScheduleRow>& rows);
// The slot of the day that holds the selected row's point; none without a
// selection.
std::optional<std::size_t> selectedSlot(const QTreeWidget* list);

}  // namespace varkell::visual
