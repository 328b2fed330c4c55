// End to end on "Журнал счетчика" against a household meter whose journal
// entries come back damaged (the answer's check value right, its contents
// no entry): the library skips them, and the user is told how many, so an
// empty or short list is never taken for the meter's whole journal.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTabWidget>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

// Every journal empty but for damaged entries: three in journal 1, one in
// journal 6, two in journal 12 (journals every NR210 has).
void damagedEntriesOnly(sim::Nr210State& state) {
    for (auto& journal : state.journals) std::fill(journal.begin(), journal.end(), sim::Nr210State::JournalRecord{});
    state.journals[0][0] = {0x5A, 0x15, 0x08, 0x10, 0x10, 0x03, 0x26, 0x84};  // seconds not BCD
    state.journals[0][1] = {0x30, 0x15, 0x08, 0x10, 0x31, 0x04, 0x26, 0x84};  // 31 April
    state.journals[0][7] = {0x30, 0x15, 0x08, 0x10, 0x10, 0x03, 0x26, 0x00};  // a date without an event
    state.journals[5][4] = {0x30, 0x61, 0x08, 0x10, 0x10, 0x03, 0x26, 0x60};  // minute 61
    state.journals[11][0] = {0x30, 0x15, 0x08, 0x10, 0x00, 0x03, 0x26, 0xD0};  // day 0
    state.journals[11][39] = {0x30, 0x15, 0x08, 0x10, 0x10, 0x13, 0x26, 0xD1};  // month 13
}

class DamagedJournal : public HouseholdSession {};

TEST_F(DamagedJournal, EveryReadingTellsHowManyEntriesItSkippedAsDamaged) {
    ASSERT_NO_FATAL_FAILURE(connect(damagedEntriesOnly));
    ASSERT_TRUE(open("Журнал счетчика"));
    control<QTabWidget>("PageControl2")->setCurrentIndex(0);
    control<visual::RadioGroup>("RadioGroup7")->buttons()->button(1)->click();  // journal 1
    struct Reading {
        const char* button;
        const char* damaged;
        std::vector<std::string> rows;
    };
    const Reading readings[] = {
        {"Button55", "3", {}},
        {"Button70", "6", {}},
        {"Button84", "6",
         {"||-* Самодиагностика *-", "||-* Несанкционированный доступ *-", "||-* Обнуление данных *-",
          "||-* Переход на зимнее/летнее время *-", "||-* Команды управления нагрузкой *-",
          "||-* Превышения лимитов *-", "||-* Изменение конфигурации счетчика *-", "||-* Изменение данных *-",
          "||-* Коррекция времени *-", "||-* Синхронизация времени *-",
          "||-* Откючение или включение питания *-", "||-* Перезагрузка счетчика при аварии *-"}},
    };
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.button);
        clearDialogs();
        ASSERT_TRUE(click(reading.button));
        EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string("Чтение произведено.\nПропущено поврежденных "
                                                                     "записей журнала: ") +
                                                         reading.damaged + "."});
        EXPECT_EQ(rows("ListView5"), reading.rows);
    }
}

// The same meter with its entries whole again reads as it always did.
TEST_F(DamagedJournal, AReadingWithoutDamagedEntriesIsTheUsualSuccess) {
    ASSERT_NO_FATAL_FAILURE(connect([](sim::Nr210State& state) {
        damagedEntriesOnly(state);
        state.journals[0][0] = sim::journalRecord(kClock - std::chrono::hours{1}, 1, 0x84);
        state.journals[0][1] = {};
        state.journals[0][7] = {};
    }));
    ASSERT_TRUE(open("Журнал счетчика"));
    control<QTabWidget>("PageControl2")->setCurrentIndex(0);
    control<visual::RadioGroup>("RadioGroup7")->buttons()->button(1)->click();
    ASSERT_TRUE(click("Button55"));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Чтение произведено успешно!"});
    EXPECT_EQ(rows("ListView5").size(), 1u);
}

}  // namespace
}  // namespace varkell::nr_visual::testing
