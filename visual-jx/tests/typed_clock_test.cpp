// A date or a time typed key by key into the clock page of a JX6 meter, as
// a user types it, down to the simulated meter's running clock: the meter
// gets exactly the typed value, or nothing reaches the line and the refusal
// is shown.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/typed_clock_cases.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"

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

// The profile period takes its typed fields the same way: one that names no
// day or time is refused before the meter is asked anything.
TEST_F(TypedClock, AProfilePeriodThatNamesNoDayIsRefusedBeforeTheMeterIsAsked) {
    struct Case {
        const char* edit;
        const char* keys;
        std::string refusal;
    };
    const Case cases[] = {
        {"DateTimePicker4", "29022027", "\"29.02.2027\"" + kNotADate},
        {"DateTimePicker6", "01.01.2100", "Дата должна быть задана в интервале от 01.01.2000 до 31.12.2099"},
        {"DateTimePicker3", "2460",
         "\"24:60\" не является временем. Введите время в виде ЧЧ:ММ, например 08:30."},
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
