#include "visual-common/tariff/tariff_day_view.h"

#include <QXYSeries>

#include "visual-common/controls/page_charts.h"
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

void showDaySchedule(QTreeWidget* list, QChartView* chart, const DaySchedule* day, std::size_t limit) {
    for (int n = 0; n < kChartTariffs; ++n) {
        if (QXYSeries* series = chartSeries(chart, n)) series->clear();
    }
    list->clear();
    if (day == nullptr) return;
    for (const ScheduleRow& row : scheduleRows(*day, limit)) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(row.number));
        item->setText(1, row.time);
        item->setText(2, QString::number(row.tariff));
    }
    const TariffSteps steps = scheduleSteps(*day, limit);
    for (int n = 0; n < kChartTariffs; ++n) {
        QXYSeries* series = chartSeries(chart, n);
        if (series == nullptr) continue;
        for (const StepPoint& point : steps[static_cast<std::size_t>(n)]) series->append(chartX(point.x), point.y);
    }
}

}  // namespace varkell::visual
