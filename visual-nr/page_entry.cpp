/*
 * Computes what the pages show on entry from the description and the meter clock: tariff counts,
 * date lists, energy columns, the day-maxima tariff list and the limit boxes.
 */
#include "visual-nr/page_entry.h"

#include <QDate>

#include <algorithm>
#include <cmath>

#include "visual-common/values/qt_date_time.h"

namespace varkell::nr_visual {

int tariffsInUse(const MeterDescriptionNr& meter) {
    // A count of 0 stays 0 here.
    return std::min<int>(meter.Config.TariffCount, 8);
}

int editorTariffs(const MeterDescriptionNr& meter) { return meter.Identity.CoreType == 1 ? 4 : 8; }

std::vector<DateTime> dailyDates(DateTime meterClock) {
    const QDate today = visual::toQDateTime(meterClock).date();
    std::vector<DateTime> dates;
    // Day 1 comes first, so the list is newest first and never holds the clock's own date.
    for (int day = 1; day <= 45; ++day) dates.push_back(visual::fromQDate(today.addDays(-day)));
    return dates;
}

std::vector<DateTime> monthEnds(DateTime meterClock) {
    QDate month = visual::toQDateTime(meterClock).date();
    // Starting from the 1st keeps addMonths on a valid day; a clock on 15 March gives the end of
    // February first and the end of the previous February last.
    month = QDate(month.year(), month.month(), 1);
    std::vector<DateTime> ends;
    for (int step = 1; step <= 13; ++step) {
        const QDate first = month.addMonths(-step);
        ends.push_back(visual::fromQDate(QDate(first.year(), first.month(), first.daysInMonth())));
    }
    return ends;
}

QStringList energyColumns(int tariffs) {
    QStringList columns{QStringLiteral("Дата")};
    for (int n = 1; n <= tariffs; ++n) columns << QStringLiteral("Т%1, кВт*ч").arg(n);
    if (tariffs > 1) columns << QStringLiteral("Сумма, кВт*ч");
    return columns;
}

std::optional<QStringList> dayMaximaTariffs(int tariffs) {
    if (tariffs <= 0) return std::nullopt;
    QStringList items;
    // "Все" appears only with more than one tariff.
    if (tariffs > 1) items << QStringLiteral("Все");
    for (int n = 1; n <= tariffs; ++n) items << QString::number(n);
    return items;
}

LimitBoxes limitBoxes(int tariffs) {
    // The read-all box is hidden only for exactly one tariff.
    return {std::clamp(tariffs, 0, 8), tariffs != 1};
}

}  // namespace varkell::nr_visual
