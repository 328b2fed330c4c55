/*
 * Helpers shared by the energy pages. readEnergyRow appends one list row and fills it value by
 * value through a caller-given read, recording each value in the kept rows and in the optional
 * callback. The other helpers share out progress, format maximum times and write the journal line.
 */
#include "visual-nr/pages/energy_rows.h"

#include "visual-common/values/number_text.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-nr/profile_plan.h"

namespace varkell::nr_visual {

// For example, 3 gives {1, 2, 3, 0}, 1 gives {1}, and 0 or less gives an empty list.
std::vector<uint8_t> rowTariffs(int tariffs) {
    std::vector<uint8_t> arguments;
    for (int n = 1; n <= tariffs; ++n) arguments.push_back(static_cast<uint8_t>(n));
    if (tariffs > 1) arguments.push_back(0);
    return arguments;
}

bool readEnergyRow(const PageContext& context, QTreeWidget* list, const QString& caption, DateTime date,
                   int tariffs, const RegisterRead& read, double step, std::vector<EnergyListRow>& kept,
                   const std::function<void(uint8_t tariff, double value)>& value) {
    // The row and its kept entry are added before any read, so a failure partway leaves both with
    // only the values read so far.
    auto* row = new QTreeWidgetItem(list, {caption});
    row->setData(0, Qt::UserRole, date);
    kept.push_back({date, {}});
    // Column 0 holds the caption, so the values start in column 1.
    int column = 1;
    for (uint8_t tariff : rowTariffs(tariffs)) {
        double reading = 0.0;
        const std::optional<uint8_t> result = read(tariff, &reading);
        if (!result || !context.checkResult(*result)) return false;
        row->setText(column++, visual::energyText(reading));
        kept.back().Values.push_back(reading);
        if (value) value(tariff, reading);
        context.progress(step);
    }
    return true;
}

double progressShare(double total, long long parts) { return parts > 0 ? total / static_cast<double>(parts) : 0.0; }

QString maximumTimeText(DateTime time) {
    const int64_t from = civilMinutes(time);
    const auto text = [](int64_t minutes) {
        // The double modulo keeps the minute of day in 0..1439 even for negative minutes, so -30
        // becomes 1410, shown as "23:30".
        const int64_t ofDay = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
        return QStringLiteral("%1:%2")
            .arg(ofDay / 60, 2, 10, QLatin1Char('0'))
            .arg(ofDay % 60, 2, 10, QLatin1Char('0'));
    };
    // The end time wraps past midnight: a start at 23:45 gives "23:45 - 00:15".
    return text(from) + QStringLiteral(" - ") + text(from + 30);
}

QStringList maximumRow(const MaxPowerReading& reading, int tariff) {
    return {visual::dateText(reading.Time), maximumTimeText(reading.Time), QString::number(tariff),
            visual::powerText(reading.Power)};
}

void journalRead(const PageContext& context, const QString& pageCaption) {
    if (context.journal != nullptr) context.journal->addEvent(visual::readLine(pageCaption.toStdString()));
}

}  // namespace varkell::nr_visual
