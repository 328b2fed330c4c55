// The settings a user types or pastes into the pages of a JX6 meter, with
// real keys and Ctrl+V, down to what the simulated meter then keeps: the
// meter gets exactly what the field holds, a key or a paste the field cannot
// hold is refused where it happens with a notice at the field, and a text
// that is no value of the field, or a value nobody read or chose, reaches
// nothing but a message.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/jx6/jx6_memory_map.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"
#include "visual-jx/tests/typed_entry.h"

namespace varkell::jx_visual {
namespace {

using visual::testing::shownMessages;

constexpr uint16_t kLimitTariffCell = 598;  // EEPROM: bits 7..6 the limit tariff
const std::string kWritten = "Запись произведена успешно!";

uint32_t base100(const std::vector<uint8_t>& cells) {
    uint32_t value = 0;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) value = value * 100 + *cell;
    return value;
}

// The subscriber number as the meter keeps it: 16 digits in BCD.
std::string subscriberOf(const sim::Jx6Meter& meter) {
    std::string digits;
    for (const uint16_t first : {sim::jx6map::kSubscriberHigh, sim::jx6map::kSubscriberLow}) {
        const std::vector<uint8_t> cells = meter.eeprom(first, 4);
        for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) {
            digits += static_cast<char>('0' + (*cell >> 4));
            digits += static_cast<char>('0' + (*cell & 0x0F));
        }
    }
    return digits;
}

class TypedSettings : public Jx6PageOnALine {
protected:
    TypedSettings() : Jx6PageOnALine("Информация") {}

    void open(const char* caption) { ASSERT_EQ(openPage(*window, caption), kResultOk) << caption; }
    template <typename T>
    T* on(const char* name) {
        return onActivePage<T>(*window, name);
    }

    // What the meter keeps of the field an edit sets.
    std::string kept(const std::string& edit) const {
        namespace map = sim::jx6map;
        if (edit == "Edit10") return std::to_string(static_cast<uint8_t>(-meter.ram(map::kKdNegated)[0]));
        if (edit == "Edit16") return std::to_string(meter.ram(map::kNetworkAddress)[0]);
        if (edit == "Edit7") return subscriberOf(meter);
        if (edit == "Edit19") return std::to_string(meter.password(3));
        if (edit == "Edit3") return std::to_string(base100(meter.eeprom(map::kEnergyLimit, 3)));
        if (edit == "Edit4") return std::to_string(base100(meter.eeprom(map::kPowerLimit, 2)));
        ADD_FAILURE() << "no meter field for " << edit;
        return {};
    }
};

TEST_F(TypedSettings, TheMeterGetsWhatTheFieldHoldsOrNothingWithAMessage) {
    struct Case {
        const char* page;
        const char* edit;     // with "Edit20", the repeat, for a password
        const char* button;
        Way way;
        const char* input;
        const char* held;     // what the field then shows
        bool noticed;         // a key or the paste was refused at the field
        const char* kept;     // the meter's value afterwards; nullptr: refused with `refusal`
        std::string refusal;
    };
    const std::string kd = "Коэффициент деления должен быть задан в интервале от 1 до 255";
    const std::string address = "Адрес счетчика должен быть задан в интервале от 1 до 254";
    const std::string password = "Пароль счетчика должен быть задан в интервале от 1 до 999999999";
    const std::string energy = "Лимит энергии должен быть задан в интервале от 0 до 999.999";
    const std::string power = "Лимит мощности должен быть задан в интервале от 0 до 9.999";
    const Case cases[] = {
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Paste, "1000", "", true, nullptr, kd},
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Keys, "1000", "100", true, "100", ""},
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Keys, "1,5", "15", true, "15", ""},
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Keys, "7", "7", false, "7", ""},
        {"Адрес счетчика", "Edit16", "WriteButton1", Way::Paste, "2540", "", true, nullptr, address},
        {"Адрес счетчика", "Edit16", "WriteButton1", Way::Paste, "1,5", "", true, nullptr, address},
        {"Адрес счетчика", "Edit16", "WriteButton1", Way::Keys, "255", "255", false, nullptr, address},
        {"Адрес счетчика", "Edit16", "WriteButton1", Way::Keys, "2540", "254", true, "254", ""},
        {"Абонентский номер", "Edit7", "WriteButton8", Way::Paste, "1234567890123456789012345678901234567890", "",
         true, nullptr, "Абонентский номер счетчика должен содержать от 1 до 16 символов"},
        {"Абонентский номер", "Edit7", "WriteButton8", Way::Keys, "12345678901234567", "1234567890123456", true,
         "1234567890123456", ""},
        {"Абонентский номер", "Edit7", "WriteButton8", Way::Paste, "77", "77", false, "0000000000000077", ""},
        {"Пароль счетчика", "Edit19", "WriteButton50", Way::Paste, "1234567890", "", true, nullptr, password},
        {"Пароль счетчика", "Edit19", "WriteButton50", Way::Keys, "1234567890", "123456789", true, "123456789", ""},
        {"Пароль счетчика", "Edit19", "WriteButton50", Way::Keys, "1,5", "15", true, "15", ""},
        {"Лимиты", "Edit3", "WriteButton16", Way::Paste, "-3", "", true, nullptr, energy},
        {"Лимиты", "Edit3", "WriteButton16", Way::Keys, "-3", "3", true, "3000", ""},
        {"Лимиты", "Edit3", "WriteButton16", Way::Paste, "5,1239", "", true, nullptr, energy},
        {"Лимиты", "Edit3", "WriteButton16", Way::Keys, "5,1239", "5,123", true, "5123", ""},
        {"Лимиты", "Edit3", "WriteButton16", Way::Paste, "0,0009", "", true, nullptr, energy},
        {"Лимиты", "Edit3", "WriteButton16", Way::Keys, "0,0009", "0,000", true, "0", ""},
        {"Лимиты", "Edit3", "WriteButton16", Way::Paste, "999.999", "999.999", false, "999999", ""},
        {"Лимиты", "Edit3", "WriteButton16", Way::Keys, "1,", "1,", false, nullptr, energy},
        {"Лимиты", "Edit4", "WriteButton17", Way::Paste, "1,2345", "", true, nullptr, power},
        {"Лимиты", "Edit4", "WriteButton17", Way::Keys, "1,2345", "1,234", true, "1234", ""},
        {"Лимиты", "Edit4", "WriteButton17", Way::Keys, "10", "10", false, nullptr, power},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.input + (c.way == Way::Keys ? " typed" : " pasted"));
        open(c.page);
        std::vector<QLineEdit*> edits{on<QLineEdit>(c.edit)};
        if (std::string(c.edit) == "Edit19") edits.push_back(on<QLineEdit>("Edit20"));
        const std::string before = kept(c.edit);
        for (QLineEdit* edit : edits) {
            ASSERT_NE(edit, nullptr);
            const int noticesBefore = notices(*edit);
            enter(*edit, c.way, QString::fromUtf8(c.input));
            EXPECT_EQ(edit->text().toStdString(), c.held);
            EXPECT_EQ(notices(*edit) > noticesBefore, c.noticed);
        }
        shownMessages().clear();
        endpoint.clearReceived();
        ASSERT_TRUE(pressOnPage(*window, c.button));
        ASSERT_EQ(shownMessages().size(), 1u);
        if (c.kept != nullptr) {
            EXPECT_EQ(shownMessages().back().substr(0, kWritten.size()), kWritten);
            EXPECT_EQ(kept(c.edit), c.kept);
            continue;
        }
        EXPECT_EQ(shownMessages().back(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(kept(c.edit), before);
    }
}

// What nobody read, typed or chose is not written: the button shows what is
// missing and the meter is not asked anything.
TEST_F(TypedSettings, NothingUnreadOrUnchosenIsWritten) {
    struct Case {
        const char* page;
        const char* button;
        std::string refusal;
        std::function<std::vector<uint8_t>()> cells;  // where the meter keeps what the button would set
    };
    namespace map = sim::jx6map;
    const Case cases[] = {
        {"Ресурс батареи", "WriteButton5",
         "Ресурс батареи не выбран. Выберите его из списка: Выкл., 4, 8, 10, 12 или 16 лет.",
         [&] { return meter.eeprom(map::kBatteryResource, 2); }},
        {"Лимиты", "WriteButton19", "Тариф сравнения не выбран. Выберите его из списка или считайте из счетчика.",
         [&] { return meter.eeprom(kLimitTariffCell); }},
        {"Лимиты", "WriteButton16", "Лимит энергии должен быть задан в интервале от 0 до 999.999",
         [&] { return meter.eeprom(map::kEnergyLimit, 3); }},
        {"Лимиты", "WriteButton17", "Лимит мощности должен быть задан в интервале от 0 до 9.999",
         [&] { return meter.eeprom(map::kPowerLimit, 2); }},
        {"Абонентский номер", "WriteButton8", "Абонентский номер счетчика должен содержать от 1 до 16 символов",
         [&] { return meter.eeprom(map::kSubscriberLow, 4); }},
        {"Коррекция хода часов", "WriteButton12",
         "Измеренный период не выбран. Выберите его из списка или считайте из счетчика.",
         [&] { return meter.eeprom(map::kCorrectionCodeKept); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.button);
        open(c.page);
        const std::vector<uint8_t> before = c.cells();
        shownMessages().clear();
        endpoint.clearReceived();
        ASSERT_TRUE(pressOnPage(*window, c.button));
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages().back(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(c.cells(), before);
    }
    // Before a read the battery gauge shows no percentage either.
    open("Ресурс батареи");
    EXPECT_TRUE(on<QProgressBar>("Gauge1")->text().isEmpty());
    // Once chosen, the choice is written: 8 years are 96 months.
    on<QComboBox>("ComboBox15")->setCurrentIndex(2);
    ASSERT_TRUE(pressOnPage(*window, "WriteButton5"));
    EXPECT_EQ(shownMessages().back(), kWritten);
    EXPECT_EQ(meter.eeprom(map::kBatteryResource, 2), (std::vector<uint8_t>{96, 96}));
}

// The quartz period is chosen from the meter's table, never typed: a typed
// period is refused key by key with the notice, and the row chosen is the
// one the meter gets.
TEST_F(TypedSettings, TheQuartzPeriodIsChosenNotTyped) {
    open("Коррекция хода часов");
    auto* periods = on<QComboBox>("ComboBox1");
    auto* corrections = on<QComboBox>("ComboBox2");
    ASSERT_NE(periods, nullptr);
    ASSERT_GT(periods->count(), 3);
    ASSERT_TRUE(pressOnPage(*window, "Button7"));
    const int read = periods->currentIndex();
    ASSERT_GE(read, 0);
    const int chosen = read == 0 ? 1 : 0;
    periods->setCurrentIndex(chosen);
    const QString shown = periods->currentText();
    const int noticesBefore = notices(*periods);
    periods->setFocus();
    QTest::keyClicks(periods, QStringLiteral("32000,5"));
    EXPECT_EQ(notices(*periods) - noticesBefore, 7);
    EXPECT_FALSE(periods->isEditable());
    EXPECT_EQ(periods->currentIndex(), chosen);
    EXPECT_EQ(periods->currentText(), shown);
    EXPECT_EQ(corrections->currentIndex(), chosen);
    // The keys that move through the list choose as a click does.
    QTest::keyClick(periods, Qt::Key_Down);
    EXPECT_EQ(periods->currentIndex(), chosen + 1);
    QTest::keyClick(periods, Qt::Key_Up);
    EXPECT_EQ(periods->currentIndex(), chosen);
    EXPECT_EQ(notices(*periods) - noticesBefore, 7);
    shownMessages().clear();
    ASSERT_TRUE(pressOnPage(*window, "WriteButton12"));
    EXPECT_EQ(shownMessages().back(), kWritten);
    // Read back: the meter's code is the chosen row's.
    periods->setCurrentIndex(-1);
    ASSERT_TRUE(pressOnPage(*window, "Button7"));
    EXPECT_EQ(periods->currentIndex(), chosen);
    EXPECT_EQ(meter.ram(sim::jx6map::kCorrectionCode), meter.eeprom(sim::jx6map::kCorrectionCodeKept));
}

}  // namespace
}  // namespace varkell::jx_visual
