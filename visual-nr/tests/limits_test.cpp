// Limits and the load relay: the kinds and values sent for the states of the
// boxes and edits, the empty edit a failed read leaves (which no write may
// send), the relay modes and the load configuration.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/limit_plan.h"
#include "visual-nr/tests/hosted_plugin.h"

namespace varkell::nr_visual {
namespace {

using Calls = std::vector<std::string>;

// One planning row: the box and edit state, the (kind, value) writes expected in order, and
// whether a refusal is expected.
struct WriteCase {
    const char* name;
    LimitBoxState state;
    std::vector<LimitWrite> writes;
    bool refused;
};

// In the cases, the first box and text give kind 2 and the second give kind 1. Both ticked with
// equal values collapse into a single kind 3 write, and kind 1 goes before kind 2. Every refused
// case expects an empty write list, so a plan is never partly sent.
TEST(LimitPlan, KindsAndValuesForTheBoxesAndEdits) {
    const std::vector<WriteCase> cases = {
        {"both, different", {true, "40", true, "100"}, {{1, 100.0}, {2, 40.0}}, false},
        {"both, equal", {true, "100", true, "100"}, {{3, 100.0}}, false},
        {"current only", {true, "40", false, "100"}, {{2, 40.0}}, false},
        {"initial only, clearing", {false, "0", true, "-1"}, {{1, -1.0}}, false},
        {"neither", {false, "40", false, "100"}, {}, false},
        {"decimal comma", {true, "12,5", false, ""}, {{2, 12.5}}, false},
        {"an unticked empty edit does not matter", {true, "5", false, ""}, {{2, 5.0}}, false},
        {"ticked and empty (a failed read)", {true, "", true, "100"}, {}, true},
        {"a minus sign alone", {false, "", true, "-"}, {}, true},
        {"a minus sign between digits", {true, "1-2", false, "0"}, {}, true},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The range allows up to 1e9, so no case here is refused for size.
        const LimitWritePlan plan = planLimitWrites(c.state, {1e9, "Лимит энергии"});
        EXPECT_EQ(plan.writes, c.writes);
        EXPECT_EQ(plan.refusal.has_value(), c.refused);
    }
    // Reads use the kinds of the ticked boxes without the combined kind 3: both boxes read 1 then
    // 2, the first box alone reads 2, and no box reads nothing.
    EXPECT_EQ(limitReadKinds(true, true), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(limitReadKinds(true, false), (std::vector<uint8_t>{2}));
    EXPECT_TRUE(limitReadKinds(false, false).empty());
}

// Each step of the decimal exponent divides the largest limit by ten. For example, energy goes
// from 99999999 at exponent 0 to 99999.999 at exponent 3.
TEST(LimitPlan, TheRangeIsWhatTheMeterKeepsInItsUnit) {
    struct RangeCase {
        uint8_t exponent;
        double energy, power;
    };
    const RangeCase cases[] = {
        {0, 99'999'999.0, 16'711'679.0},
        {1, 9'999'999.9, 1'671'167.9},
        {2, 999'999.99, 167'116.79},
        {3, 99'999.999, 16'711.679},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(int(c.exponent));
        MeterDescriptionNr meter{};
        meter.Config.DecimalExponent = c.exponent;
        EXPECT_DOUBLE_EQ(energyLimitRange(meter).largest, c.energy);
        EXPECT_DOUBLE_EQ(powerLimitRange(meter).largest, c.power);
    }
    const LimitRange range{999'999.99, "Лимит энергии"};
    EXPECT_EQ(limitValue("999999.99", range).value, 999'999.99);
    EXPECT_EQ(limitValue("-1", range).value, -1.0);  // clears the limit
    // 1000000 is above 999999.99, so it yields no value. The refusal states the range, with the
    // largest limit written using the locale's decimal separator.
    EXPECT_FALSE(limitValue("1000000", range).value);
    EXPECT_EQ(limitValue("1000000", range).refusal.toStdString(),
              "Лимит энергии должен быть задан в интервале от 0 до " +
                  QString::number(999'999.99, 'g', 15).replace('.', QLocale().decimalPoint()).toStdString());
    // One out-of-range edit refuses the whole plan, even though the other edit, "1", is valid.
    const LimitWritePlan plan = planLimitWrites({true, "1", true, "1000000"}, range);
    EXPECT_TRUE(plan.writes.empty());
    EXPECT_TRUE(plan.refusal.has_value());
}

// A limit edit holds a number as a user writes it: a sign (a negative limit
// clears the limit), either separator, the whole digits of the largest limit
// and no more decimals than the meter keeps.
TEST(LimitPlan, TheLimitEditTakesTheDigitsAndDecimalsTheMeterKeeps) {
    struct ShapeCase {
        int decimals;
        const char* text;
        bool held;
    };
    // With two decimals, both separators and a leading minus are held. Three decimals, a seventh
    // whole digit, a second separator, an inner minus and an exponent are not. Three decimals
    // allow five whole digits; zero decimals allow eight whole digits and no separator.
    const ShapeCase cases[] = {
        {2, "999999,99", true}, {2, "999999.99", true}, {2, "-1", true},        {2, "1,005", false},
        {2, "1000000", false},  {2, "1,2.3", false},    {2, "1-2", false},      {2, "1e5", false},
        {3, "99999,999", true}, {3, "100000", false},   {0, "99999999", true},  {0, "1,5", false},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.decimals) + " " + c.text);
        // A text counts as held when limitShape returns no refusal for it.
        EXPECT_EQ(!limitShape(c.decimals).refusal(QString::fromLatin1(c.text)).has_value(), c.held);
    }
}

class LimitPages : public testing::HostedPlugin {
protected:
    void setEdit(const char* name, const char* text) { control<QLineEdit>(name)->setText(QString::fromUtf8(text)); }
    QString edit(const char* name) { return control<QLineEdit>(name)->text(); }
    // Keeps only the recorded calls that start with _Write, so reads made along the way do not
    // disturb the expected lists.
    Calls writes() {
        Calls sent;
        for (const std::string& call : calls()) {
            if (call.rfind("_Write", 0) == 0) sent.push_back(call);
        }
        return sent;
    }
};

// Ticking CheckBox11 adds the second kind for tariff 3, which appears as index 2 in the calls. The
// first click sends 100 as kind 1 and 40 as kind 2. Once both edits hold 100, the second click
// sends a single kind 3.
TEST_F(LimitPages, EnergyLimitsWriteTheKindsOfTheTickedBoxes) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Лимиты по энергии"));
    // Tariff 3: both boxes, 100 initial and 40 current.
    control<QCheckBox>("CheckBox11")->setChecked(true);
    setEdit("Edit29", "100");
    setEdit("Edit26", "40");
    click("WriteButton18");
    setEdit("Edit26", "100");
    click("WriteButton18");
    EXPECT_EQ(writes(), (Calls{"_WriteLimEn 2 100 1", "_WriteLimEn 2 40 2", "_WriteLimEn 2 100 3"}));
    // The limits read back; an unset one reads -1.
    click("Button85");
    click("Button89");
    EXPECT_EQ(edit("Edit26"), QStringLiteral("100"));
    EXPECT_EQ(edit("Edit29"), QStringLiteral("100"));
    EXPECT_EQ(edit("Edit28"), QStringLiteral("-1"));
}

// With the read export failing, read-all leaves both tariff edits empty. Write-all then names
// tariff 1 in one message and sends nothing. The final calls show Edit28 and Edit27 as tariffs at
// indexes 0 and 1.
TEST_F(LimitPages, AFailedReadLeavesAnEmptyEditThatWriteAllRefuses) {
    connectMeter({.tariffs = 2});
    ASSERT_TRUE(open("Лимиты по энергии"));
    failExport("_ReadLimEn");
    click("Button91");
    EXPECT_TRUE(edit("Edit28").isEmpty());
    EXPECT_TRUE(edit("Edit27").isEmpty());
    testing::shownMessages().clear();
    click("WriteButton33");
    EXPECT_TRUE(writes().empty());
    ASSERT_EQ(testing::shownMessages().size(), 1u);
    EXPECT_EQ(testing::shownMessages()[0].text, "Тариф 1: Не задано значение лимита.");

    // Only tariff 2 empty: still nothing is sent, not even tariff 1.
    setEdit("Edit28", "10");
    click("WriteButton33");
    EXPECT_TRUE(writes().empty());
    setEdit("Edit27", "20");
    click("WriteButton33");
    EXPECT_EQ(writes(), (Calls{"_WriteLimEn 0 10 2", "_WriteLimEn 1 20 2"}));
}

// The typed "5,5" is sent and read back as 5.5. After the failed read empties Edit36, each
// write-all click stops at the first empty edit: tariff 2 first, then tariff 3 once Edit36 holds
// 7. The first "0 5.5" write comes from WriteButton107. The last click sends all three, and 0 is
// accepted.
TEST_F(LimitPages, PowerLimitsEmptyAFailedReadAndCheckEveryEditFirst) {
    connectMeter({.tariffs = 3});
    ASSERT_TRUE(open("Лимиты по мощности"));
    setEdit("Edit35", "5,5");
    click("WriteButton107");
    click("Button68");
    EXPECT_EQ(edit("Edit35"), QStringLiteral("5.5"));
    failExport("_ReadLimPwr");
    click("Button108");
    EXPECT_TRUE(edit("Edit36").isEmpty());
    // Every edit of a tariff in use must hold a value read or typed; the
    // first empty one is named, and nothing is sent.
    testing::shownMessages().clear();
    click("WriteButton127");
    setEdit("Edit36", "7");
    click("WriteButton127");
    EXPECT_EQ(writes(), (Calls{"_WriteLimPwr 0 5.5"}));
    EXPECT_EQ(testing::shownTexts(), (Calls{"Тариф 2: Не задано значение лимита.", "Тариф 3: Не задано значение лимита."}));
    setEdit("Edit37", "0");
    click("WriteButton127");
    EXPECT_EQ(writes(), (Calls{"_WriteLimPwr 0 5.5", "_WriteLimPwr 0 5.5", "_WriteLimPwr 1 7", "_WriteLimPwr 2 0"}));
}

// With CheckBox2 unticked, the read is refused with the only message shown, and the write sends
// nothing. With both boxes ticked, Edit43 is written as kind 1 and Edit21 as kind 2, and the read
// makes one call per kind.
TEST_F(LimitPages, SumLimitNeedsABoxToRead) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Лимиты по сумме энергии"));
    control<QCheckBox>("CheckBox2")->setChecked(false);
    click("Button73");
    click("WriteButton130");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(testing::shownTexts(), Calls{"Для чтения необходимо выбрать только один из видов лимитов"});

    control<QCheckBox>("CheckBox2")->setChecked(true);
    control<QCheckBox>("CheckBox6")->setChecked(true);
    setEdit("Edit21", "40");
    setEdit("Edit43", "100");
    click("WriteButton130");
    click("Button73");
    EXPECT_EQ(calls(), (Calls{"_WriteLimSumEn 100 1", "_WriteLimSumEn 40 2", "_ReadLimSumEn 1", "_ReadLimSumEn 2"}));
    EXPECT_EQ(edit("Edit21"), QStringLiteral("40"));
    EXPECT_EQ(edit("Edit43"), QStringLiteral("100"));
}

// WriteButton86 and WriteButton84 send relay modes 3 and 0, and Label92 then shows on. The reads
// behind Button90 and Button92 fill Label91 and Label92. The load write sends the radio index, the
// box state and 300. 70000 is refused with no call, and the read shows the fake's 120.
TEST_F(LimitPages, RelayModesStatesAndLoadConfiguration) {
    connectMeter({.tariffs = 4});
    ASSERT_TRUE(open("Управление реле"));
    click("WriteButton86");
    click("WriteButton84");
    EXPECT_EQ(calls(), (Calls{"_OnOffNagr 3", "_OnOffNagr 0"}));
    EXPECT_EQ(control<QLabel>("Label92")->text(), QStringLiteral("Включено"));
    click("Button90");
    click("Button92");
    EXPECT_EQ(control<QLabel>("Label91")->text(), QStringLiteral("Включено"));
    EXPECT_EQ(control<QLabel>("Label92")->text(), QStringLiteral("Отключено"));

    resetCalls();
    setEdit("Edit44", "300");
    control<visual::RadioGroup>("RadioGroup4")->setItemIndex(1);
    control<QCheckBox>("CheckBox23")->setChecked(true);
    click("WriteButton76");
    setEdit("Edit44", "70000");
    click("WriteButton76");
    EXPECT_EQ(calls(), (Calls{"_WriteLoadConf 1 1 300"}));
    click("Button74");
    EXPECT_EQ(edit("Edit44"), QStringLiteral("120"));
}

}  // namespace
}  // namespace varkell::nr_visual
