#pragma once
// The edit of a day of the year without its year ("25.12"), shared by every
// special-date editor. The meters keep such dates in a leap year, so every
// day of one is offered, 29.02 included. What the user types stays exactly as
// typed, with "31.12" and the keys "3112" over a selected day alike (the digit
// places of typed_fields.h): a text that names no day is refused with a
// message when it is used, never taken for another day (a sectioned date
// picker would roll a typed "31.12" into "01.12" and pass that on).

#include <QLineEdit>
#include <QString>

#include <optional>
#include <string>

namespace varkell::visual {

struct DayMonth {
    int day = 1;
    int month = 1;
    friend bool operator==(const DayMonth&, const DayMonth&) = default;
};

// The numbers of a "d.M" or "dd.MM" text, whether or not they name a day.
std::optional<DayMonth> readDayMonth(const QString& text);
// The day and month a text names in a leap year, or nothing.
std::optional<DayMonth> parseDayMonth(const QString& text);
// "25.12": two digits each.
QString dayMonthText(DayMonth date);
// Why `text` was refused (UTF-8).
std::string dayMonthRefusal(const QString& text);

class DayMonthEdit final : public QLineEdit {
public:
    DayMonthEdit(QWidget* parent, const char* name);

    void setDayMonth(DayMonth date) { setText(dayMonthText(date)); }
    // The day the text names, when it names one.
    std::optional<DayMonth> dayMonth() const { return parseDayMonth(displayText()); }
    // The same for a handler that uses the date: a text that names no day is
    // refused under "Ошибка!" and nothing is returned.
    std::optional<DayMonth> takeDayMonth() const;
    // A month tab chosen: the typed day in `month`. A day the month lacks
    // ("31.04") stays for the user to see and is refused when used; it is
    // never moved to another day.
    void moveToMonth(int month);
};

}  // namespace varkell::visual
