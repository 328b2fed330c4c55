// "Журнал счетчика" of a JX6 meter whose journal ring holds damaged entries
// (answered with a right check value, their month and day no date): the
// library skips them, and the page tells how many, so a short or empty list
// is never taken for the meter's whole journal.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTreeWidget>

#include <chrono>
#include <string>
#include <vector>

#include "visual-common/tests/hosted_program.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using visual::testing::shownMessages;

class DamagedJournal : public Jx6PageOnALine {
protected:
    DamagedJournal() : Jx6PageOnALine("Дата/Время") {}

    void SetUp() override {
        Jx6PageOnALine::SetUp();
        if (HasFatalFailure()) return;
        // The meter's clock at the computer's, read by the program: the
        // journal gets no line for a clock the meter lost.
        using namespace std::chrono;
        const QDateTime now = QDateTime::currentDateTime();
        const QDate today = now.date();
        meter.setClock(sys_days{year{today.year()} / static_cast<unsigned>(today.month()) /
                                static_cast<unsigned>(today.day())} +
                       seconds{now.time().msecsSinceStartOfDay() / 1000});
        ASSERT_TRUE(pressOnPage(*window, "Button5"));
        ASSERT_EQ(openPage(*window, "Журнал счетчика"), kResultOk);
    }

    // "Считать", the rows it lists and what it says.
    int read() {
        shownMessages().clear();
        if (!pressOnPage(*window, "Button43")) return -1;
        auto* list = onActivePage<QTreeWidget>(*window, "ListView6");
        return list != nullptr ? list->topLevelItemCount() : -1;
    }
};

TEST_F(DamagedJournal, TheReadTellsHowManyEntriesItSkippedAsDamaged) {
    constexpr uint8_t kPowerOn = 1;
    meter.setJournalEntry(0, kPowerOn, 13, 5, 10, 0);  // month 13
    meter.setJournalEntry(1, kPowerOn, 4, 31, 10, 0);  // 31 April
    meter.setJournalEntry(2, kPowerOn, 3, 0, 10, 0);   // day 0
    EXPECT_EQ(read(), 0);
    EXPECT_EQ(shownMessages(),
              std::vector<std::string>{"Чтение произведено.\nПропущено поврежденных записей журнала: 3."});

    // A whole entry among them is listed; free entries are no damage.
    meter.setJournalEntry(1, kPowerOn, 4, 30, 10, 0);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(shownMessages(),
              std::vector<std::string>{"Чтение произведено.\nПропущено поврежденных записей журнала: 2."});
    meter.setJournalEntry(0, 0, 0, 0, 0, 0);
    meter.setJournalEntry(2, 0, 0, 0, 0, 0);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Чтение произведено успешно!"});
}

}  // namespace
}  // namespace varkell::jx_visual
