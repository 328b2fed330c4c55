/*
 * Reads, checks and writes day-and-month texts for DayMonthEdit. readDayMonth takes the two
 * numbers of a "dd.MM" text through readFields. parseDayMonth keeps them only when they form a
 * real day of a leap year. The edit's takeDayMonth and moveToMonth build on these, and a refused
 * text is reported through showInputError.
 */
#include "visual-common/controls/day_month_edit.h"

#include <QDate>
#include <QRegularExpression>

#include <string>
#include <vector>

#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/typed_fields.h"

namespace varkell::visual {

namespace {

// A leap year: the days every meter's special dates may fall on.
constexpr int kLeapYear = 2000;

}  // namespace

std::optional<DayMonth> readDayMonth(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{2})\\.(\\d{2})$"));
    const std::optional<std::vector<int>> numbers = readFields(text, shape);
    if (!numbers) return std::nullopt;
    return DayMonth{(*numbers)[0], (*numbers)[1]};
}

std::optional<DayMonth> parseDayMonth(const QString& text) {
    const std::optional<DayMonth> date = readDayMonth(text);
    // The day is checked in kLeapYear, so 29.02 passes while 30.02 or 31.04 give an invalid QDate
    // and therefore nothing.
    if (!date || !QDate(kLeapYear, date->month, date->day).isValid()) return std::nullopt;
    return date;
}

QString dayMonthText(DayMonth date) {
    return QStringLiteral("%1.%2").arg(date.day, 2, 10, QLatin1Char('0')).arg(date.month, 2, 10, QLatin1Char('0'));
}

std::string dayMonthRefusal(const QString& text) {
    return typedRefusal(text, "датой", "Введите день и месяц в виде ДД.ММ, например 25.12.");
}

DayMonthEdit::DayMonthEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
    setObjectName(QString::fromLatin1(name));
    keepDigitPlaces(*this, QStringLiteral("00.00"),
                    QStringLiteral("Здесь вводятся день и месяц в виде ДД.ММ, например 25.12."));
}

std::optional<DayMonth> DayMonthEdit::takeDayMonth() const {
    const std::optional<DayMonth> date = dayMonth();
    if (!date) showInputError(dayMonthRefusal(displayText()));
    return date;
}

void DayMonthEdit::moveToMonth(int month) {
    // A text whose numbers cannot be read is left untouched; a readable day keeps its number even
    // where the new month lacks it, so "31.03" moved to April becomes "31.04".
    if (const std::optional<DayMonth> typed = readDayMonth(displayText())) setDayMonth({typed->day, month});
}

}  // namespace varkell::visual

