// The load-profile read: the pieces a period is read in, the rounding of
// date-times, the repeated October hour, and the energy-graph page reading
// from the fake device library from the event loop (cancel, disconnect,
// refusals).

#include <gtest/gtest.h>

#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QXYSeries>

#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/radio_group.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/profile_plan.h"
#include "visual-nr/tests/fakes/fake_meter_energy_control.h"
#include "visual-nr/tests/hosted_plugin.h"

namespace varkell::nr_visual {
namespace {

// Tests the load-profile helpers directly on integer minute counts, then drives the energy-graph
// page through the hosted plug-in and the fake device library. The helper tests build their minute
// counts with at() on one fixed day and compare the helpers' results with tables of expected
// values. The page tests use the EnergyGraph fixture to pick a day or a period, click the read
// button, and spin the event loop until that button is enabled again. They then inspect the
// recorded _GetPeriodEnergy calls, the store's profile count, the list rows, the chart bars and
// any message boxes. Every page test first calls openGraph, so a meter with a chosen interval code
// is connected before the page opens.
constexpr int64_t kDay = 45366LL * kMinutesPerDay;  // 15.03.2024

// Adds whole days and the time of day to kDay, so at(0, 10, 1) is kDay + 1440 + 10, which is 00:10
// on the following day.
int64_t at(int hour, int minute, int dayOffset = 0) { return kDay + dayOffset * kMinutesPerDay + hour * 60 + minute; }

// One row of the piece table: a name for the trace, the period from start to end in minutes, the
// interval length in minutes and the pieces expected from the planner.
struct PieceCase {
    const char* name;
    int64_t start;
    int64_t end;
    int interval;
    std::vector<ProfilePiece> pieces;
};

// Builds count back-to-back pieces of four intervals each, each starting 4 * interval minutes
// after the one before; with interval 15 the starts are 00:00, 01:00 and so on, and 24 of them
// cover the day.
std::vector<ProfilePiece> fours(int64_t start, int count, int interval) {
    std::vector<ProfilePiece> pieces;
    for (int k = 0; k < count; ++k) pieces.push_back({start + k * 4 * interval, 4});
    return pieces;
}

TEST(ProfilePlan, PiecesOfAtMostFourThatNeverCrossMidnight) {
    // The table covers whole days at each interval length, periods that cross midnight (the next
    // piece then starts at 00:00 of the next day), a period with its first piece shorter than
    // four, and the empty, reversed and too-short periods that give no piece at all.
    const std::vector<PieceCase> cases = {
        {"whole day, 15 minutes", at(0, 0), at(0, 0, 1), 15, fours(at(0, 0), 24, 15)},
        {"whole day, 30 minutes", at(0, 0), at(0, 0, 1), 30, fours(at(0, 0), 12, 30)},
        {"whole day, 60 minutes", at(0, 0), at(0, 0, 1), 60, fours(at(0, 0), 6, 60)},
        {"23:10 to 00:10", at(23, 10), at(0, 10, 1), 30, {{at(23, 10), 2}}},
        {"22:00 to 02:00, 60 minutes", at(22, 0), at(2, 0, 1), 60, {{at(22, 0), 2}, {at(0, 0, 1), 2}}},
        {"21:10 to 01:10", at(21, 10), at(1, 10, 1), 30,
         {{at(21, 10), 4}, {at(23, 10), 2}, {at(0, 0, 1), 2}}},
        {"23:50 to 00:50, 15 minutes", at(23, 50), at(0, 50, 1), 15, {{at(23, 50), 1}, {at(0, 0, 1), 3}}},
        {"shorter than one interval", at(10, 10), at(10, 35), 30, {}},
        {"start equal to end", at(10, 0), at(10, 0), 30, {}},
        {"end before start", at(10, 0), at(9, 0), 30, {}},
    };
    for (const PieceCase& c : cases) {
        // Makes a failing comparison name the case it belongs to.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planProfilePieces(c.start, c.end, c.interval), c.pieces);
    }
}

TEST(ProfilePlan, IntervalCountsAndLengths) {
    // The interval code maps 0 to 60, 1 to 30 and 2 to 15 minutes; an unlisted code, such as 7,
    // also gives 30.
    EXPECT_EQ(profileIntervalMinutes(0), 60);
    EXPECT_EQ(profileIntervalMinutes(1), 30);
    EXPECT_EQ(profileIntervalMinutes(2), 15);
    EXPECT_EQ(profileIntervalMinutes(7), 30);
    // A month of 30-minute intervals, and the store's limit.
    EXPECT_EQ(profileIntervalCount(at(0, 0), at(0, 0, 31), 30), 1488);
    // 18,001 steps of 15 minutes count as exactly 18,001 intervals; the page test below shows the
    // store's limit in the message it puts up for a longer period.
    EXPECT_EQ(profileIntervalCount(at(0, 0), at(0, 0) + 18'001 * 15, 15), 18'001);
}

TEST(ProfilePlan, DateTimesAreRoundedToTheMillisecondBeforeTheirMinutes) {
    // 10:30 as a sum of day fractions lands a hair below 10:30.
    const DateTime almost = 45366.0 + 10.0 / 24.0 + 30.0 / 1440.0 - 1e-11;
    // The sum lies about 1e-11 of a day below 10:30, well under a millisecond, so rounding to the
    // millisecond first makes it count as 10:30 and not as 10:29.
    EXPECT_EQ(civilMinutes(almost), at(10, 30));
    // The text joins the start and end times as HH:MM-HH:MM, and an end at the next midnight reads
    // 00:00.
    EXPECT_EQ(profileTimeText(almost - 30.0 / 1440.0, almost).toStdString(), "10:00-10:30");
    EXPECT_EQ(profileTimeText(fromCivilMinutes(at(23, 30)), fromCivilMinutes(at(0, 0, 1))).toStdString(),
              "23:30-00:00");
    EXPECT_EQ(civilMinutes(fromCivilMinutes(at(23, 59))), at(23, 59));
    // A non-finite day value gives minute 0.
    EXPECT_EQ(civilMinutes(std::numeric_limits<double>::infinity()), 0);
}

TEST(ProfilePlan, RepeatedHourDayAndStatusTexts) {
    // The repeated-hour day is the last Sunday of October of the given year.
    EXPECT_EQ(visual::dateText(lastSundayOfOctober(2021)).toStdString(), "31.10.2021");
    EXPECT_EQ(visual::dateText(lastSundayOfOctober(2024)).toStdString(), "27.10.2024");
    // The number of records saved for the repeated hour selects their length: 1 gives 60 minutes,
    // 2 gives 30 and 4 gives 15; 3 fits no interval and gives no value.
    EXPECT_EQ(repeatedHourMinutes(1), 60);
    EXPECT_EQ(repeatedHourMinutes(2), 30);
    EXPECT_EQ(repeatedHourMinutes(4), 15);
    EXPECT_EQ(repeatedHourMinutes(3), std::nullopt);
    EXPECT_EQ(profileStatusText(0).toStdString(), "Достоверно");
    EXPECT_EQ(profileStatusText(2).toStdString(), "Данных нет, и не будет");
    // Codes 0 and 2 have their own texts, and an unlisted code such as 9 falls to the "unreliable"
    // text.
    EXPECT_EQ(profileStatusText(9).toStdString(), "Данные недостоверны");
}

class EnergyGraph : public testing::HostedPlugin {
protected:
    // Interval code 1 gives 30-minute intervals, so a day holds 48 records.
    void openGraph(uint8_t interval = 1) {
        connectMeter({.interval = interval});
        ASSERT_TRUE(open("Графики энергии"));
    }
    void setPeriod(QDateTime from, QDateTime to) {
        // Item 1 of the view group selects a free period, whose start and end dates and times sit
        // in four separate pickers.
        control<visual::RadioGroup>("RadioGroup13")->setItemIndex(1);
        control<visual::FullDateEdit>("DateTimePicker4")->setDate(from.date());
        control<visual::TimeEdit>("DateTimePicker3")->setTime(from.time());
        control<visual::FullDateEdit>("DateTimePicker6")->setDate(to.date());
        control<visual::TimeEdit>("DateTimePicker5")->setTime(to.time());
    }
    void setDay(QDate day) {
        auto* view = control<visual::RadioGroup>("RadioGroup13");
        view->setItemIndex(0);
        // The button is clicked as well as selected, so anything connected to its click runs too.
        view->buttons()->button(0)->click();
        control<visual::FullDateEdit>("DateTimePicker8")->setDate(day);
    }
    // Button57 starts the read and stays disabled while it runs, so its state tells whether a read
    // is in progress.
    bool reading() { return !control<QPushButton>("Button57")->isEnabled(); }
    // Runs the event loop until the read has ended.
    void finishRead() {
        QElapsedTimer waited;
        waited.start();
        while (reading() && waited.elapsed() < 10'000) QCoreApplication::processEvents();
        ASSERT_FALSE(reading());
    }
    std::vector<std::string> pieceCalls() {
        std::vector<std::string> pieces;
        for (const std::string& call : calls()) {
            // Keeps only the fake's _GetPeriodEnergy calls and drops the 17 characters of the name
            // and its space, leaving "HH:MM count".
            if (call.rfind("_GetPeriodEnergy", 0) == 0) pieces.push_back(call.substr(17));
        }
        return pieces;
    }
    // The chart publishes its bar points through the dynamic property "bars".
    QList<QPointF> bars() { return control<QChartView>("Chart1")->property("bars").value<QList<QPointF>>(); }
};

TEST_F(EnergyGraph, DayViewReadsTheDayInPiecesAndShowsEveryRecord) {
    openGraph();
    setDay(QDate(2024, 3, 14));
    click("Button57");
    EXPECT_TRUE(reading());  // the pieces come from the event loop
    finishRead();

    const std::vector<std::string> pieces = pieceCalls();
    // 48 half-hour intervals in pieces of four give 12 calls, starting at 00:00 and ending with
    // the piece from 22:00.
    ASSERT_EQ(pieces.size(), 12u);
    EXPECT_EQ(pieces.front(), "00:00 4");
    EXPECT_EQ(pieces.back(), "22:00 4");
    // The meter's date and time are read before any piece.
    EXPECT_EQ(calls().front(), "_ReadDateTime 3");
    EXPECT_EQ(plugin_.store().ProfileCount, 48);
    EXPECT_EQ(std::string(plugin_.meter().FactoryNumber), "01234567");

    // Each row is the date, the interval, the energy and the status, joined by '|'.
    const std::vector<std::string> shown = rows("ListView3");
    ASSERT_EQ(shown.size(), 48u);
    EXPECT_EQ(shown[0], "14.03.2024|00:00-00:30|0|Достоверно");
    EXPECT_EQ(shown[3], "14.03.2024|01:30-02:00|0.03|Достоверно");
    EXPECT_EQ(shown[4], "14.03.2024|02:00-02:30|0|Данные недостоверны");
    EXPECT_EQ(shown[47], "14.03.2024|23:30-00:00|0.47|Достоверно");
    // The day view stands a bar at the time of day its interval ends.
    const QList<QPointF> points = bars();
    ASSERT_EQ(points.size(), 48);
    // The first interval ends at 00:30, which is 0.5 / 24 of a day; the last ends at midnight,
    // which is x 0 rather than a full day.
    EXPECT_EQ(points[0].x(), chartX(0.5 / 24.0));
    EXPECT_EQ(points[47].x(), chartX(0.0));
    EXPECT_EQ(points[47].y(), 0.47);
    EXPECT_EQ(progress_, 100);
    EXPECT_TRUE(testing::shownMessages().empty());
}

TEST_F(EnergyGraph, CancelStopsAfterThePieceBeingShownAndASecondStartWaits) {
    openGraph();
    setDay(QDate(2024, 3, 14));
    click("Button57");
    // Two pieces, then "Отмена" and a new "Считать" while the read still runs.
    while (pieceCalls().size() < 2) QCoreApplication::processEvents();
    click("Button58");
    EXPECT_TRUE(reading());  // it ends on the next turn, not at once
    click("Button57");
    click("Button59");
    finishRead();
    // Only the two pieces already issued ran, and the extra Button57 click during the read started
    // nothing new.
    EXPECT_EQ(pieceCalls().size(), 2u);
    // Two pieces of four intervals give eight records.
    EXPECT_EQ(plugin_.store().ProfileCount, 8);
    EXPECT_EQ(rows("ListView3").size(), 8u);  // "Очистить" was refused during the read
    EXPECT_EQ(progress_, 0);                   // a stopped read leaves no bar part-way

    // A new read starts afresh.
    resetCalls();
    click("Button57");
    finishRead();
    EXPECT_EQ(pieceCalls().size(), 12u);
    EXPECT_EQ(plugin_.store().ProfileCount, 48);
}

// State shared between the test and the energy hook through its context pointer.
struct DisconnectDuringPiece {
    VisualNr* plugin;
    bool operationRunning = false;
    int pieces = 0;
};

// Runs inside each _GetPeriodEnergy call; on the third call it notes whether the plug-in reports
// an operation in progress and then disconnects while that call is still on the stack.
void disconnectInsidePiece(void* context) {
    auto* state = static_cast<DisconnectDuringPiece*>(context);
    if (++state->pieces != 3) return;
    state->operationRunning = VisualNr::operationRunning();
    state->plugin->disconnectVisualDll();
}

TEST_F(EnergyGraph, ADisconnectDuringAPieceEndsTheReadOnceThePieceIsDone) {
    openGraph();
    setDay(QDate(2024, 3, 14));
    DisconnectDuringPiece state{&plugin_};
    // Installs the hook with its context before the read starts; the line after the read removes
    // it, so no later call touches the local state.
    fake(fake_meter::kEnergyHook)(disconnectInsidePiece, &state);
    click("Button57");
    finishRead();
    fake(fake_meter::kEnergyHook)(nullptr, nullptr);
    // The piece on the stack counted as an operation (the library is then
    // kept mapped); the read ended after it.
    EXPECT_TRUE(state.operationRunning);
    EXPECT_EQ(pieceCalls().size(), 3u);
    // Three completed pieces of four intervals give twelve records.
    EXPECT_EQ(plugin_.store().ProfileCount, 12);
    // A new binding drops the form with its page.
    ASSERT_EQ(plugin_.setNameDeviceDll(device_.c_str(), device_.c_str()), kResultOk);
    EXPECT_EQ(plugin_.form(), nullptr);
}

TEST_F(EnergyGraph, ADisconnectBetweenPiecesEndsTheReadAtOnce) {
    openGraph();
    setDay(QDate(2024, 3, 14));
    click("Button57");
    while (pieceCalls().size() < 1) QCoreApplication::processEvents();
    plugin_.disconnectVisualDll();
    // With no piece on the stack, the disconnect ends the read at once, before any further
    // event-loop turn.
    EXPECT_FALSE(reading());
    // Twenty more turns of the event loop show that no further piece gets issued.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(pieceCalls().size(), 1u);
}

TEST_F(EnergyGraph, PeriodsThatReadNothingOrTooMuchAreRefusedBeforeAnyPiece) {
    openGraph(2);  // 15 minutes
    const QDateTime from(QDate(2024, 3, 1), QTime(10, 10));

    // A period whose start equals its end is refused with a message and no read.
    setPeriod(from, from);
    click("Button57");
    EXPECT_EQ(testing::shownTexts(), std::vector<std::string>{"Интервал времени задан неверно!"});

    // 18,002 quarter hours do not fit into the store.
    testing::shownMessages().clear();
    setPeriod(from.addDays(-200), from);
    click("Button57");
    ASSERT_EQ(testing::shownMessages().size(), 1u);
    // The refusal message names the store's limit.
    EXPECT_NE(testing::shownMessages()[0].text.find("18001"), std::string::npos);
    EXPECT_FALSE(reading());

    // Shorter than one interval: no piece, yet the read is done.
    testing::shownMessages().clear();
    // Ten minutes is less than one 15-minute interval, so the read completes without issuing a
    // piece and without a message.
    setPeriod(from, from.addSecs(10 * 60));
    click("Button57");
    finishRead();
    EXPECT_TRUE(pieceCalls().empty());
    EXPECT_TRUE(testing::shownMessages().empty());
    EXPECT_EQ(progress_, 100);
}

TEST_F(EnergyGraph, AFailedPieceEndsTheReadWithTheRecordsBeforeIt) {
    openGraph();
    setPeriod(QDateTime(QDate(2024, 3, 14), QTime(21, 10)), QDateTime(QDate(2024, 3, 15), QTime(1, 10)));
    click("Button57");
    while (pieceCalls().size() < 1) QCoreApplication::processEvents();
    // The first piece has already gone out when the export is made to fail, so the second piece is
    // the one that fails.
    failExport("_GetPeriodEnergy");
    finishRead();
    EXPECT_EQ(pieceCalls(), (std::vector<std::string>{"21:10 4", "23:10 2"}));
    // Only the four records of the first piece are kept.
    EXPECT_EQ(plugin_.store().ProfileCount, 4);
    EXPECT_EQ(testing::shownTexts(), std::vector<std::string>{"Ошибка!"});
    EXPECT_EQ(progress_, 0);  // no bar left part-way under the error
}

TEST_F(EnergyGraph, RepeatedHourRowsFollowTheListAndCountThreeIsAnError) {
    openGraph();
    // Button69 reads the repeated hour; with the fake's default count it gives two 30-minute rows.
    click("Button69");
    EXPECT_EQ(rows("ListView3"),
              (std::vector<std::string>{"27.10.2024|02:00-02:30|1.5|Достоверно",
                                        "27.10.2024|02:30-03:00|2.5|Данные недостоверны"}));
    // A saved count of 3 fits no interval length, so the read shows an error and the earlier rows
    // stay in the list.
    fake(fake_meter::kEnergySavedCount)(3);
    click("Button69");
    EXPECT_EQ(rows("ListView3").size(), 2u);
    EXPECT_EQ(testing::shownTexts(), std::vector<std::string>{"Ошибка чтения."});
}

}  // namespace
}  // namespace varkell::nr_visual
