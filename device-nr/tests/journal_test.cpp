// The meter's event journals against the simulated meter.

#include <gtest/gtest.h>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"
#include "platform/cp1251.h"

namespace varkell::nr::testing {
namespace {

using sim::Nr210State;
using Bytes = std::vector<uint8_t>;
using Lines = std::array<JournalEntry, kJournalEntryLines>;

// Checks how the meter driver reads the meter's event journals from the simulator, one request per
// entry. JournalTest connects and clears the request log before each test, and each test fills one
// fixed-size lines array. Some tests set journal records through simulator.update and read them
// back with loadJournal. Others count the requests the driver sent or replace the read command's
// handler to fail one entry. The helpers turn simulator timestamps and meter DateTime values into
// comparable forms and turn Windows-1251 entry text into UTF-8.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// Builds the simulator-side timestamp for a calendar date and time of day, so a record stored with
// this value can be compared with at() for the same fields.
std::chrono::sys_seconds simTime(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Text crosses the library boundary in Windows-1251, so it is converted to UTF-8 before being
// compared with the literals below.
std::string textOf(const JournalEntry& line) { return platform::cp1251ToUtf8(line.Text); }

class JournalTest : public MeterTest {
protected:
    void SetUp() override { connectAndClear(); }
    // Value-initialised, so every line starts with a zero Time and an empty Text until a load
    // fills it.
    Lines lines{};
};

TEST_F(JournalTest, EachJournalAsksForItsWholeRange) {
    // Journals 1 to 10 hold 20 entries and 11 to 13 hold 40. With an empty simulator each load
    // still reads every entry, and no line is filled.
    for (uint8_t journal = 1; journal <= 13; ++journal) {
        simulator.clearLog();
        ASSERT_EQ(meter.loadJournal(journal, lines), 255) << int(journal);
        const auto log = simulator.requestLog();
        const std::size_t entries = journal <= 10 ? 20 : 40;
        ASSERT_EQ(log.size(), entries) << int(journal);
        for (std::size_t i = 0; i < entries; ++i) {
            // Each entry costs one 0x138 request carrying the journal number and the zero-based
            // entry index, sent in index order.
            EXPECT_EQ(log[i], request(0x138, {journal, static_cast<uint8_t>(i)}));
        }
        EXPECT_EQ(lines[0].Time, 0.0);
    }
}

TEST_F(JournalTest, JournalsOutsideOneToThirteenAreRefusedAndCleared) {
    lines[0].Time = 5;
    lines[0].Text[0] = 'x';
    // Journal 0 is refused with 36 before anything is sent, and the lines written just above are
    // cleared anyway.
    EXPECT_EQ(meter.loadJournal(0, lines), 36);
    EXPECT_EQ(lines[0].Time, 0.0);
    EXPECT_EQ(lines[0].Text[0], 0);
    EXPECT_EQ(meter.loadJournal(14, lines), 36);
    EXPECT_TRUE(simulator.requestLog().empty());
}

TEST_F(JournalTest, DamagedEntriesAreSkippedWithoutGaps) {
    simulator.update([](Nr210State& s) {
        // s.journals is indexed from zero, so index 10 holds what the driver asks for as journal
        // 11.
        auto& journal = s.journals[10];  // journal 11, 40 entries
        journal[0] = sim::journalRecord(simTime(2010, 3, 1, 8, 0, 1), 1, 0x84);
        journal[1] = {0x30, 0x15, 0x08, 0x10, 0x00, 0x03, 0x10, 0x84};  // day 0
        journal[2] = {0x30, 0x15, 0x08, 0x10, 0x10, 0x03, 0x10, 0x00};  // no event
        journal[3] = {0x5A, 0x15, 0x08, 0x10, 0x10, 0x03, 0x10, 0x84};  // seconds not BCD
        journal[4] = {0x30, 0x15, 0x08, 0x10, 0x31, 0x04, 0x10, 0x84};  // 31 April
        journal[5] = {0x30, 0x61, 0x08, 0x10, 0x10, 0x03, 0x10, 0x84};  // minute 61
        journal[6] = sim::journalRecord(simTime(2010, 3, 2, 9, 30, 0), 2, 0x47);
        journal[39] = sim::journalRecord(simTime(2010, 3, 3, 23, 59, 59), 0, 0xA1);
    });
    ASSERT_EQ(meter.loadJournal(11, lines), 255);
    EXPECT_DOUBLE_EQ(lines[0].Time, at(2010, 3, 1, 8, 0, 1));
    EXPECT_EQ(textOf(lines[0]), "Запись тарифной программы (пароль 1)");
    EXPECT_DOUBLE_EQ(lines[1].Time, at(2010, 3, 2, 9, 30, 0));
    EXPECT_EQ(textOf(lines[1]), "Отключение нагрузки по превышению лимита энергии по тарифу 2");
    EXPECT_DOUBLE_EQ(lines[2].Time, at(2010, 3, 3, 23, 59, 59));
    EXPECT_EQ(textOf(lines[2]), "Нет записи");
    EXPECT_EQ(lines[3].Time, 0.0);
    EXPECT_EQ(lines[3].Text[0], 0);
    // The five damaged entries are counted; the free ones are not.
    EXPECT_EQ(meter.damagedJournalEntries(), 5);
    // The damaged count describes only the most recent load. Loading an unharmed journal resets it
    // to 0.
    ASSERT_EQ(meter.loadJournal(1, lines), 255);
    EXPECT_EQ(meter.damagedJournalEntries(), 0);
}

// Erased memory (all 0xFF) and zeroed entries are free, not damaged.
TEST_F(JournalTest, FreeEntriesAreNotCountedAsDamaged) {
    simulator.update([](Nr210State& s) {
        s.journals[0][0] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        s.journals[0][1] = {0x30, 0x15, 0x08, 0x10, 0x00, 0x00, 0x00, 0x00};  // a time left in a free entry
        s.journals[0][2] = {0x30, 0x15, 0x08, 0x10, 0x00, 0x00, 0x00, 0x10};  // an event without a date
    });
    ASSERT_EQ(meter.loadJournal(1, lines), 255);
    EXPECT_EQ(lines[0].Time, 0.0);
    // Entries 0 and 1 are free and leave no line. The single damaged entry is entry 2, which has
    // an event code but a zero date.
    EXPECT_EQ(meter.damagedJournalEntries(), 1);
}

TEST_F(JournalTest, EventTextsFollowTheMeterModel) {
    simulator.update([](Nr210State& s) {
        s.journals[0][0] = sim::journalRecord(simTime(2010, 3, 1, 8, 0, 0), 3, 0x45);
        s.journals[0][1] = sim::journalRecord(simTime(2010, 3, 1, 8, 0, 0), 2, 0x72);
    });
    ASSERT_EQ(meter.loadJournal(1, lines), 255);
    EXPECT_EQ(textOf(lines[0]), "Отключение нагрузки пользователем по интерфейсу (пароль 3)");
    EXPECT_EQ(textOf(lines[1]),
              "Выключение режима отключения нагрузки при превышении лимита по энергии (пароль 2)");
    // The text crosses the library boundary in Windows-1251.
    EXPECT_EQ(std::string(lines[0].Text), *platform::utf8ToCp1251(textOf(lines[0])));

    simulator.update([](Nr210State& s) {
        s.model = 4;
        s.firmwareVersion = 1;
    });
    // The meter's model and firmware version are taken when the driver connects, so the driver
    // must reconnect before the same event code 0x45 gets its model-4 text.
    meter.disconnect();
    connectAndClear();
    ASSERT_EQ(meter.loadJournal(1, lines), 255);
    EXPECT_EQ(textOf(lines[0]), "Автоматическое включение реле управления нагрузкой (пароль 3)");
}

TEST_F(JournalTest, AFailedEntryEndsTheReadWithTheLinesBeforeIt) {
    simulator.update([](Nr210State& s) {
        for (int i = 0; i < 20; ++i) {
            s.journals[4][static_cast<std::size_t>(i)] =
                sim::journalRecord(simTime(2010, 3, 1, 0, i, 0), 1, 0xD1);
        }
    });
    // The meter refuses entry 5.
    const auto normal = [](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Bytes> {
        // The request data holds the journal number from 1 and the entry index, so the journal
        // number is shifted down by one to index the state.
        const auto& entry = s.journals[d[0] - 1u][d[1]];
        return Bytes(entry.begin(), entry.end());
    };
    simulator.addCommand(0x138, {sim::Nr210Meter::Access::Read,
                                 [&](std::span<const uint8_t> d, Nr210State& s) -> std::optional<Bytes> {
                                     if (d[1] == 5) return std::nullopt;
                                     return normal(d, s);
                                 }});
    EXPECT_EQ(meter.loadJournal(5, lines), 36);
    EXPECT_EQ(simulator.requestLog().size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(lines[static_cast<std::size_t>(i)].Time, at(2010, 3, 1, 0, i, 0));
        EXPECT_EQ(textOf(lines[static_cast<std::size_t>(i)]), "Включение счетчика");
    }
    EXPECT_EQ(lines[5].Time, 0.0);

    // A short answer is a failed entry too.
    simulator.addCommand(0x138, {sim::Nr210Meter::Access::Read, [&](std::span<const uint8_t> d, Nr210State& s) {
                                     auto answer = normal(d, s);
                                     if (d[1] == 2) answer->pop_back();
                                     return answer;
                                 }});
    EXPECT_EQ(meter.loadJournal(5, lines), 36);
    EXPECT_DOUBLE_EQ(lines[1].Time, at(2010, 3, 1, 0, 1, 0));
    EXPECT_EQ(lines[2].Time, 0.0);
}

}  // namespace
}  // namespace varkell::nr::testing
