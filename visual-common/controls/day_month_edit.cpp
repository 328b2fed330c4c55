#include "visual-common/controls/day_month_edit.h"

#include <QDate>
#include <QRegularExpression>
#include <QValidator>

#include <string>
#include <vector>

#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/typed_fields.h"

namespace varkell::visual {

namespace {

// A leap year: the days every meter's special dates may fall on.
constexpr int kLeapYear = 2000;

// Digits with at most one point: what can still become "dd.MM". Two digits
// followed by a third get the point between them, so "3112" reads "31.12";
// anything else (letters, a third digit of the day) is not typed at all.
class DayMonthValidator final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        static const QRegularExpression digitsOnly(QStringLiteral("^\\d{3,4}$"));
        static const QRegularExpression partial(QStringLiteral("^\\d{0,2}(\\.\\d{0,2})?$"));
        if (digitsOnly.match(input).hasMatch()) {
            input.insert(2, QLatin1Char('.'));
            if (pos > 2) ++pos;
        }
        if (!partial.match(input).hasMatch()) return Invalid;
        return parseDayMonth(input) ? Acceptable : Intermediate;
    }
};

}  // namespace

std::optional<DayMonth> readDayMonth(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})$"));
    const std::optional<std::vector<int>> numbers = readFields(text, shape);
    if (!numbers) return std::nullopt;
    return DayMonth{(*numbers)[0], (*numbers)[1]};
}

std::optional<DayMonth> parseDayMonth(const QString& text) {
    const std::optional<DayMonth> date = readDayMonth(text);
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
    setValidator(new DayMonthValidator(this));
    setMaxLength(5);
    setPlaceholderText(QStringLiteral("ДД.ММ"));
}

std::optional<DayMonth> DayMonthEdit::takeDayMonth() const {
    const std::optional<DayMonth> date = dayMonth();
    if (!date) showInputError(dayMonthRefusal(text()));
    return date;
}

void DayMonthEdit::moveToMonth(int month) {
    if (const std::optional<DayMonth> typed = readDayMonth(text())) setDayMonth({typed->day, month});
}

}  // namespace varkell::visual

