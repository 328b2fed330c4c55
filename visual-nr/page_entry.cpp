#include "visual-nr/page_entry.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

#include "visual-common/qt_date_time.h"

namespace varkell::nr_visual {

int tariffsInUse(const MeterDescriptionNr& meter) {
    return std::min<int>(meter.Config.TariffCount, 8);
}

int editorTariffs(const MeterDescriptionNr& meter) { return meter.Identity.CoreType == 1 ? 4 : 8; }

std::vector<DateTime> dailyDates(DateTime meterClock) {
    const QDate today = visual::toQDateTime(meterClock).date();
    std::vector<DateTime> dates;
    for (int day = 1; day <= 45; ++day) dates.push_back(visual::fromQDate(today.addDays(-day)));
    return dates;
}

std::vector<DateTime> monthEnds(DateTime meterClock) {
    QDate month = visual::toQDateTime(meterClock).date();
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
    if (tariffs > 1) items << QStringLiteral("Все");
    for (int n = 1; n <= tariffs; ++n) items << QString::number(n);
    return items;
}

LimitBoxes limitBoxes(int tariffs) {
    return {std::clamp(tariffs, 0, 8), tariffs != 1};
}

QString fixedText(double value, int precision, int decimals, const QLocale& locale) {
    const QChar separator = locale.decimalPoint().at(0);
    // More whole digits than the precision holds: the value goes in exponent form.
    if (std::abs(value) >= std::pow(10.0, precision)) {
        return QString::number(value, 'E', precision - 1).replace(QLatin1Char('.'), separator);
    }
    const double rounded = QString::number(value, 'g', precision).toDouble();
    return QString::number(rounded, 'f', decimals).replace(QLatin1Char('.'), separator);
}

CorrectionLists correctionLists(const ClockCorrectionEntry* rows, std::size_t count, const QLocale& locale) {
    CorrectionLists lists;
    for (std::size_t row = 0; rows != nullptr && row < count && rows[row].Frequency != 0.0; ++row) {
        lists.periods << fixedText(rows[row].Frequency, 7, 2, locale);
        lists.corrections << fixedText(rows[row].Correction, 3, 1, locale);
    }
    return lists;
}

}  // namespace varkell::nr_visual
