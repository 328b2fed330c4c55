// The limits of a JX6 meter typed key by key into the page's edits, with
// either decimal separator, down to what the simulated meter keeps.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

#include "sim/jx6/jx6_memory_map.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"
#include "visual-jx/tests/typed_entry.h"

namespace varkell::jx_visual {
namespace {

using visual::testing::shownMessages;

// Types `keys` into `edit` one key press at a time, as the keyboard does.
void type(QLineEdit* edit, const char* keys) {
    for (const char* key = keys; *key != '\0'; ++key) {
        const QString text = QString::fromLatin1(key, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edit, &release);
    }
}

// A base-100 value of the meter's EEPROM, lowest byte first.
uint32_t base100(const std::vector<uint8_t>& cells) {
    uint32_t value = 0;
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) value = value * 100 + *cell;
    return value;
}

class TypedLimits : public Jx6PageOnALine {
protected:
    TypedLimits() : Jx6PageOnALine("Лимиты") {}
    template <typename T>
    T* on(const char* name) {
        return onActivePage<T>(*window, name);
    }
    void press(const char* name) { ASSERT_TRUE(pressOnPage(*window, name)) << name; }
};

// The meter counts in thousandths (decimal code 1).
TEST_F(TypedLimits, EitherSeparatorWritesTheValueTyped) {
    struct Case {
        const char* edit;
        const char* write;
        const char* read;
        uint16_t cell;
        std::size_t cells;
        const char* typed;
        uint32_t kept;       // in thousandths
        const char* shown;   // read back from the meter
    };
    const Case cases[] = {
        {"Edit3", "WriteButton16", "Button57", sim::jx6map::kEnergyLimit, 3, "12.5", 12'500, "12.5"},
        {"Edit3", "WriteButton16", "Button57", sim::jx6map::kEnergyLimit, 3, "7,25", 7'250, "7.25"},
        {"Edit3", "WriteButton16", "Button57", sim::jx6map::kEnergyLimit, 3, "300", 300'000, "300"},
        {"Edit4", "WriteButton17", "Button59", sim::jx6map::kPowerLimit, 2, "8.5", 8'500, "8.5"},
        {"Edit4", "WriteButton17", "Button59", sim::jx6map::kPowerLimit, 2, "0,125", 125, "0.125"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* edit = on<QLineEdit>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        type(edit, c.typed);
        shownMessages().clear();
        press(c.write);
        ASSERT_FALSE(shownMessages().empty());
        EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
        EXPECT_EQ(base100(meter.eeprom(c.cell, c.cells)), c.kept);
        edit->clear();
        press(c.read);
        EXPECT_EQ(edit->text().toStdString(), c.shown);
    }
}

// A key that would leave a text that is no number is refused at the field
// with a notice; the keys before and after it stay as typed.
TEST_F(TypedLimits, AKeyThatMakesNoNumberIsRefusedAtTheField) {
    const struct {
        const char* typed;
        const char* held;
    } cases[] = {{"1.2.5", "1.25"}, {"1,2.5", "1,25"}, {"12.,5", "12.5"}, {"1e3", "13"}};
    auto* edit = on<QLineEdit>("Edit3");
    ASSERT_NE(edit, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        const int before = notices(*edit);
        type(edit, c.typed);
        EXPECT_EQ(edit->text().toStdString(), c.held);
        EXPECT_EQ(notices(*edit), before + 1);
    }
}

// A text the field holds that is no value (a separator without digits on
// one side) is refused as a whole when it is set; nothing reaches the meter.
TEST_F(TypedLimits, ATextThatIsNoValueIsRefusedNotShortened) {
    auto* edit = on<QLineEdit>("Edit3");
    ASSERT_NE(edit, nullptr);
    type(edit, "4");
    press("WriteButton16");
    ASSERT_EQ(base100(meter.eeprom(sim::jx6map::kEnergyLimit, 3)), 4'000u);
    for (const char* typed : {"1.", ",5", "."}) {
        SCOPED_TRACE(typed);
        edit->clear();
        const int before = notices(*edit);
        type(edit, typed);
        EXPECT_EQ(edit->text().toStdString(), typed);  // every key is in the edit
        EXPECT_EQ(notices(*edit), before);
        shownMessages().clear();
        endpoint.clearReceived();
        press("WriteButton16");
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages().back(), "Лимит энергии должен быть задан в интервале от 0 до 999.999");
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(base100(meter.eeprom(sim::jx6map::kEnergyLimit, 3)), 4'000u);
    }
}

// A meter that counts in hundredths keeps two decimals: a third is refused
// when the limit is set (the meter would cut it), two reach the meter.
TEST_F(TypedLimits, AMeterOfHundredthsTakesTwoDecimals) {
    ASSERT_EQ(openPage(*window, "Конфигурация"), kResultOk);
    auto* point = on<visual::RadioGroup>("RadioGroup2");
    ASSERT_NE(point, nullptr);
    point->setItemIndex(2);  // "000000.00"
    press("WriteButton15");
    window->tick();  // the menu rebuild the configuration write asked for, before the next page
    ASSERT_EQ(openPage(*window, "Лимиты"), kResultOk);
    auto* edit = on<QLineEdit>("Edit3");
    ASSERT_NE(edit, nullptr);
    const struct {
        const char* typed;
        uint32_t kept;  // in hundredths; the limit before for a refusal
        const char* refusal;
    } cases[] = {
        {"5,12", 512, nullptr},
        {"5,123", 512, "Лимит энергии задается не больше чем с 2 знаками после запятой"},
        {"10000", 512, "Лимит энергии должен быть задан в интервале от 0 до 9999.99"},
        {"9999.99", 999'999, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        type(edit, c.typed);
        shownMessages().clear();
        endpoint.clearReceived();
        press("WriteButton16");
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages().back(), c.refusal != nullptr ? c.refusal : "Запись произведена успешно!");
        if (c.refusal != nullptr) EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(base100(meter.eeprom(sim::jx6map::kEnergyLimit, 3)), c.kept);
    }
}

}  // namespace
}  // namespace varkell::jx_visual
