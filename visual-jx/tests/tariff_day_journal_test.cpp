// The tariff-day page serves the working days, the Saturdays and the
// Sundays: what a user reads from or writes to the simulated JX6 meter on
// one of them goes into the program's event journal under that day's name.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <string>
#include <vector>

#include "visual-common/tests/hosted_program.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using visual::testing::shownMessages;

class TariffDayJournal : public Jx6PageOnALine {
protected:
    TariffDayJournal() : Jx6PageOnALine("Рабочие дни") {}

    // The newest lines of the program's event journal, newest first, as
    // its page lists them.
    std::vector<std::string> newestEvents(int count) {
        std::vector<std::string> lines;
        if (openPage(*window, "Журнал событий") != kResultOk) return lines;
        auto* events = onActivePage<QTreeWidget>(*window, "ListView10");
        for (int row = 0; events != nullptr && row < events->topLevelItemCount() && row < count; ++row) {
            lines.push_back(events->topLevelItem(row)->text(2).toStdString());
        }
        return lines;
    }
};

TEST_F(TariffDayJournal, AReadAndAWriteNameTheDayPageTheUserIsOn) {
    const char* const days[] = {"Воскресные дни", "Субботние дни", "Рабочие дни"};
    for (const std::string day : days) {
        SCOPED_TRACE(day);
        ASSERT_EQ(openPage(*window, day.c_str()), kResultOk);
        shownMessages().clear();
        ASSERT_TRUE(pressOnPage(*window, "Button34"));   // "Считать точки"
        ASSERT_TRUE(pressOnPage(*window, "WriteButton35"));  // "Записать точки"
        ASSERT_EQ(shownMessages(), std::vector<std::string>{"Запись произведена успешно!"});
        EXPECT_EQ(newestEvents(2), (std::vector<std::string>{"Произведена коррекция: \"" + day + "\"",
                                                             "Произведено чтение: \"" + day + "\""}));
    }
}

}  // namespace
}  // namespace varkell::jx_visual
