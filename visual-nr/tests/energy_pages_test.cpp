// The energy, power, maxima and frozen-data pages against the fake device
// library: the arguments sent, the rows and texts shown, what the meter data
// store keeps, and the reads that must not divide by zero.

#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QXYSeries>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/tests/hosted_plugin.h"

namespace varkell::nr_visual {
namespace {

using Calls = std::vector<std::string>;

class EnergyPages : public testing::HostedPlugin {};

// Button8 asks for tariff 2 and Button13 for the sum, tariff 0, both with period 0. The library
// answers tariff * 100 + period + 0.5, so Label7 shows 200.5 and Label29 shows 0.5.
TEST_F(EnergyPages, CurrentRegistersReadTheirTariffOrTheSum) {
    connectMeter({});
    ASSERT_TRUE(open("Текущее значение энергии"));
    // Nothing read yet: no value, not a "0" that reads as a measurement.
    for (const char* label : {"Label2", "Label7", "Label15", "Label16", "Label33", "Label32", "Label31", "Label30",
                              "Label29"})
        EXPECT_TRUE(control<QLabel>(label)->text().isEmpty()) << label;
    click("Button8");
    click("Button13");
    EXPECT_EQ(calls(), (Calls{"_ReadTarifValue 2 0", "_ReadTarifValue 0 0"}));
    EXPECT_EQ(control<QLabel>("Label7")->text(), QStringLiteral("200.5"));
    EXPECT_EQ(control<QLabel>("Label29")->text(), QStringLiteral("0.5"));
    // A progress of 100 is what marks the read as finished.
    EXPECT_EQ(progress_, 100);
}

TEST_F(EnergyPages, DailyValuesReadEveryTariffThenTheSumAndKeepTheDayTable) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Суточные значения энергии"));
    // Index 1 of the day list is sent as day 2. Each of tariffs 1..4 is read, and then the sum
    // (tariff 0).
    control<QComboBox>("ComboBox16")->setCurrentIndex(1);
    click("Button40");
    EXPECT_EQ(calls(), (Calls{"_ReadTarifValueOfDay 1 2", "_ReadTarifValueOfDay 2 2", "_ReadTarifValueOfDay 3 2",
                              "_ReadTarifValueOfDay 4 2", "_ReadTarifValueOfDay 0 2"}));
    // The day values are tariff * 1000 + day + 0.25: 1002.25 up to 4002.25, with 2.25 for the sum.
    // Two days back from the clock (15.03.2024 12:00) gives the date 13.03.2024.
    EXPECT_EQ(rows("ListView7"), (Calls{"13.03.2024|1002.25|2002.25|3002.25|4002.25|2.25"}));

    resetCalls();
    click("Button42");
    // Button42 reads all 45 days with five registers each, so 225 calls.
    EXPECT_EQ(calls().size(), 45u * 5u);
    const Calls all = rows("ListView7");
    ASSERT_EQ(all.size(), 45u);
    // The last row is day 45: 1*1000 + 45 + 0.25 = 1045.25, and 45366 - 45 = 45321 is 30.01.2024.
    EXPECT_EQ(all[44], "30.01.2024|1045.25|2045.25|3045.25|4045.25|45.25");
    // The day table: the date, then tariffs 1..4 (the sum is not kept).
    const TMeterDevice& store = plugin_.store();
    // Row 0 is one day back, so its date serial is 45365 (14.03.2024). Column 4 holds tariff 4,
    // and column 5 stays 0 because the sum is not kept there.
    EXPECT_EQ(store.Days[0][0], 45365.0);
    EXPECT_EQ(store.Days[44][4], 4045.25);
    EXPECT_EQ(store.Days[44][5], 0.0);
    // The reports' copy: dates beside the rows.
    ASSERT_EQ(plugin_.energyLists().Days.size(), 45u);
    EXPECT_EQ(plugin_.energyLists().Days[44].Date, 45321.0);
    // The reports' copy holds five values per day, the four tariffs and the sum, while the store
    // has only four tariff columns.
    EXPECT_EQ(plugin_.energyLists().Days[44].Values.size(), 5u);
    EXPECT_EQ(progress_, 100);
}

TEST_F(EnergyPages, OneTariffListsHaveNoSumAndReversedPeriodsReadNothing) {
    connectMeter({.tariffs = 1});
    ASSERT_TRUE(open("Суточные значения энергии"));
    // "с" newer than "по": nothing read, the read still ends.
    control<QComboBox>("ComboBox17")->setCurrentIndex(0);
    control<QComboBox>("ComboBox18")->setCurrentIndex(3);
    click("Button46");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(progress_, 100);

    // This period spans two days, so there are two calls. With one tariff only tariff 1 is read,
    // with no sum call and no sum cell in the row.
    control<QComboBox>("ComboBox17")->setCurrentIndex(2);
    control<QComboBox>("ComboBox18")->setCurrentIndex(1);
    click("Button46");
    EXPECT_EQ(calls(), (Calls{"_ReadTarifValueOfDay 1 2", "_ReadTarifValueOfDay 1 3"}));
    // 1*1000 + 2 + 0.25 = 1002.25 and 1*1000 + 3 + 0.25 = 1003.25.
    EXPECT_EQ(rows("ListView7"), (Calls{"13.03.2024|1002.25", "12.03.2024|1003.25"}));
}

TEST_F(EnergyPages, AMeterWithoutTariffsReadsRowsWithoutValues) {
    connectMeter({.tariffs = 0});
    ASSERT_TRUE(open("Энергия за месяц"));
    // With no tariffs the device is never asked, but the list still gets its 13 month rows.
    click("Button28");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(rows("ListView2").size(), 13u);
    EXPECT_EQ(progress_, 100);
}

TEST_F(EnergyPages, MonthEndValuesNameTheMonthsBack) {
    connectMeter({.tariffs = 2});
    ASSERT_TRUE(open("Энергия за месяц"));
    // Index 1 is sent as period 2. Tariffs 1 and 2 give 102.5 and 202.5, and the sum gives 2.5.
    control<QComboBox>("ComboBox3")->setCurrentIndex(1);
    click("Button27");
    EXPECT_EQ(calls(), (Calls{"_ReadTarifValue 1 2", "_ReadTarifValue 2 2", "_ReadTarifValue 0 2"}));
    EXPECT_EQ(rows("ListView2"), (Calls{"31.01.2024|102.5|202.5|2.5"}));
    EXPECT_EQ(plugin_.energyLists().Months.size(), 1u);

    // A failed read ends the handler; its row keeps what came before.
    resetCalls();
    // From now on every _ReadTarifValue fails. Button28 stops after its first call and leaves the
    // cells of its row empty. The error text shown comes from _GetErrorDescription.
    failExport("_ReadTarifValue");
    click("Button28");
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(rows("ListView2"), (Calls{"29.02.2024|||"}));
    EXPECT_EQ(testing::shownTexts(), Calls{"Ошибка!"});
}

TEST_F(EnergyPages, PowerValuesAndTheirStoreCells) {
    connectMeter({.core = 1, .model = 1, .tariffs = 4});
    ASSERT_TRUE(open("Мгновенная мощность"));
    click("Button31");
    click("Button32");
    EXPECT_EQ(control<QLineEdit>("Edit15")->text(), QStringLiteral("6.5"));  // twice the half-hour energy
    EXPECT_EQ(control<QLineEdit>("Edit4")->text(), QStringLiteral("1.5"));
    // Powers[0] holds the instant power 1.5. Powers[2] holds the half-hour energy 3.25 as read,
    // not the doubled 6.5 the edit shows.
    EXPECT_EQ(plugin_.store().Powers[0], 1.5);
    EXPECT_EQ(plugin_.store().Powers[2], 3.25);
    failExport("_ReadMPower");
    click("Button32");
    // When the read fails the edit is cleared rather than left showing the old 1.5.
    EXPECT_TRUE(control<QLineEdit>("Edit4")->text().isEmpty());
}

TEST_F(EnergyPages, MonthlyMaximaFillTheListAndOneSeriesPerTariff) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Максимумы за месяцы"));
    // 13 months times 4 tariffs gives 52 rows, read from months back 1 with tariff 1 through to 13
    // with tariff 4.
    click("Button61");
    const Calls shown = rows("ListView8");
    ASSERT_EQ(shown.size(), 52u);
    EXPECT_EQ(calls().front(), "_ReadMaxPowerValue 1 1");
    EXPECT_EQ(calls().back(), "_ReadMaxPowerValue 13 4");
    // Months back 1 with tariff 2: 45366.5 - 31 + 2 - 2.5/24 falls on 15.02.2024 at 09:30, and its
    // value is 1*10 + 2 = 12.
    EXPECT_EQ(shown[1], "15.02.2024|09:30 - 10:00|2|12");
    auto* chart3 = control<QChartView>("Chart3");
    // Chart3 has eight series. Only the first four, one per tariff in use, get the 13 monthly
    // bars.
    for (int n = 0; n < 8; ++n) EXPECT_EQ(chartBars(chart3, n).size(), n < 4 ? 13 : 0) << n;

    // Button63 empties the list and every series' bars.
    click("Button63");
    EXPECT_TRUE(rows("ListView8").empty());
    for (int n = 0; n < 8; ++n) EXPECT_TRUE(chartBars(chart3, n).isEmpty()) << n;
    EXPECT_EQ(chartSeries(chart3, 3)->count(), 1);  // the zero points of the tariffs in use
    EXPECT_EQ(chartSeries(chart3, 4)->count(), 0);
}

TEST_F(EnergyPages, PreviousDayMaximaOfOneTariffOrOfAll) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Максимумы за прошедшие сутки"));
    // Index 2 selects tariff 2: 45365 + 11.5/24 gives 14.03.2024 11:30 and 2 * 1.25 = 2.5. Index 0
    // then reads all four tariffs, one row each.
    control<QComboBox>("ComboBox26")->setCurrentIndex(2);
    click("Button123");
    EXPECT_EQ(rows("ListView9"), (Calls{"14.03.2024 11:30|11:30 - 12:00|2|2.5"}));
    control<QComboBox>("ComboBox26")->setCurrentIndex(0);
    click("Button123");
    const Calls all = rows("ListView9");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], "14.03.2024|10:30 - 11:00|1|1.25");
}

TEST_F(EnergyPages, FrozenDataShowsTheKindTheMeterAnswered) {
    // There are 11 kinds, items 0..10. Item 3 answers 3.5 with an energy unit, and item 9 answers
    // with a power unit.
    connectMeter({.tariffs = 4}, 3);
    ASSERT_TRUE(open("Чтение сохранённых данных"));
    auto* kinds = control<visual::RadioGroup>("RadioGroup12");
    ASSERT_EQ(kinds->count(), 11);
    kinds->setItemIndex(3);
    click("Button76");
    EXPECT_EQ(control<QLineEdit>("Edit45")->text(), QStringLiteral("3.5"));
    EXPECT_EQ(control<QLabel>("Label122")->text(), QStringLiteral("кВт*ч"));
    kinds->setItemIndex(9);
    click("Button76");
    EXPECT_EQ(control<QLabel>("Label122")->text(), QStringLiteral("кВт"));
    // Item 0 is the moment of the freeze: 45352 + 1/24 is 01.03.2024 01:00:00, shown with no unit.
    kinds->setItemIndex(0);
    click("Button76");
    EXPECT_EQ(control<QLineEdit>("Edit45")->text(), QStringLiteral("01.03.2024 01:00:00"));
    EXPECT_TRUE(control<QLabel>("Label122")->text().isEmpty());
    click("Button80");
    EXPECT_EQ(calls().back(), "_FixData");
}

}  // namespace
}  // namespace varkell::nr_visual
