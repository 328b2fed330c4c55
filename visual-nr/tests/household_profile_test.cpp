// End to end on the energy-graph page: the household meter's load profile
// read over a midnight, a read cancelled half-way, the repeated hour of the
// October change, and the exchange file written from the read, each value
// compared with what the simulated meter holds.

#include <QButtonGroup>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/cp1251.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/controls/time_edit.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

using namespace std::chrono;
using sim::household::HalfHours;

// The command the tests count in the simulator's request log to learn how many profile pieces a
// read asked the meter for.
constexpr uint16_t kProfileRead = 0x134;
// A Sunday with a power cut at lunch time.
const sys_days kCutDay = sys_days{year{2026} / 3 / 15};

// Hours and minutes since the start of the time's own day, seconds dropped; kCutDay + 13h30m gives
// "13:30", and the end of a day's last half-hour, midnight, gives "00:00".
std::string timeOfDay(sys_seconds at) {
    const hh_mm_ss<seconds> time{at - floor<days>(at)};
    return twoDigits(static_cast<int>(time.hours().count())) + ":" + twoDigits(static_cast<int>(time.minutes().count()));
}

// The list row of the half-hour starting at `start`, as the meter holds it.
std::string profileRow(const sim::Nr210State& state, sys_seconds start) {
    // The profile is keyed by the half-hour's start and holds hundredths, so 1234 is listed as
    // shown(12.34); a start with no entry is listed as "0" and marked "Данные недостоверны".
    const auto found = state.profile.find(start);
    const std::string value = found != state.profile.end() ? shown(found->second / 100.0) : "0";
    return shownDate(floor<days>(start)) + "|" + timeOfDay(start) + "-" + timeOfDay(start + HalfHours{1}) + "|" + value +
           "|" + (found != state.profile.end() ? "Достоверно" : "Данные недостоверны");
}

// Opened binary so the "\r\n" line ends reach the caller untouched; a file that cannot be opened
// yields an empty string.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class HouseholdProfile : public HouseholdSession {
protected:
    // Picks the second view of RadioGroup13, the one with a start and an end, then sets each date
    // and time picker; the time pickers take only hours and minutes.
    void periodView(sys_seconds from, sys_seconds to) {
        control<visual::RadioGroup>("RadioGroup13")->buttons()->button(1)->click();
        const auto set = [this](const char* datePicker, const char* timePicker, sys_seconds at) {
            const year_month_day date{floor<days>(at)};
            const hh_mm_ss<seconds> time{at - floor<days>(at)};
            control<visual::FullDateEdit>(datePicker)->setDate(QDate(static_cast<int>(date.year()),
                                                              static_cast<int>(static_cast<unsigned>(date.month())),
                                                              static_cast<int>(static_cast<unsigned>(date.day()))));
            control<visual::TimeEdit>(timePicker)->setTime(QTime(static_cast<int>(time.hours().count()),
                                                              static_cast<int>(time.minutes().count())));
        };
        set("DateTimePicker4", "DateTimePicker3", from);
        set("DateTimePicker6", "DateTimePicker5", to);
    }
    // The read button is enabled again once a read has ended or been cancelled; the result is
    // waitFor's, false if that never happens in its wait.
    bool readEnded() {
        auto* read = control<QPushButton>("Button57");
        return waitFor([read] { return read->isEnabled(); });
    }
};

TEST_F(HouseholdProfile, APeriodOverMidnightListsTheMetersHalfHoursAndGoesIntoTheExchangeFile) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Графики энергии"));
    // 12:00 to 02:00 the next day: 24 half-hours on the cut day and four after midnight, the 28
    // checked below.
    const sys_seconds from = kCutDay + hours{12};
    const sys_seconds to = kCutDay + days{1} + hours{2};
    periodView(from, to);
    // Emptying the log makes the request count below cover only this read.
    simulator().clearLog();
    ASSERT_TRUE(click("Button57"));
    ASSERT_TRUE(readEnded());
    EXPECT_TRUE(errors().empty()) << errors().front();

    std::vector<std::string> expected;
    for (sys_seconds s = from; s < to; s += HalfHours{1}) expected.push_back(profileRow(state, s));
    ASSERT_EQ(expected.size(), 28u);
    EXPECT_EQ(rows("ListView3"), expected);
    // The journal's cut, 13:04:12-14:27:40, in every record: nothing counted
    // in the half-hour wholly without power, only a part of the afternoon's
    // load in the two half-hours the cut began and ended in.
    EXPECT_EQ(expected[3], shownDate(kCutDay) + "|13:30-14:00|" + shown(0.0) + "|Достоверно");
    // Half-hours 13:00 and 14:00 hold the cut's start and end; each must be under half of every
    // other afternoon half-hour from 12:00 to 17:30, skipping 13:00, 13:30 and 14:00.
    const auto energyAt = [&state](minutes intoDay) { return state.profile.at(kCutDay + intoDay); };
    for (const minutes part : {hours{13}, hours{14}}) {
        for (minutes whole = hours{12}; whole < hours{18}; whole += minutes{30}) {
            if (whole >= hours{13} && whole < hours{14} + minutes{30}) continue;
            EXPECT_LT(energyAt(part), energyAt(whole) / 2) << part.count() << " against " << whole.count();
        }
    }
    // Pieces of four stop at midnight: the day's 24 half-hours in six pieces,
    // the night's four in one.
    EXPECT_EQ(simulator().requestsWithCommand(kProfileRead).size(), 7u);
    // The host's progress reaches 100 only when a read runs to its end; the cancel test expects
    // otherwise.
    EXPECT_EQ(host_.progress, 100);

    // The exchange file of that read.
    const std::string path = line().folder.root() + "profile.txt";
    // The save dialog the export opens returns this path.
    answerFileDialogsWith(path);
    ASSERT_TRUE(click("ASKP1"));
    EXPECT_EQ(shownMessages().back().text, "Экспорт данных завершен!\nФайл сохранен:\n" + path);
    // The exchange file is in CP1251; converted so it compares with the UTF-8 literals here.
    const std::string text = platform::cp1251ToUtf8(fileText(path));
    std::vector<std::string> lines;
    // Each line must end in "\r\n", the last one too, or the ASSERT stops the test; at = next + 2
    // steps past that pair.
    for (std::size_t at = 0, next; at < text.size(); at = next + 2) {
        next = text.find("\r\n", at);
        ASSERT_NE(next, std::string::npos);
        lines.push_back(text.substr(at, next - at));
    }
    // Three heading lines, the point record and one day record for each of the two days the period
    // touches.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(17), "  Коммерческий профиль");
    EXPECT_EQ(lines[3], "< REC=POINT; COUNT=00004517; ID=A+ >");
    // Slot k of a day holds the half-hour that ends at k·30 minutes.
    const auto dayLine = [&state](sys_days day, sys_seconds firstEnd, sys_seconds lastEnd) {
        // A slot outside [firstEnd, lastEnd] holds "0.0000" with an empty mark; a slot inside
        // takes the half-hour ending there, divided by 100 and then by 500, marked " " if the
        // meter holds it and "v" if not.
        std::string values, marks;
        for (int k = 0; k < 48; ++k) {
            // With firstEnd 12:30 and lastEnd 02:00 next day, the cut day fills slots 25..47; slot
            // 0 of the next day, its midnight, ends the 23:30 half-hour and is filled too, with
            // slots 1..4.
            const sys_seconds end = day + HalfHours{k};
            std::string value = "0.0000", mark;
            if (end >= firstEnd && end <= lastEnd) {
                const auto found = state.profile.find(end - HalfHours{1});
                char number[32];
                std::snprintf(number, sizeof number, "%.4f", found != state.profile.end() ? found->second / 100.0 / 500.0 : 0.0);
                value = number;
                mark = found != state.profile.end() ? " " : "v";
            }
            values += (k > 0 ? "," : "") + value;
            marks += (k > 0 ? "," : "") + mark;
        }
        const year_month_day date{day};
        char name[16];
        // Two digits each of year, month and day, so 15 March 2026 becomes "260315".
        std::snprintf(name, sizeof name, "%02d%02u%02u", static_cast<int>(date.year()) % 100,
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        return "< REC=DAY; DATE=" + std::string(name) + "; P48=" + values + "; S48=" + marks + "; >";
    };
    EXPECT_EQ(lines[4], dayLine(kCutDay, from + HalfHours{1}, to));
    EXPECT_EQ(lines[5], dayLine(kCutDay + days{1}, from + HalfHours{1}, to));
}

TEST_F(HouseholdProfile, CancelStopsTheReadAndKeepsWhatWasShown) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Графики энергии"));
    // The first view of RadioGroup13 reads the one day set in DateTimePicker8.
    control<visual::RadioGroup>("RadioGroup13")->buttons()->button(0)->click();
    control<visual::FullDateEdit>("DateTimePicker8")->setDate(QDate(2026, 3, 16));
    simulator().clearLog();
    // "Отмена" as soon as the meter was asked for the second piece.
    QTimer canceller;
    canceller.setInterval(0);
    QObject::connect(&canceller, &QTimer::timeout, [this, &canceller] {
        if (simulator().requestsWithCommand(kProfileRead).size() < 2) return;
        canceller.stop();
        click("Button58");
    });
    canceller.start();
    ASSERT_TRUE(click("Button57"));
    ASSERT_TRUE(readEnded());
    EXPECT_FALSE(canceller.isActive());
    // Lets events still queued after the cancel be handled before the list is read.
    QCoreApplication::processEvents();

    const std::size_t asked = simulator().requestsWithCommand(kProfileRead).size();
    // A whole day is 48 half-hours in pieces of four, 12 requests; fewer means the read stopped
    // early.
    EXPECT_LT(asked, 12u);
    const std::vector<std::string> shownRows = rows("ListView3");
    EXPECT_LT(shownRows.size(), 48u);
    // Every request brings at most four rows, and those shown are the day's first half-hours in
    // order.
    EXPECT_LE(shownRows.size(), 4 * asked);
    for (std::size_t r = 0; r < shownRows.size(); ++r) {
        EXPECT_EQ(shownRows[r], profileRow(state, sys_days{year{2026} / 3 / 16} + HalfHours{static_cast<int64_t>(r)})) << r;
    }
    EXPECT_NE(host_.progress, 100);
    EXPECT_TRUE(errors().empty());
    // Nothing more is asked afterwards.
    waitFor([] { return false; }, 500);
    EXPECT_EQ(simulator().requestsWithCommand(kProfileRead).size(), asked);

    // A new read reads the whole day.
    ASSERT_TRUE(click("Button57"));
    ASSERT_TRUE(readEnded());
    EXPECT_EQ(rows("ListView3").size(), 48u);
}

TEST_F(HouseholdProfile, TheRepeatedHourOfTheOctoberChangeFollowsTheList) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Графики энергии"));
    // Lists the two saved intervals; both rows carry 25.10.2026 and the half-hours 02:00-02:30 and
    // 02:30-03:00.
    ASSERT_TRUE(click("Button69"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    ASSERT_EQ(state.savedIntervals.size(), 2u);
    EXPECT_EQ(rows("ListView3"),
              (std::vector<std::string>{"25.10.2026|02:00-02:30|" + shown(state.savedIntervals[0] / 100.0) + "|Достоверно",
                                        "25.10.2026|02:30-03:00|" + shown(state.savedIntervals[1] / 100.0) + "|Достоверно"}));
}

}  // namespace
}  // namespace varkell::nr_visual::testing
