// End to end on the data pages: the real plug-in, device library, protocol
// library and channel plug-in against the simulated household NR210. Every
// value a page lists is the one the simulated meter holds.

#include <QButtonGroup>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QXYSeries>

#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/radio_group.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

using namespace std::chrono;
using sim::household::HalfHours;

constexpr int kTariffs = 4;
const sys_days kToday = floor<days>(HouseholdSession::kClock);
const year_month kThisMonth{year{2026}, March};

// "hh:mm - hh:mm" of a maximum's half-hour.
std::string maximumTime(int halfHour) {
    const int from = halfHour * 30;
    const int to = from + 30;
    return twoDigits(from / 60) + ":" + twoDigits(from % 60) + " - " + twoDigits(to / 60 % 24) + ":" +
           twoDigits(to % 60);
}

// A power maximum of a half-hour energy (hundredths of a kWh).
std::string maximumPower(uint32_t energy) { return shown(energy / 100.0 * 2.0); }

// The registers of the four tariffs and their sum as a list row.
template <typename Table>
std::string registerRow(const std::string& date, const Table& table, int column) {
    std::string row = date;
    for (std::size_t t = 1; t <= kTariffs; ++t) row += "|" + shownRegister(table[t][static_cast<std::size_t>(column)]);
    return row + "|" + shownRegister(table[0][static_cast<std::size_t>(column)]);
}

class HouseholdDataPages : public HouseholdSession {};

TEST_F(HouseholdDataPages, MonthMaximaOfEveryTariffAndMonthFillTheListAndTheChart) {
    // Tariff 4 was not used in February: the meter answers zeros for it.
    ASSERT_NO_FATAL_FAILURE(connect([](sim::Nr210State& s) { s.monthlyMaxima.erase({1, 3}); }));
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Максимумы за месяцы"));

    // One month, every tariff.
    choose("ComboBox21", 0);
    ASSERT_TRUE(click("Button60"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    std::vector<std::string> february;
    for (uint8_t q = 1; q <= 3; ++q) {
        const auto& maximum = state.monthlyMaxima.at({1, static_cast<uint8_t>(q - 1)});
        february.push_back(shownDate(sys_days{(kThisMonth - months{1}) / maximum.day}) + "|" +
                           maximumTime(maximum.halfHour) + "|" + std::to_string(q) + "|" +
                           maximumPower(maximum.energy));
    }
    february.push_back("01.02.2026|00:00 - 00:30|4|0");
    EXPECT_EQ(rows("ListView8"), february);
    EXPECT_EQ(host_.progress, 100);

    // Thirteen months of four tariffs, with a bar per month in each tariff's series.
    ASSERT_TRUE(click("Button61"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::vector<std::string> all = rows("ListView8");
    ASSERT_EQ(all.size(), 13u * kTariffs);
    for (uint8_t m = 1; m <= 13; ++m) {
        for (uint8_t q = 1; q <= kTariffs; ++q) {
            const std::size_t row = (m - 1u) * kTariffs + (q - 1u);
            if (m == 1 && q == 4) {
                EXPECT_EQ(all[row], "01.02.2026|00:00 - 00:30|4|0");
                continue;
            }
            const auto& maximum = state.monthlyMaxima.at({m, static_cast<uint8_t>(q - 1)});
            const year_month month = kThisMonth - months{m};
            EXPECT_EQ(all[row], shownDate(sys_days{month / maximum.day}) + "|" + maximumTime(maximum.halfHour) + "|" +
                                    std::to_string(q) + "|" + maximumPower(maximum.energy))
                << row;
        }
    }
    auto* chart = control<QChartView>("Chart3");
    ASSERT_NE(chart, nullptr);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(visual::chartBars(chart, n).size(), n < kTariffs ? 13 : 0) << n;
    // The first bar of tariff 1 stands at the end of February at its maximum.
    const auto& first = state.monthlyMaxima.at({1, 0});
    EXPECT_DOUBLE_EQ(visual::chartBars(chart, 0).at(0).y(), first.energy / 100.0 * 2.0);
    EXPECT_EQ(host_.progress, 100);
}

TEST_F(HouseholdDataPages, YesterdaysMaximaListEveryTariffAndOneChosen) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    const sys_days yesterday = kToday - days{1};
    ASSERT_TRUE(open("Максимумы за прошедшие сутки"));

    choose("ComboBox26", 0);  // "Все"
    ASSERT_TRUE(click("Button123"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    std::vector<std::string> expected;
    for (uint8_t q = 1; q <= kTariffs; ++q) {
        const auto found = state.dailyMaxima.find(static_cast<uint8_t>(q - 1));
        // A Tuesday has no weekend tariff: the meter answers zeros for tariff 4.
        const sim::Nr210State::DailyMaximum maximum =
            found != state.dailyMaxima.end() ? found->second : sim::Nr210State::DailyMaximum{};
        EXPECT_EQ(found != state.dailyMaxima.end(), q < 4) << int(q);
        expected.push_back(shownDate(yesterday) + "|" + maximumTime(maximum.halfHour) + "|" + std::to_string(q) + "|" +
                           maximumPower(maximum.energy));
    }
    EXPECT_EQ(rows("ListView9"), expected);

    choose("ComboBox26", 2);
    ASSERT_TRUE(click("Button123"));
    const auto& second = state.dailyMaxima.at(1);
    const int minute = second.halfHour * 30;
    EXPECT_EQ(rows("ListView9"),
              std::vector<std::string>{shownDate(yesterday) + " " + std::to_string(minute / 60) + ":" +
                                       std::to_string(minute % 60) + "|" + maximumTime(second.halfHour) + "|2|" +
                                       maximumPower(second.energy)});
    EXPECT_TRUE(errors().empty());
}

TEST_F(HouseholdDataPages, DailyAndMonthEndRegistersAreTheMetersOwn) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();

    ASSERT_TRUE(open("Суточные значения энергии"));
    ASSERT_TRUE(click("Button42"));  // "Считать всё"
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::vector<std::string> days45 = rows("ListView7");
    ASSERT_EQ(days45.size(), 45u);
    for (int d = 1; d <= 45; ++d) {
        EXPECT_EQ(days45[d - 1u], registerRow(shownDate(kToday - days{d}), state.dayRegisters, d)) << d;
    }
    EXPECT_EQ(host_.progress, 100);

    // A period: from the fifth day back to the second, newest first.
    choose("ComboBox17", 4);
    choose("ComboBox18", 1);
    ASSERT_TRUE(click("Button46"));
    std::vector<std::string> period;
    for (int d = 2; d <= 5; ++d) period.push_back(registerRow(shownDate(kToday - days{d}), state.dayRegisters, d));
    EXPECT_EQ(rows("ListView7"), period);

    ASSERT_TRUE(open("Энергия за месяц"));
    ASSERT_TRUE(click("Button28"));  // "Считать всё"
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::vector<std::string> months13 = rows("ListView2");
    ASSERT_EQ(months13.size(), 13u);
    for (int p = 1; p <= 13; ++p) {
        const sys_days monthEnd = sys_days{(kThisMonth - months{p - 1}) / 1} - days{1};
        EXPECT_EQ(months13[p - 1u], registerRow(shownDate(monthEnd), state.monthRegisters, p)) << p;
    }

    // The current register of a tariff.
    ASSERT_TRUE(open("Текущее значение энергии"));
    ASSERT_TRUE(click("Button9"));
    EXPECT_EQ(control<QLabel>("Label15")->text().toStdString(), shownRegister(state.monthRegisters[3][0]));
    ASSERT_TRUE(click("Button13"));
    EXPECT_EQ(control<QLabel>("Label29")->text().toStdString(), shownRegister(state.monthRegisters[0][0]));
}

TEST_F(HouseholdDataPages, PowerIsTheLoadOfTheMoment) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Мгновенная мощность"));
    ASSERT_TRUE(click("Button32"));
    ASSERT_TRUE(click("Button31"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(control<QLineEdit>("Edit4")->text().toStdString(), shown(state.instantPower / 100.0));
    // Twice the energy of the last finished half-hour, which the profile holds too.
    const uint32_t lastHalfHour = state.profile.rbegin()->second;
    EXPECT_EQ(state.halfHourEnergy, lastHalfHour);
    EXPECT_EQ(control<QLineEdit>("Edit15")->text().toStdString(), shown(lastHalfHour / 100.0 * 2.0));
    EXPECT_GT(state.instantPower, 0u);
}

TEST_F(HouseholdDataPages, AFreezeKeepsTheRegistersOfThatMoment) {
    // Stored data are read from model-4 meters.
    ASSERT_NO_FATAL_FAILURE(connect(modelFour));
    ASSERT_TRUE(open("Чтение сохранённых данных"));
    ASSERT_TRUE(click("Button80"));
    const sim::Nr210State frozen = meter();
    EXPECT_GE(frozen.freezes, 1);  // a broadcast, sent once per attempt
    // The meter counts on; the frozen values stay.
    simulator().update([](sim::Nr210State& s) {
        s.clock += hours{1};
        for (auto& tariff : s.monthRegisters) tariff[0] += 1000;
    });

    auto* kinds = control<visual::RadioGroup>("RadioGroup12");
    ASSERT_NE(kinds, nullptr);
    kinds->buttons()->button(3)->click();  // "Показания по тарифу T3"
    ASSERT_TRUE(click("Button76"));
    EXPECT_EQ(control<QLineEdit>("Edit45")->text().toStdString(), shownRegister(frozen.monthRegisters[3][0]));
    EXPECT_EQ(control<QLabel>("Label122")->text().toStdString(), "кВт*ч");
    kinds->buttons()->button(0)->click();  // the moment of the freeze
    ASSERT_TRUE(click("Button76"));
    EXPECT_EQ(control<QLineEdit>("Edit45")->text().toStdString().substr(0, 16), "18.03.2026 10:17");
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
}  // namespace varkell::nr_visual::testing
