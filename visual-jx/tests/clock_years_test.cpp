// A date typed into the clock page of a JX6 meter in use (one that counts
// its household's energy since its installation, as the demo meter does)
// reaches the meter in every year a meter clock holds, and the page says so:
// the meter answers each of the writes in time, however far the clock moves.

#include <gtest/gtest.h>

#include <QLineEdit>

#include <chrono>
#include <string>
#include <vector>

#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/typed_keys.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using visual::testing::Reach;
using visual::testing::shownMessages;

class ClockYears : public Jx6PageOnALine {
protected:
    ClockYears() : Jx6PageOnALine("Дата/Время") {}
};

TEST_F(ClockYears, ADateOfAnyMeterYearIsWrittenAndReadBack) {
    meter.seedHistory(meter.clock());
    struct Case {
        const char* typed;
        sys_days date;
    };
    const Case cases[] = {
        {"31.12.2030", sys_days{year{2030} / 12 / 31}},
        {"30.11.2060", sys_days{year{2060} / 11 / 30}},
        {"31.12.2099", sys_days{year{2099} / 12 / 31}},
        {"01.01.2000", sys_days{year{2000} / 1 / 1}},
        {"14.12.2026", sys_days{year{2026} / 12 / 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(pressOnPage(*window, "Button5"));  // the date as the meter has it
        auto* date = onActivePage<QLineEdit>(*window, "DateTimePicker2");
        ASSERT_NE(date, nullptr);
        visual::testing::typeInto(*date, Reach{0, 10}, c.typed);
        shownMessages().clear();
        ASSERT_TRUE(pressOnPage(*window, "WriteButton6"));
        EXPECT_EQ(shownMessages(), std::vector<std::string>{"Запись произведена успешно!"});
        EXPECT_EQ(floor<days>(meter.clock()), c.date);
        // Read back from the meter, the page shows what was written.
        date->clear();
        ASSERT_TRUE(pressOnPage(*window, "Button5"));
        EXPECT_EQ(date->text().toStdString(), c.typed);
    }
}

}  // namespace
}  // namespace varkell::jx_visual
