// The whole-date and time-of-day edits driven by typed keys, as a user
// reaches and types them: what the user types is the value taken, or it is
// refused with a message; it never becomes another date or time.

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <optional>
#include <string>

#include "visual-common/controls/day_month_edit.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/typed_keys.h"

namespace varkell::visual {
namespace {

// Every date refusal ends with this hint: an emptied field gets the hint alone, and a malformed
// one gets the shown text in quotes, then "не является датой.", then the hint.
const std::string kDateHint = "Введите дату в виде ДД.ММ.ГГГГ, например 25.12.2026.";
// A well-formed date outside 2000–2099 is refused with this text alone, without the quoted text or
// the hint.
const std::string kDateRange = "Дата должна быть задана в интервале от 01.01.2000 до 31.12.2099";
// Closes each time refusal the same way kDateHint closes a date refusal.
const std::string kTimeHint = "Введите время в виде ЧЧ:ММ:СС, например 08:30:00.";

using testing::expectTyped;
using testing::Reach;

// Each separator takes one place, so the two-digit fields start at 0, 3 and 6. For example,
// kSecondField {3, 2} selects "12" in "14.12.2026", and "30" in "08:30:00".
constexpr Reach kWholeField{0, 10};
constexpr Reach kFirstField{0, 2};
constexpr Reach kSecondField{3, 2};
constexpr Reach kThirdField{6, 2};

// One row that expectTyped reads by member name. `shown` is the text the field displays after
// typing, with "_" for an empty place. `taken` is what takeDate then gives.
struct DateCase {
    const char* name;
    const char* start;
    Reach reach;
    const char* keys;
    const char* shown;
    std::optional<QDate> taken;  // nothing: refused with `refusal`
    std::string refusal;
};

// A point key moves on to the next field and leaves a blank place, so "1.3.2028" is shown as
// "1_.3_.2028" and refused rather than read as 01.03. Digits typed with only the day selected run
// on over the month and year. Reach{2, 0, 1} puts the caret after the day and empties its second
// place with one Backspace. Letters are dropped, and a key typed at the end of a full field adds
// nothing.
const DateCase kDates[] = {
    {"typed with its points", "14.12.2026", kWholeField, "29.02.2028", "29.02.2028", QDate(2028, 2, 29), ""},
    {"digits alone over the whole field", "14.12.2026", kWholeField, "29022028", "29.02.2028", QDate(2028, 2, 29), ""},
    {"the keys a picker takes over its day", "14.12.2026", kFirstField, "29022028", "29.02.2028",
     QDate(2028, 2, 29), ""},
    {"31.12.2026 over a leap day", "28.02.2028", kFirstField, "31122026", "31.12.2026", QDate(2026, 12, 31), ""},
    {"from the caret at the start", "28.02.2028", Reach{}, "31122026", "31.12.2026", QDate(2026, 12, 31), ""},
    {"the month alone", "28.02.2028", kSecondField, "12", "28.12.2028", QDate(2028, 12, 28), ""},
    {"one-digit day and month", "14.12.2026", kWholeField, "1.3.2028", "1_.3_.2028", std::nullopt,
     "\"1_.3_.2028\" не является датой. " + kDateHint},
    {"an emptied day place", "29.12.2028", Reach{2, 0, 1}, "", "_9.12.2028", std::nullopt,
     "\"_9.12.2028\" не является датой. " + kDateHint},
    {"letters are not typed", "14.12.2026", kWholeField, "2a9.0b2.2028", "29.02.2028", QDate(2028, 2, 29), ""},
    {"the first day a meter holds", "14.12.2026", kWholeField, "01012000", "01.01.2000", QDate(2000, 1, 1), ""},
    {"the last day a meter holds", "14.12.2026", kWholeField, "31122099", "31.12.2099", QDate(2099, 12, 31), ""},
    {"typing past the full field adds nothing", "14.12.2026", Reach{10, 0}, "5", "14.12.2026", QDate(2026, 12, 14),
     ""},
    {"29.02 of a common year is no day", "14.12.2026", kWholeField, "29022027", "29.02.2027", std::nullopt,
     "\"29.02.2027\" не является датой. " + kDateHint},
    {"31.11 is no day", "14.12.2026", kWholeField, "31.11.2026", "31.11.2026", std::nullopt,
     "\"31.11.2026\" не является датой. " + kDateHint},
    {"no 13th month", "14.12.2026", kSecondField, "13", "14.13.2026", std::nullopt,
     "\"14.13.2026\" не является датой. " + kDateHint},
    {"a year before the meters' years", "14.12.2026", kWholeField, "31121999", "31.12.1999", std::nullopt, kDateRange},
    {"a year after the meters' years", "14.12.2026", kWholeField, "01012100", "01.01.2100", std::nullopt, kDateRange},
    {"a year cut short", "14.12.2026", Reach{10, 0, 1}, "", "14.12.202_", std::nullopt,
     "\"14.12.202_\" не является датой. " + kDateHint},
    {"an emptied field", "14.12.2026", Reach{0, 10, 1}, "", "__.__.____", std::nullopt, kDateHint},
};

// Each case gets a fresh edit set to its start. takeDate runs only after typing, inside
// expectTyped, so a refusal it shows is the one recorded for that case.
TEST(FullDateEdit, TypedKeysGiveTheTypedDateOrARefusal) {
    testing::application();
    for (const DateCase& c : kDates) {
        FullDateEdit edit(nullptr, "DateTimePicker2");
        // Reads the start with the same dd.MM.yyyy layout the field shows; every start in kDates
        // is a whole, valid date.
        edit.setDate(QDate::fromString(QString::fromLatin1(c.start), QStringLiteral("dd.MM.yyyy")));
        expectTyped(edit, c, [&edit] { return edit.takeDate(); });
    }
}

// Like DateCase but with no start: every time case begins from 08:30 set on the edit. `fields`
// chooses whether the edit has a seconds field.
struct TimeCase {
    const char* name;
    TimeFields fields;
    Reach reach;
    const char* keys;
    const char* shown;
    std::optional<QTime> taken;  // nothing: refused with `refusal`
    std::string refusal;
};

// Cases without HoursMinutes use a field of eight places, "HH:MM:SS".
constexpr auto kSeconds = TimeFields::HoursMinutesSeconds;

// Six digits typed over the selected hours run across the colons into all three fields.
// Out-of-range digits such as 25 hours are still put in the field; the refusal comes only when the
// time is taken. Selecting all eight places and pressing Backspace once empties the whole field.
const TimeCase kTimes[] = {
    {"typed with its colons", kSeconds, Reach{0, 8}, "12:34:56", "12:34:56", QTime(12, 34, 56), ""},
    {"the keys a picker takes over its hours", kSeconds, kFirstField, "235959", "23:59:59", QTime(23, 59, 59), ""},
    {"one hour digit over the hours", kSeconds, kFirstField, "7", "7_:30:00", std::nullopt,
     "\"7_:30:00\" не является временем. " + kTimeHint},
    {"hours and minutes only", TimeFields::HoursMinutes, Reach{0, 5}, "0745", "07:45", QTime(7, 45), ""},
    {"no hour 25", kSeconds, kFirstField, "25", "25:30:00", std::nullopt,
     "\"25:30:00\" не является временем. " + kTimeHint},
    {"no minute 61", kSeconds, kSecondField, "61", "08:61:00", std::nullopt,
     "\"08:61:00\" не является временем. " + kTimeHint},
    {"no second 99", kSeconds, kThirdField, "99", "08:30:99", std::nullopt,
     "\"08:30:99\" не является временем. " + kTimeHint},
    {"an emptied field", kSeconds, Reach{0, 8, 1}, "", "__:__:__", std::nullopt, kTimeHint},
};

// QTime(8, 30) shows as "08:30:00" in the cases with seconds, which is why the one-digit hour case
// shows "7_:30:00".
TEST(TimeEdit, TypedKeysGiveTheTypedTimeOrARefusal) {
    testing::application();
    for (const TimeCase& c : kTimes) {
        TimeEdit edit(nullptr, "DateTimePicker1", c.fields);
        edit.setTime(QTime(8, 30));
        expectTyped(edit, c, [&edit] { return edit.takeTime(); });
    }
}

// A value set by the page is shown whole, and one that names no day leaves the field empty.
TEST(FullDateEdit, SetDatesShowInFull) {
    // A date set whole by the page is shown in dd.MM.yyyy. An invalid QDate leaves only the
    // placeholders and a date() of nothing.
    testing::application();
    FullDateEdit edit(nullptr, "DateTimePicker8");
    edit.setDate(QDate(2028, 2, 29));
    EXPECT_EQ(edit.text().toStdString(), "29.02.2028");
    EXPECT_EQ(edit.date(), QDate(2028, 2, 29));
    edit.setDate(QDate());
    EXPECT_EQ(edit.displayText().toStdString(), "__.__.____");
    EXPECT_EQ(edit.date(), std::nullopt);
}

// The calendar under the field puts a clicked day in whole, and offers only
// the days a meter holds.
TEST(FullDateEdit, TheCalendarPutsTheClickedDayIn) {
    // The calendar must open on the field's date and be bounded to 2000–2099, the range kDateRange
    // names. The clicked signal carries a leap day different from the selected one, so the field
    // text can only come from the signal.
    testing::application();
    FullDateEdit edit(nullptr, "DateTimePicker2");
    edit.setDate(QDate(2026, 12, 14));
    edit.show();
    edit.showCalendar();
    auto* calendar = edit.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 14));
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2099, 12, 31));
    emit calendar->clicked(QDate(2028, 2, 29));
    EXPECT_EQ(edit.text().toStdString(), "29.02.2028");
    // The calendar is hidden once a day has been put in.
    EXPECT_FALSE(calendar->isVisible());
}

// A click into the field right of its places, where a user clicks to start
// typing, puts the caret where the typing left off: the keys are taken, not
// dropped past the last place.
TEST(TypedEdits, AClickRightOfThePlacesTypesWhereTheTypingLeftOff) {
    // One edit of each kind is reused across the rows. Each row sets its start text, clicks at x =
    // 200, types, and checks only what is displayed.
    testing::application();
    DayMonthEdit dayMonth(nullptr, "DateTimePicker7");
    FullDateEdit date(nullptr, "DateTimePicker2");
    TimeEdit time(nullptr, "DateTimePicker1", kSeconds);
    struct Case {
        const char* name;
        QLineEdit* edit;
        const char* start;
        const char* keys;
        const char* shown;
    };
    // The caret goes where the typed text ends: after "31" the keys fill the month, and after
    // "29.02" they fill the year. A full "01.01" takes no more, so the 5 is dropped.
    const Case cases[] = {
        {"an empty day and month", &dayMonth, "", "3112", "31.12"},
        {"a day without its month", &dayMonth, "31", "12", "31.12"},
        {"a full day and month takes no more", &dayMonth, "01.01", "5", "01.01"},
        {"an empty date", &date, "", "29022028", "29.02.2028"},
        {"a date without its year", &date, "29.02", "2028", "29.02.2028"},
        {"an empty time", &time, "", "083000", "08:30:00"},
    };
    for (const Case& c : cases) {
        c.edit->setText(QString::fromLatin1(c.start));
        // A width of 300 puts the click at x = 200 to the right of every edit's placed text.
        c.edit->resize(300, c.edit->sizeHint().height());
        c.edit->show();
        c.edit->setFocus();
        QTest::mouseClick(c.edit, Qt::LeftButton, {}, QPoint(200, c.edit->height() / 2));
        QTest::keyClicks(c.edit, QString::fromLatin1(c.keys));
        EXPECT_EQ(c.edit->displayText().toStdString(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace varkell::visual
