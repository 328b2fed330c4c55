// End to end on the limit and relay pages: what the pages write lands in the
// simulated household meter, and what it holds reads back into the pages.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "platform/qt_typed_field.h"
#include "visual-common/controls/radio_group.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

constexpr uint32_t kNotSet32 = 0xFFFFFFFF;
constexpr uint32_t kNotSet24 = 0xFFFFFF;
const std::string kWritten = "Запись произведена успешно!";

class HouseholdLimits : public HouseholdSession {
protected:
    std::string text(const char* edit) { return control<QLineEdit>(edit)->text().toStdString(); }
};

TEST_F(HouseholdLimits, TheEnergySumLimitIsWrittenAsTwoValuesOrOneAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State before = meter();
    ASSERT_TRUE(open("Лимиты по сумме энергии"));
    check("CheckBox2", true);
    check("CheckBox6", true);
    ASSERT_TRUE(click("Button73"));
    EXPECT_EQ(text("Edit43"), "500");
    EXPECT_EQ(text("Edit21"), shownRegister(before.energySumLimitCurrent));
    EXPECT_LT(before.energySumLimitCurrent, before.energySumLimitInitial);  // some of March is used

    // Different values: the initial one, then the remainder.
    type("Edit43", "650");
    type("Edit21", "420.5");
    ASSERT_TRUE(click("WriteButton130"));
    EXPECT_EQ(meter().energySumLimitInitial, 65'000u);
    EXPECT_EQ(meter().energySumLimitCurrent, 42'050u);
    // Equal values go in one request; a negative one clears the limit.
    type("Edit43", "300");
    type("Edit21", "300");
    ASSERT_TRUE(click("WriteButton130"));
    EXPECT_EQ(meter().energySumLimitInitial, 30'000u);
    EXPECT_EQ(meter().energySumLimitCurrent, 30'000u);
    check("CheckBox6", false);
    type("Edit21", "-1");
    ASSERT_TRUE(click("WriteButton130"));
    EXPECT_EQ(meter().energySumLimitCurrent, kNotSet32);
    EXPECT_EQ(meter().energySumLimitInitial, 30'000u);
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, kWritten));

    type("Edit21", "0");
    type("Edit43", "0");
    check("CheckBox6", true);
    ASSERT_TRUE(click("Button73"));
    EXPECT_EQ(text("Edit21"), "-1");
    EXPECT_EQ(text("Edit43"), "300");
    EXPECT_TRUE(errors().empty());
}

// The household meter keeps limits in hundredths of a kWh: a key that would
// type a third decimal is refused with a notice, a text set with one is
// refused at the write, and
// before any read the edits hold nothing that could pass for the meter's limit.
TEST_F(HouseholdLimits, EnergyLimitsAreEmptyUntilReadAndTakeTheDecimalsTheMeterKeeps) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(open("Лимиты по энергии"));
    for (const char* edit : {"Edit28", "Edit12", "Edit27", "Edit13"}) EXPECT_EQ(text(edit), "") << edit;
    struct Typed {
        const char* keys;
        const char* shown;  // as typed, a refused key left out
        bool noticed;       // the refused key was noticed at the field
    };
    const Typed cases[] = {
        {"1,005", "1,00", true},  // the third decimal is refused
        {"1.5", "1.5", false},    // either separator, kept as typed
        {"12,345", "12,34", true},
        {"0.999", "0.99", true},
    };
    QLineEdit* current = control<QLineEdit>("Edit28");
    for (const Typed& c : cases) {
        current->clear();
        current->setProperty(platform::kFieldNoticesProperty, 0);
        QTest::keyClicks(current, QString::fromLatin1(c.keys));
        EXPECT_EQ(text("Edit28"), c.shown) << c.keys;
        EXPECT_EQ(current->property(platform::kFieldNoticesProperty).toInt() > 0, c.noticed) << c.keys;
    }
    // A typed value goes to the meter as shown.
    current->clear();
    QTest::keyClicks(current, QStringLiteral("1,005"));
    ASSERT_TRUE(click("WriteButton16"));
    EXPECT_EQ(meter().energyLimitCurrent[0], 100u);
    EXPECT_EQ(shownTexts(), std::vector<std::string>(2, kWritten));
    // A pasted text with a third decimal is refused, and nothing is sent.
    clearDialogs();
    type("Edit28", "2,505");
    ASSERT_TRUE(click("WriteButton16"));
    EXPECT_EQ(meter().energyLimitCurrent[0], 100u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors().front(), "Тариф 1: Лимит энергии задается с точностью до " +
                                    QString::number(0.01).replace('.', QLocale().decimalPoint()).toStdString());

    // The sum limit too: empty until read, and one ticked value is written alone.
    ASSERT_TRUE(open("Лимиты по сумме энергии"));
    EXPECT_EQ(text("Edit21"), "");
    EXPECT_EQ(text("Edit43"), "");
    clearDialogs();
    QTest::keyClicks(control<QLineEdit>("Edit21"), QStringLiteral("42.125"));
    EXPECT_EQ(text("Edit21"), "42.12");
    ASSERT_TRUE(click("WriteButton130"));
    EXPECT_EQ(meter().energySumLimitCurrent, 4'212u);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{kWritten});
}

TEST_F(HouseholdLimits, PowerLimitsOfEveryTariffAreWrittenAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(open("Лимиты по мощности"));
    const char* const edits[] = {"Edit35", "Edit36", "Edit37", "Edit38"};
    ASSERT_TRUE(click("Button126"));
    for (const char* edit : edits) EXPECT_EQ(text(edit), "7") << edit;

    // One tariff.
    type("Edit36", "5.5");
    ASSERT_TRUE(click("WriteButton111"));
    EXPECT_EQ(meter().powerLimits[1], 550u);
    // All four; a negative value clears the limit.
    const char* const values[] = {"6", "2.25", "4", "-1"};
    for (int t = 0; t < 4; ++t) type(edits[t], values[t]);
    ASSERT_TRUE(click("WriteButton127"));
    const sim::Nr210State after = meter();
    EXPECT_EQ(after.powerLimits[0], 600u);
    EXPECT_EQ(after.powerLimits[1], 225u);
    EXPECT_EQ(after.powerLimits[2], 400u);
    EXPECT_EQ(after.powerLimits[3], kNotSet24);
    EXPECT_EQ(after.powerLimits[4], kNotSet24);  // tariffs beyond the four in use stay untouched
    EXPECT_EQ(shownTexts(), std::vector<std::string>(5, kWritten));

    for (const char* edit : edits) type(edit, "0");
    ASSERT_TRUE(click("Button126"));
    for (int t = 0; t < 4; ++t) EXPECT_EQ(text(edits[t]), values[t]) << edits[t];
    EXPECT_TRUE(errors().empty());
}

TEST_F(HouseholdLimits, TheLoadRelayIsSwitchedInTheMeter) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(open("Управление реле"));
    // On a model-1 meter the additional relay switches the load.
    EXPECT_EQ(control<QGroupBox>("GroupBox79")->title().toStdString(), " Реле управления нагрузкой ");
    ASSERT_TRUE(click("Button92"));
    EXPECT_EQ(control<QLabel>("Label92")->text().toStdString(), "Включено");
    ASSERT_TRUE(click("WriteButton88"));
    EXPECT_FALSE(meter().extraRelayOn);
    EXPECT_TRUE(meter().loadRelayOn);
    EXPECT_EQ(control<QLabel>("Label92")->text().toStdString(), "Отключено");
    ASSERT_TRUE(click("WriteButton84"));
    EXPECT_FALSE(meter().loadRelayOn);
    ASSERT_TRUE(click("Button90"));
    EXPECT_EQ(control<QLabel>("Label91")->text().toStdString(), "Отключено");
    ASSERT_TRUE(click("WriteButton86"));
    EXPECT_TRUE(meter().extraRelayOn);
    ASSERT_TRUE(click("Button92"));
    EXPECT_EQ(control<QLabel>("Label92")->text().toStdString(), "Включено");
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, kWritten));
}

TEST_F(HouseholdLimits, TheLoadControlConfigurationIsWrittenAndReadBack) {
    // Model-4 meters have a load-control configuration.
    ASSERT_NO_FATAL_FAILURE(connect(modelFour));
    ASSERT_TRUE(open("Управление реле"));
    ASSERT_TRUE(click("Button74"));
    EXPECT_EQ(text("Edit44"), "300");
    EXPECT_TRUE(control<QCheckBox>("CheckBox23")->isChecked());
    auto* interval = control<visual::RadioGroup>("RadioGroup4");
    EXPECT_EQ(interval->itemIndex(), 0);

    type("Edit44", "900");
    check("CheckBox23", false);
    interval->buttons()->button(1)->click();  // "3 минуты"
    ASSERT_TRUE(click("WriteButton76"));
    EXPECT_EQ(meter().loadConfigFlags, 0x02);
    EXPECT_EQ(meter().loadConfigValue, 900);

    type("Edit44", "1");
    check("CheckBox23", true);
    interval->buttons()->button(0)->click();
    ASSERT_TRUE(click("Button74"));
    EXPECT_EQ(text("Edit44"), "900");
    EXPECT_FALSE(control<QCheckBox>("CheckBox23")->isChecked());
    EXPECT_EQ(interval->itemIndex(), 1);
    EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace varkell::nr_visual::testing
