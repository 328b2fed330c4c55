#pragma once
// The dates and times a user types into the clock page of a meter, with the
// clock the meter then holds or the refusal shown instead. Every family's
// clock page takes them alike; a family adds the cases of its own.

#include <QLineEdit>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "visual-common/tests/typed_keys.h"

namespace varkell::visual::testing {

// The meter's clock before every case: the date and the time of day the
// cases type over.
inline const std::chrono::sys_seconds kClockBefore =
    std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{10} + std::chrono::minutes{20} +
    std::chrono::seconds{30};

inline const std::string kNotADate = " не является датой. Введите дату в виде ДД.ММ.ГГГГ, например 25.12.2026.";
inline const std::string kNotAMeterYear = "Дата должна быть задана в интервале от 01.01.2000 до 31.12.2099";

struct TypedClockCase {
    const char* name;
    const char* edit;   // DateTimePicker2: the date, DateTimePicker1: the time of day
    const char* start;  // the field before the user reaches it
    Reach reach;
    const char* keys;
    std::optional<std::chrono::sys_seconds> written;  // nothing: refused with `refusal`
    std::string refusal;
};

// The button that writes the part of the clock `edit` holds.
inline const char* clockWriteButton(const TypedClockCase& c) {
    return std::string_view(c.edit) == "DateTimePicker2" ? "WriteButton6" : "WriteButton4";
}

// The field as the case finds it, then the keys as the user types them.
inline void typeCase(QLineEdit& edit, const TypedClockCase& c) {
    edit.setText(QString::fromLatin1(c.start));
    typeInto(edit, c.reach, c.keys);
}

// The cases every clock page shares, followed by a family's `own`.
inline std::vector<TypedClockCase> typedClockCases(std::initializer_list<TypedClockCase> own) {
    using namespace std::chrono;
    std::vector<TypedClockCase> cases = {
        {"29.02.2028 over the whole field", "DateTimePicker2", "14.12.2026", Reach{0, 10}, "29.02.2028",
         sys_days{year{2028} / 2 / 29} + hours{10} + minutes{20} + seconds{30}, ""},
        {"the keys a picker takes over its day", "DateTimePicker2", "14.12.2026", Reach{0, 2}, "29022028",
         sys_days{year{2028} / 2 / 29} + hours{10} + minutes{20} + seconds{30}, ""},
        {"31.12.2026 over a leap day", "DateTimePicker2", "28.02.2028", Reach{0, 2}, "31122026",
         sys_days{year{2026} / 12 / 31} + hours{10} + minutes{20} + seconds{30}, ""},
        {"29.02 of a common year", "DateTimePicker2", "14.12.2026", Reach{0, 2}, "29022027", std::nullopt,
         "\"29.02.2027\"" + kNotADate},
        {"31.11", "DateTimePicker2", "14.12.2026", Reach{0, 10}, "31.11.2026", std::nullopt,
         "\"31.11.2026\"" + kNotADate},
        {"a year before the meters' years", "DateTimePicker2", "14.12.2026", Reach{0, 10}, "31.12.1999", std::nullopt,
         kNotAMeterYear},
        {"a year after the meters' years", "DateTimePicker2", "14.12.2026", Reach{0, 10}, "01.01.2100", std::nullopt,
         kNotAMeterYear},
        {"a time typed with its colons", "DateTimePicker1", "08:00:00", Reach{0, 8}, "12:34:56",
         sys_days{year{2026} / 12 / 14} + hours{12} + minutes{34} + seconds{56}, ""},
    };
    cases.insert(cases.end(), own);
    return cases;
}

}  // namespace varkell::visual::testing
