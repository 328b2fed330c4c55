// The year-less date edit of the special-date editors, driven by typed keys:
// what the user types is the date taken, or it is refused with a message;
// it never becomes another date.

#include <gtest/gtest.h>

#include <QTest>

#include <optional>
#include <string>

#include "platform/cp1251.h"
#include "visual-common/controls/day_month_edit.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/recorded_messages.h"

namespace varkell::visual {
namespace {

const std::string kHint = "Введите день и месяц в виде ДД.ММ, например 25.12.";

// How the user reaches the field before typing.
enum class Start { WholeFieldSelected, WholeFieldErased, ErasedFromTheEnd, CaretAtTheEnd };

struct TypedCase {
    const char* name;
    Start start;
    const char* keys;
    const char* shown;
    std::optional<DayMonth> taken;  // nothing: refused with `refusal`
    std::string refusal;
};

const TypedCase kTyped[] = {
    {"31.12 over the whole field", Start::WholeFieldSelected, "31.12", "31.12", DayMonth{31, 12}, ""},
    {"25.12 over the whole field", Start::WholeFieldSelected, "25.12", "25.12", DayMonth{25, 12}, ""},
    {"15.06 over the whole field", Start::WholeFieldSelected, "15.06", "15.06", DayMonth{15, 6}, ""},
    {"29.02, a day of every leap year", Start::WholeFieldSelected, "29.02", "29.02", DayMonth{29, 2}, ""},
    {"19.03 after Backspace on the selection", Start::WholeFieldErased, "19.03", "19.03", DayMonth{19, 3}, ""},
    {"19.03 after Backspace from the end", Start::ErasedFromTheEnd, "19.03", "19.03", DayMonth{19, 3}, ""},
    {"digits alone get the point", Start::WholeFieldSelected, "3112", "31.12", DayMonth{31, 12}, ""},
    {"a one-digit day and month", Start::WholeFieldSelected, "1.3", "1.3", DayMonth{1, 3}, ""},
    {"letters are not typed", Start::WholeFieldSelected, "2a5.1b2", "25.12", DayMonth{25, 12}, ""},
    {"30.02 is no day", Start::WholeFieldSelected, "30.02", "30.02", std::nullopt,
     "\"30.02\" не является датой. " + kHint},
    {"31.04 is no day", Start::WholeFieldSelected, "31.04", "31.04", std::nullopt,
     "\"31.04\" не является датой. " + kHint},
    {"no 32nd day", Start::WholeFieldSelected, "32.01", "32.01", std::nullopt, "\"32.01\" не является датой. " + kHint},
    {"no 13th month", Start::WholeFieldSelected, "01.13", "01.13", std::nullopt,
     "\"01.13\" не является датой. " + kHint},
    {"no day 0", Start::WholeFieldSelected, "00.05", "00.05", std::nullopt, "\"00.05\" не является датой. " + kHint},
    {"a day without its month", Start::WholeFieldSelected, "25", "25", std::nullopt,
     "\"25\" не является датой. " + kHint},
    {"an emptied field", Start::WholeFieldErased, "", "", std::nullopt, kHint},
    {"typing past the full field adds nothing", Start::CaretAtTheEnd, "5", "01.01", DayMonth{1, 1}, ""},
};

TEST(DayMonthEdit, TypedKeysGiveTheTypedDateOrARefusal) {
    testing::application();
    for (const TypedCase& c : kTyped) {
        DayMonthEdit edit(nullptr, "DateTimePicker7");
        edit.setDayMonth({1, 1});
        edit.show();
        edit.setFocus();
        switch (c.start) {
        case Start::WholeFieldSelected:
            edit.selectAll();
            break;
        case Start::WholeFieldErased:
            edit.selectAll();
            QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
        case Start::ErasedFromTheEnd:
            QTest::keyClick(&edit, Qt::Key_End);
            for (int i = 0; i < 5; ++i) QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
        case Start::CaretAtTheEnd:
            QTest::keyClick(&edit, Qt::Key_End);
            break;
        }
        QTest::keyClicks(&edit, QString::fromLatin1(c.keys));
        // Leaving the field changes nothing either.
        edit.clearFocus();
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.name;

        testing::recordedMessages().clear();
        EXPECT_EQ(edit.takeDayMonth(), c.taken) << c.name;
        if (c.taken) {
            EXPECT_TRUE(testing::recordedMessages().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(testing::recordedMessages().size(), 1u) << c.name;
        EXPECT_EQ(testing::recordedMessages()[0].caption, platform::cp1251Literal("Ошибка!")) << c.name;
        EXPECT_EQ(platform::cp1251ToUtf8(testing::recordedMessages()[0].text), c.refusal) << c.name;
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
    const Case cases[] = {
        {"29.01", 2, "29.02"}, {"31.03", 4, "31.04"}, {"7.5", 11, "07.11"}, {"", 3, ""}, {"25", 3, "25"},
    };
    for (const Case& c : cases) {
        DayMonthEdit edit(nullptr, "DateTimePicker7");
        edit.setText(QString::fromLatin1(c.text));
        edit.moveToMonth(c.month);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.text;
    }
}

}  // namespace
}  // namespace varkell::visual
