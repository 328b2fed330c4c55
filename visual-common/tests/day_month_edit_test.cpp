// The year-less date edit of the special-date editors, driven by typed keys:
// what the user types is the date taken, or it is refused with a message;
// it never becomes another date.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "visual-common/controls/day_month_edit.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/typed_keys.h"

namespace varkell::visual {
namespace {

using testing::expectTyped;
using testing::Reach;

// Every refusal ends with this hint; an emptied field is refused with the hint alone, without a
// quoted text.
const std::string kHint = "Введите день и месяц в виде ДД.ММ, например 25.12.";

// These give where typing starts, as the position and length of the selection: the whole field,
// the two day digits, or the two month digits after the point. Cases named after Backspace give a
// third value.
constexpr Reach kWholeField{0, 5};
constexpr Reach kDay{0, 2};
constexpr Reach kMonth{3, 2};
constexpr Reach kEmptied{0, 5, 1};

// One typing case holds the date set first, where typing starts, the keys, the text the field then
// shows, and either the date taken or the exact refusal; an underscore in `shown` marks a position
// left unfilled.
struct TypedCase {
    const char* name;
    DayMonth start;
    Reach reach;
    const char* keys;
    const char* shown;
    std::optional<DayMonth> taken;  // nothing: refused with `refusal`
    std::string refusal;
};

constexpr DayMonth kNewYear{1, 1};

// The cases cover whole dates, digits alone with the point skipped, a single part, days and months
// that do not exist, and unfinished fields. A date that does not exist is refused as typed, never
// moved to a neighbouring day, while 29.02 is taken because a year-less date may fall in a leap
// year.
const TypedCase kTyped[] = {
    {"31.12 over the whole field", kNewYear, kWholeField, "31.12", "31.12", DayMonth{31, 12}, ""},
    {"25.12 over the whole field", kNewYear, kWholeField, "25.12", "25.12", DayMonth{25, 12}, ""},
    {"15.06 over the whole field", kNewYear, kWholeField, "15.06", "15.06", DayMonth{15, 6}, ""},
    {"29.02, a day of every leap year", kNewYear, kWholeField, "29.02", "29.02", DayMonth{29, 2}, ""},
    {"the keys a picker takes over its day", kNewYear, kDay, "3112", "31.12", DayMonth{31, 12}, ""},
    {"the keys a picker takes over another day", DayMonth{15, 6}, kDay, "2902", "29.02", DayMonth{29, 2}, ""},
    {"digits alone over the whole field", kNewYear, kWholeField, "3112", "31.12", DayMonth{31, 12}, ""},
    {"digits alone into an emptied field", kNewYear, kEmptied, "3112", "31.12", DayMonth{31, 12}, ""},
    {"digits alone from the caret at the start", kNewYear, Reach{}, "3112", "31.12", DayMonth{31, 12}, ""},
    {"19.03 after Backspace on the selection", kNewYear, kEmptied, "19.03", "19.03", DayMonth{19, 3}, ""},
    {"19.03 after Backspace from the end", kNewYear, Reach{5, 0, 5}, "19.03", "19.03", DayMonth{19, 3}, ""},
    {"the day alone", DayMonth{15, 6}, kDay, "30", "30.06", DayMonth{30, 6}, ""},
    {"the month alone", kNewYear, kMonth, "12", "01.12", DayMonth{1, 12}, ""},
    {"the month from the caret after the point", kNewYear, Reach{3, 0}, "12", "01.12", DayMonth{1, 12}, ""},
    {"the point typed after one digit of the day", kNewYear, Reach{0, 5}, "3.12", "3_.12", std::nullopt,
     "\"3_.12\" не является датой. " + kHint},
    {"the point typed within the day", kNewYear, Reach{1, 0}, ".07", "01.07", DayMonth{1, 7}, ""},
    {"a one-digit day and month", kNewYear, kWholeField, "1.3", "1_.3_", std::nullopt,
     "\"1_.3_\" не является датой. " + kHint},
    {"letters are not typed", kNewYear, kWholeField, "2a5.1b2", "25.12", DayMonth{25, 12}, ""},
    {"typing past the full field adds nothing", kNewYear, Reach{5, 0}, "5", "01.01", DayMonth{1, 1}, ""},
    {"31.11 over the day is no day", DayMonth{1, 11}, kDay, "31", "31.11", std::nullopt,
     "\"31.11\" не является датой. " + kHint},
    {"3111 over the whole field is no day", kNewYear, kWholeField, "3111", "31.11", std::nullopt,
     "\"31.11\" не является датой. " + kHint},
    {"30.02 is no day", kNewYear, kWholeField, "30.02", "30.02", std::nullopt, "\"30.02\" не является датой. " + kHint},
    {"31.04 is no day", kNewYear, kWholeField, "31.04", "31.04", std::nullopt, "\"31.04\" не является датой. " + kHint},
    {"no 32nd day", kNewYear, kWholeField, "32.01", "32.01", std::nullopt, "\"32.01\" не является датой. " + kHint},
    {"no 13th month", kNewYear, kMonth, "13", "01.13", std::nullopt, "\"01.13\" не является датой. " + kHint},
    {"no day 0", kNewYear, kWholeField, "00.05", "00.05", std::nullopt, "\"00.05\" не является датой. " + kHint},
    {"a day without its month", kNewYear, kEmptied, "25", "25.__", std::nullopt,
     "\"25.__\" не является датой. " + kHint},
    {"a month cut short", kNewYear, Reach{5, 0, 1}, "", "01.0_", std::nullopt, "\"01.0_\" не является датой. " + kHint},
    {"an emptied field", kNewYear, kEmptied, "", "__.__", std::nullopt, kHint},
};

TEST(DayMonthEdit, TypedKeysGiveTheTypedDateOrARefusal) {
    testing::application();
    for (const TypedCase& c : kTyped) {
        // A fresh edit per case, so no text or caret from the last case carries over.
        DayMonthEdit edit(nullptr, "DateTimePicker7");
        edit.setDayMonth(c.start);
        expectTyped(edit, c, [&edit] { return edit.takeDayMonth(); });
    }
}

// A month tab keeps the typed day; a day the month lacks is not moved to
// another day but refused when it is used.
TEST(DayMonthEdit, AMonthTabKeepsTheTypedDay) {
    testing::application();
    struct Case {
        const char* text;
        int month;
        const char* shown;
    };
    // After the month changes, 29 and 31 stay even in months that lack them, while an unfinished
    // text such as 7_.5_ or 25.__ is left as it was.
    const Case cases[] = {
        {"29.01", 2, "29.02"}, {"31.03", 4, "31.04"}, {"7.5", 11, "7_.5_"}, {"", 3, "__.__"}, {"25", 3, "25.__"},
    };
    for (const Case& c : cases) {
        DayMonthEdit edit(nullptr, "DateTimePicker7");
        edit.setText(QString::fromLatin1(c.text));
        edit.moveToMonth(c.month);
        EXPECT_EQ(edit.displayText().toStdString(), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace varkell::visual
