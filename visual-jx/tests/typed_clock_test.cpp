// A date or a time typed key by key into the clock page of a JX6 meter, as
// a user types it, down to the simulated meter's running clock: the meter
// gets exactly the typed value, or nothing reaches the line and the refusal
// is shown.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/typed_clock_cases.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"
#include "visual-jx/tests/typed_entry.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using visual::testing::kClockBefore;
using visual::testing::kNotADate;
using visual::testing::Reach;
using visual::testing::shownMessages;
using visual::testing::TypedClockCase;

class TypedClock : public Jx6PageOnALine {
protected:
    TypedClock() : Jx6PageOnALine("Дата/Время") {}
};

TEST_F(TypedClock, TheMeterGetsTheTypedValueOrNothing) {
    const std::vector<TypedClockCase> cases = visual::testing::typedClockCases({
        {"minute 61", "DateTimePicker1", "08:00:00", Reach{3, 2}, "61", std::nullopt,
         "\"08:61:00\" не является временем. Введите время в виде ЧЧ:ММ:СС, например 08:30:00."},
    });
    for (const TypedClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        meter.setClock(kClockBefore);
        const auto set = steady_clock::now();
        // The page clock the written part joins is the meter's.
        ASSERT_TRUE(pressOnPage(*window, "Button5"));
        ASSERT_TRUE(pressOnPage(*window, "Button3"));
        auto* edit = onActivePage<QLineEdit>(*window, c.edit);
        ASSERT_NE(edit, nullptr);
        visual::testing::typeCase(*edit, c);
        shownMessages().clear();
        endpoint.clearReceived();
        ASSERT_TRUE(pressOnPage(*window, visual::testing::clockWriteButton(c)));
        ASSERT_EQ(shownMessages().size(), 1u);
        if (c.written) {
            EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
            // The meter's clock runs on while the test types and the line
            // works: at most by the time since it was set, never less than
            // the typed value.
            const sys_seconds clock = meter.clock();
            EXPECT_GE(clock, *c.written);
            EXPECT_LE(clock, *c.written + ceil<seconds>(steady_clock::now() - set) + seconds{1});
            continue;
        }
        EXPECT_EQ(shownMessages().back(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(floor<days>(meter.clock()), floor<days>(kClockBefore));
    }
}

// A digit place left empty is no digit, and a whole date pasted with the
// caret inside the field replaces it: the meter gets the date shown, or
// nothing and the refusal.
TEST_F(TypedClock, AnEmptyPlaceIsNoDigitAndAPastedDateReplacesTheField) {
    struct Case {
        const char* name;
        const char* edit;
        const char* start;
        std::function<void(QLineEdit&)> act;
        const char* shown;
        std::optional<sys_days> writtenDay;  // nothing: refused with `refusal`
        std::string refusal;
    };
    const auto emptyPlaceAt = [](int place, const char* keys) {
        return [place, keys](QLineEdit& edit) {
            edit.selectAll();
            QTest::keyClicks(&edit, QString::fromLatin1(keys));
            emptyDigitPlace(edit, place);
        };
    };
    const auto pastedAt = [](int caret, const char* text) {
        return [caret, text](QLineEdit& edit) { pasteAt(edit, caret, QString::fromLatin1(text)); };
    };
    const std::string notATime = " не является временем. Введите время в виде ЧЧ:ММ:СС, например 08:30:00.";
    const Case cases[] = {
        {"the day's second place", "DateTimePicker2", "14.12.2026", emptyPlaceAt(1, "29122028"), "2_.12.2028",
         std::nullopt, "\"2_.12.2028\"" + kNotADate},
        {"the month's second place", "DateTimePicker2", "14.12.2026", emptyPlaceAt(3, "29122028"), "29.1_.2028",
         std::nullopt, "\"29.1_.2028\"" + kNotADate},
        {"the day's first place", "DateTimePicker2", "14.12.2026", emptyPlaceAt(0, "09022028"), "_9.02.2028",
         std::nullopt, "\"_9.02.2028\"" + kNotADate},
        {"the hour's second place", "DateTimePicker1", "08:00:00", emptyPlaceAt(1, "103000"), "1_:30:00",
         std::nullopt, "\"1_:30:00\"" + notATime},
        {"a date pasted before the year", "DateTimePicker2", "14.12.2026", pastedAt(6, "20.05.2026"), "20.05.2026",
         sys_days{year{2026} / 5 / 20}, ""},
        {"a date pasted inside the day", "DateTimePicker2", "14.12.2026", pastedAt(1, "01.03.2027"), "01.03.2027",
         sys_days{year{2027} / 3 / 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        meter.setClock(kClockBefore);
        ASSERT_TRUE(pressOnPage(*window, "Button5"));
        ASSERT_TRUE(pressOnPage(*window, "Button3"));
        auto* edit = onActivePage<QLineEdit>(*window, c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(c.start));
        edit->setFocus();
        c.act(*edit);
        EXPECT_EQ(edit->displayText().toStdString(), c.shown);
        shownMessages().clear();
        endpoint.clearReceived();
        ASSERT_TRUE(pressOnPage(*window, std::string(c.edit) == "DateTimePicker2" ? "WriteButton6" : "WriteButton4"));
        ASSERT_EQ(shownMessages().size(), 1u);
        if (c.writtenDay) {
            EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
            EXPECT_EQ(floor<days>(meter.clock()), *c.writtenDay);
            continue;
        }
        EXPECT_EQ(shownMessages().back(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(floor<days>(meter.clock()), floor<days>(kClockBefore));
    }
}

// The profile period takes its typed fields the same way: one that names no
// day or time is refused before the meter is asked anything.
TEST_F(TypedClock, AProfilePeriodThatNamesNoDayIsRefusedBeforeTheMeterIsAsked) {
    struct Case {
        const char* edit;
        const char* keys;
        std::string refusal;
        int emptied = -1;  // the digit place then emptied
    };
    const Case cases[] = {
        {"DateTimePicker4", "29022027", "\"29.02.2027\"" + kNotADate},
        {"DateTimePicker6", "01.01.2100", "Дата должна быть задана в интервале от 01.01.2000 до 31.12.2099"},
        {"DateTimePicker3", "2460",
         "\"24:60\" не является временем. Введите время в виде ЧЧ:ММ, например 08:30."},
        {"DateTimePicker6", "11122026", "\"1_.12.2026\"" + kNotADate, 1},
    };
    ASSERT_EQ(openPage(*window, "Графики энергии"), kResultOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A good period, then the one field typed over.
        for (const auto& [name, text] : {std::pair{"DateTimePicker4", "13.12.2026"}, std::pair{"DateTimePicker3", "00:00"},
                                         std::pair{"DateTimePicker6", "14.12.2026"}, std::pair{"DateTimePicker5", "00:00"}}) {
            onActivePage<QLineEdit>(*window, name)->setText(QString::fromLatin1(text));
        }
        auto* edit = onActivePage<QLineEdit>(*window, c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        if (c.emptied >= 0) emptyDigitPlace(*edit, c.emptied);
        shownMessages().clear();
        endpoint.clearReceived();
        ASSERT_TRUE(pressOnPage(*window, "Button23"));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages().back(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
    }
}

}  // namespace
}  // namespace varkell::jx_visual
