// End to end, every kind of field a user types or pastes into on the NR
// pages: keys one by one and Ctrl+V through the widget, then the page's
// button, then what the simulated household meter holds. A field holds
// exactly what was typed or pasted, or the key or paste is refused at the
// field with a notice; the meter then gets exactly what the field holds, or
// nothing, with a message.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/typed_keys.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

using Texts = std::vector<std::string>;
const std::string kWritten = "Запись произведена успешно!";

enum class Way { Typed, Pasted };

using visual::testing::typeKeys;

// The field as the user finds it (`before`, the caret at its end), then the
// keys typed or pasted with Ctrl+V.
void enter(QLineEdit* field, const std::string& before, Way way, const std::string& keys) {
    field->setText(QString::fromStdString(before));
    field->setFocus();
    field->setCursorPosition(static_cast<int>(field->text().size()));
    field->setProperty(platform::kFieldNoticesProperty, 0);
    if (way == Way::Typed) {
        typeKeys(field, QString::fromStdString(keys));
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(keys));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

int notices(const QLineEdit* field) { return field->property(platform::kFieldNoticesProperty).toInt(); }

// A subscriber number as the meter keeps it (last character first, ended
// by a 0 unless it fills all 120 places), as UTF-8.
std::string meterNumber(const std::array<uint8_t, 120>& blocks) {
    std::string stored;
    for (uint8_t byte : blocks) {
        if (byte == 0) break;
        stored.push_back(static_cast<char>(byte));
    }
    return platform::cp1251ToUtf8(std::string(stored.rbegin(), stored.rend()));
}

struct FieldCase {
    const char* name;
    const char* page;
    std::vector<const char*> edits;  // each gets the same keys (a password and its repetition)
    std::string before;
    Way way;
    std::string keys;
    std::string held;  // what each edit then holds
    bool noticed;
    const char* button;
    std::string message;  // the one message the button shows
    bool refused;         // the message is captioned "Ошибка!" and nothing reaches the meter
    std::function<std::string(const sim::Nr210State&)> meterHolds;
    std::string expected;  // what the meter then holds
};

using HouseholdTypedValues = HouseholdSession;

std::string address(const sim::Nr210State& state) { return std::to_string(state.address); }
std::string secondPassword(const sim::Nr210State& state) { return std::to_string(state.passwords[1]); }
std::string subscriber(const sim::Nr210State& state) { return meterNumber(state.subscriberNumber); }
std::string division(const sim::Nr210State& state) { return std::to_string(state.kd); }
std::string correction(const sim::Nr210State& state) { return std::to_string(state.kk); }

// Numbers and texts past what the meter keeps, separators in whole numbers,
// characters without a Windows-1251 form: typed, each refused key is noticed
// at the field; pasted, the whole paste is refused. The meter gets what the
// field holds when that is a value, nothing otherwise.
TEST_F(HouseholdTypedValues, NumbersAndTextsReachTheMeterAsTheFieldHoldsThemOrNotAtAll) {
    const std::string addressRange = "Адрес счетчика должен быть задан в интервале от 1 до 65534";
    const std::string passwordRange = "Пароль счетчика должен быть задан в интервале от 1 до 999999999";
    const std::string divisionRange = "Коэффициент деления должен быть задан в интервале от 1 до 255";
    const std::string correctionRange = "Коэффициент коррекции должен быть задан в интервале от 1 до 255";
    const std::string addressChanged = "Запись произведена успешно! Адрес счетчика изменен!";
    const std::string long121(121, 'N');
    const std::string long130(130, 'N');
    const FieldCase cases[] = {
        {"an address one digit too long, pasted", "Адрес счетчика", {"Edit16"}, "", Way::Pasted, "100001", "", true,
         "WriteButton1", addressRange, true, address, "1"},
        {"an address with a comma, pasted", "Адрес счетчика", {"Edit16"}, "", Way::Pasted, "1,5", "", true,
         "WriteButton1", addressRange, true, address, "1"},
        {"the last address, typed", "Адрес счетчика", {"Edit16"}, "", Way::Typed, "65534", "65534", false,
         "WriteButton1", addressChanged, false, address, "65534"},
        {"the first address, pasted over it", "Адрес счетчика", {"Edit16"}, "", Way::Pasted, "1", "1", false,
         "WriteButton1", addressChanged, false, address, "1"},
        {"a password of ten digits, pasted", "Пароль счетчика", {"Edit5", "Edit6"}, "", Way::Pasted, "1234567890", "",
         true, "WriteButton7", passwordRange, true, secondPassword, "222222"},
        {"a password of nine digits, typed", "Пароль счетчика", {"Edit5", "Edit6"}, "", Way::Typed, "987654321",
         "987654321", false, "WriteButton7", kWritten, false, secondPassword, "987654321"},
        {"a subscriber number of 130 characters, pasted", "Абонентский номер", {"Edit7"}, "кв. 5", Way::Pasted,
         long130, "кв. 5", true, "WriteButton8", kWritten, false, subscriber, "кв. 5"},
        {"a subscriber number of 121 characters, typed", "Абонентский номер", {"Edit7"}, "", Way::Typed, long121,
         std::string(120, 'N'), true, "WriteButton8", kWritten, false, subscriber, std::string(120, 'N')},
        {"a character without a Windows-1251 form, pasted", "Абонентский номер", {"Edit7"}, "Л/с ", Way::Pasted,
         "xü1", "Л/с ", true, "WriteButton8", kWritten, false, subscriber, "Л/с "},
        {"Cyrillic typed", "Абонентский номер", {"Edit7"}, "", Way::Typed, "Иванов И.И., кв. 12",
         "Иванов И.И., кв. 12", false, "WriteButton8", kWritten, false, subscriber, "Иванов И.И., кв. 12"},
        {"KD with a point, pasted", "Коэффициент деления", {"Edit10"}, "", Way::Pasted, "1.5", "", true,
         "WriteButton11", divisionRange, true, division, "2"},
        {"KD with a point, typed: the point is noticed", "Коэффициент деления", {"Edit10"}, "", Way::Typed, "1.5",
         "15", true, "WriteButton11", kWritten, false, division, "15"},
        {"KD of four digits, typed", "Коэффициент деления", {"Edit10"}, "", Way::Typed, "1000", "100", true,
         "WriteButton11", kWritten, false, division, "100"},
        {"KK with a comma, pasted", "Коэффициент коррекции", {"Edit3"}, "", Way::Pasted, "2,5", "", true, "Button12",
         correctionRange, true, correction, "3"},
        {"KK 256, pasted", "Коэффициент коррекции", {"Edit3"}, "", Way::Pasted, "256", "256", false, "Button12",
         correctionRange, true, correction, "3"},
        {"KK 255, typed", "Коэффициент коррекции", {"Edit3"}, "", Way::Typed, "255", "255", false, "Button12",
         kWritten, false, correction, "255"},
    };

    ASSERT_NO_FATAL_FAILURE(connect([](sim::Nr210State& state) {
        state.kd = 2;
        state.kk = 3;
    }));
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.page));
        const std::string before = c.meterHolds(meter());
        for (const char* name : c.edits) {
            QLineEdit* field = control<QLineEdit>(name);
            ASSERT_NE(field, nullptr);
            enter(field, c.before, c.way, c.keys);
            EXPECT_EQ(field->text().toStdString(), c.held) << name;
            EXPECT_EQ(notices(field) > 0, c.noticed) << name;
        }
        clearDialogs();
        simulator().clearLog();
        ASSERT_TRUE(click(c.button));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].text, c.message);
        EXPECT_EQ(shownMessages()[0].caption == "Ошибка!", c.refused);
        if (c.refused) {
            EXPECT_TRUE(simulator().requestLog().empty());
            EXPECT_EQ(c.meterHolds(meter()), before);
        }
        EXPECT_EQ(c.meterHolds(meter()), c.expected);
    }
}

struct LimitCase {
    const char* name;
    const char* page;
    const char* edit;
    Way way;
    std::string keys;
    std::string held;
    bool noticed;
    const char* button;
    Texts messages;
    bool refused;
    std::function<uint32_t(const sim::Nr210State&)> meterHolds;  // the meter's integer (hundredths)
    uint32_t expected;
};

uint32_t currentEnergyLimit1(const sim::Nr210State& state) { return state.energyLimitCurrent[0]; }
uint32_t powerLimit1(const sim::Nr210State& state) { return state.powerLimits[0]; }
uint32_t sumLimitCurrent(const sim::Nr210State& state) { return state.energySumLimitCurrent; }

// The household meter keeps limits in hundredths: a third decimal, typed or
// pasted, is refused at the field, never dropped on the way to the meter;
// either separator and a sign (a negative limit clears it) are taken.
TEST_F(HouseholdTypedValues, LimitsTakeTheDecimalsTheMeterKeepsAndNoMore) {
    const LimitCase cases[] = {
        {"an energy limit with a third decimal, typed", "Лимиты по энергии", "Edit28", Way::Typed, "123,456",
         "123,45", true, "WriteButton16", {kWritten, kWritten}, false, currentEnergyLimit1, 12'345},
        {"an energy limit with eight decimals, pasted", "Лимиты по энергии", "Edit28", Way::Pasted, "1.23456789", "",
         true, "WriteButton16", {"Тариф 1: Не задано значение лимита."}, true, currentEnergyLimit1, 12'345},
        {"an energy limit with a point, pasted", "Лимиты по энергии", "Edit28", Way::Pasted, "1.23", "1.23", false,
         "WriteButton16", {kWritten, kWritten}, false, currentEnergyLimit1, 123},
        {"a power limit with a third decimal, typed", "Лимиты по мощности", "Edit35", Way::Typed, "1.2345", "1.23",
         true, "WriteButton107", {kWritten}, false, powerLimit1, 123},
        {"a power limit with a third decimal, pasted", "Лимиты по мощности", "Edit35", Way::Pasted, "1,234", "", true,
         "WriteButton107", {"Не задано значение лимита."}, true, powerLimit1, 123},
        {"a negative power limit, pasted", "Лимиты по мощности", "Edit35", Way::Pasted, "-1,5", "-1,5", false,
         "WriteButton107", {kWritten}, false, powerLimit1, 0xFFFFFF},
        {"a letter in a sum limit, typed", "Лимиты по сумме энергии", "Edit21", Way::Typed, "42e", "42", true,
         "WriteButton130", {kWritten}, false, sumLimitCurrent, 4'200},
        {"a sum limit with a third decimal, pasted", "Лимиты по сумме энергии", "Edit21", Way::Pasted, "42,125", "",
         true, "WriteButton130", {"Не задано значение лимита."}, true, sumLimitCurrent, 4'200},
    };

    ASSERT_NO_FATAL_FAILURE(connect());
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.page));
        QLineEdit* field = control<QLineEdit>(c.edit);
        ASSERT_NE(field, nullptr);
        const uint32_t before = c.meterHolds(meter());
        enter(field, "", c.way, c.keys);
        EXPECT_EQ(field->text().toStdString(), c.held);
        EXPECT_EQ(notices(field) > 0, c.noticed);
        clearDialogs();
        simulator().clearLog();
        ASSERT_TRUE(click(c.button));
        EXPECT_EQ(shownTexts(), c.messages);
        if (c.refused) {
            EXPECT_EQ(errors(), c.messages);
            EXPECT_TRUE(simulator().requestLog().empty());
            EXPECT_EQ(c.meterHolds(meter()), before);
        }
        EXPECT_EQ(c.meterHolds(meter()), c.expected);
    }
}

// Nothing shown is taken for the meter's value before it was read: the power
// limits and the tariff in force show nothing, and a write of a value never
// read or typed is refused with what it lacks named.
TEST_F(HouseholdTypedValues, AValueNeverReadOrTypedIsNotWritten) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State before = meter();
    ASSERT_EQ(before.powerLimits[1], 700u);  // 7 kW in every tariff

    ASSERT_TRUE(open("Лимиты по мощности"));
    for (const char* edit : {"Edit35", "Edit36", "Edit37", "Edit38"}) {
        EXPECT_EQ(control<QLineEdit>(edit)->text().toStdString(), "") << edit;
    }
    enter(control<QLineEdit>("Edit35"), "", Way::Typed, "1,5");
    simulator().clearLog();
    ASSERT_TRUE(click("WriteButton127"));
    EXPECT_EQ(errors(), Texts{"Тариф 2: Не задано значение лимита."});
    EXPECT_TRUE(simulator().requestLog().empty());
    // Read, then written: the other tariffs keep the 7 kW read.
    ASSERT_TRUE(click("Button126"));
    EXPECT_EQ(control<QLineEdit>("Edit36")->text().toStdString(), "7");
    enter(control<QLineEdit>("Edit35"), "", Way::Typed, "1,5");
    clearDialogs();
    ASSERT_TRUE(click("WriteButton127"));
    EXPECT_EQ(shownTexts(), Texts(4, kWritten));
    EXPECT_EQ(meter().powerLimits[0], 150u);
    for (std::size_t t = 1; t < 4; ++t) EXPECT_EQ(meter().powerLimits[t], 700u) << t;

    ASSERT_TRUE(open("Конфигурация"));
    auto* tariff = control<visual::RadioGroup>("RadioGroup2");
    EXPECT_EQ(tariff->itemIndex(), -1);
    clearDialogs();
    simulator().clearLog();
    ASSERT_TRUE(click("WriteButton42"));
    EXPECT_EQ(errors(), Texts{"Не выбрано значение «Действующий тариф»: считайте его из счетчика или выберите."});
    EXPECT_TRUE(simulator().requestLog().empty());
    ASSERT_TRUE(click("Button37"));
    EXPECT_EQ(tariff->itemIndex(), before.currentTariff);
    const int chosen = (before.currentTariff + 1) % 4;
    tariff->buttons()->button(chosen)->click();
    ASSERT_TRUE(click("WriteButton42"));
    EXPECT_EQ(meter().currentTariff, chosen);
}

// "Период кварца, Гц" and "Коррекция, с/сутки" offer the rows of the meter's
// table only: nothing typed can stand for a row, and without a chosen row
// nothing is written.
TEST_F(HouseholdTypedValues, TheClockCorrectionIsChosenFromTheMetersTableNotTyped) {
    ASSERT_NO_FATAL_FAILURE(connect([](sim::Nr210State& state) { state.clockCorrection = 32; }));
    ASSERT_TRUE(open("Коррекция хода часов"));
    auto* period = control<QComboBox>("ComboBox1");
    auto* correction = control<QComboBox>("ComboBox2");
    EXPECT_FALSE(period->isEditable());
    EXPECT_FALSE(correction->isEditable());
    period->setFocus();
    typeKeys(period, QStringLiteral("40000"));
    EXPECT_EQ(period->currentIndex(), -1);
    simulator().clearLog();
    ASSERT_TRUE(click("WriteButton12"));
    EXPECT_EQ(errors(), Texts{"Выберите период кварца и коррекцию из списков или считайте коррекцию из счетчика."});
    EXPECT_TRUE(simulator().requestLog().empty());
    EXPECT_EQ(meter().clockCorrection, 32);

    ASSERT_TRUE(click("Button7"));
    EXPECT_EQ(period->currentText().toStdString(), "31250" + QLocale().decimalPoint().toStdString() + "00");
    const int row = period->findText(QStringLiteral("31253") + QLocale().decimalPoint() + QStringLiteral("94"));
    ASSERT_GE(row, 0);
    period->setCurrentIndex(row);
    clearDialogs();
    ASSERT_TRUE(click("WriteButton12"));
    EXPECT_EQ(shownTexts(), Texts{kWritten});
    EXPECT_EQ(meter().clockCorrection, 63);
}

// "Ресурс батареи" takes the years listed or typed, as typed: "1" is one
// year, not the "10" of the list; more years than the meter keeps in its
// byte of months are refused before anything is sent.
TEST_F(HouseholdTypedValues, TheBatteryResourceIsWrittenAsTyped) {
    // Core-1 meters take a resource (firmware of a date the library knows).
    ASSERT_NO_FATAL_FAILURE(connect([](sim::Nr210State& state) {
        state.coreType = 1;
        state.model = 1;
        state.firmwareVersion = 3;
        state.firmwareDateBcd = {0x04, 0x04, 0x07};
    }));
    ASSERT_TRUE(open("Ресурс батареи"));
    auto* years = control<QComboBox>("ComboBox15");
    QLineEdit* field = years->lineEdit();
    EXPECT_EQ(field->text().toStdString(), "");
    struct BatteryCase {
        Way way;
        const char* keys;
        const char* held;
        bool noticed;
        std::string message;  // empty: written
        uint8_t months;
    };
    const std::string range =
        "Ресурс батареи должен быть задан в годах в интервале от 0 до 21 (0 или «Выкл.» - ресурс не задан)";
    const BatteryCase cases[] = {
        {Way::Typed, "", "", false, range, 0},
        {Way::Typed, "1", "1", false, "", 12},
        {Way::Typed, "21", "21", false, "", 252},
        {Way::Typed, "22", "22", false, range, 252},
        {Way::Pasted, "100", "", true, range, 252},
        {Way::Typed, "1,5", "15", true, "", 180},
    };
    for (const BatteryCase& c : cases) {
        SCOPED_TRACE(c.keys);
        enter(field, "", c.way, c.keys);
        EXPECT_EQ(field->text().toStdString(), c.held);
        EXPECT_EQ(notices(field) > 0, c.noticed);
        clearDialogs();
        simulator().clearLog();
        ASSERT_TRUE(click("WriteButton129"));
        if (!c.message.empty()) {
            EXPECT_EQ(errors(), Texts{c.message});
            EXPECT_TRUE(simulator().requestLog().empty());
        } else {
            EXPECT_EQ(shownTexts(), Texts{kWritten});
        }
        EXPECT_EQ(meter().batteryMonths, c.months);
    }
    // "Выкл." chosen from the list sends no resource.
    years->setCurrentIndex(0);
    ASSERT_TRUE(click("WriteButton129"));
    EXPECT_EQ(meter().batteryMonths, 255);
}

}  // namespace
}  // namespace varkell::nr_visual::testing
