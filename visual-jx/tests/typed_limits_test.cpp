// The limits of a JX6 meter typed key by key into the page's edits, with
// either decimal separator, down to what the simulated meter keeps.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <vector>

#include "sim/jx6/jx6_memory_map.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-jx/tests/jx6_page_on_a_line.h"
#include "visual-jx/tests/program_on_a_line.h"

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

// A text that is no number is refused as a whole; nothing reaches the meter.
TEST_F(TypedLimits, AMistypedNumberIsRefusedNotShortened) {
    auto* edit = on<QLineEdit>("Edit3");
    ASSERT_NE(edit, nullptr);
    type(edit, "4");
    press("WriteButton16");
    ASSERT_EQ(base100(meter.eeprom(sim::jx6map::kEnergyLimit, 3)), 4'000u);
    for (const char* typed : {"1.2.5", "1,2.5", "12.,5"}) {
        SCOPED_TRACE(typed);
        edit->clear();
        type(edit, typed);
        EXPECT_EQ(edit->text().size(), static_cast<qsizetype>(std::strlen(typed)));  // every key is in the edit
        shownMessages().clear();
        press("WriteButton16");
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages().back(), "Лимит энергии должен быть задан в интервале от 0 до 999.999");
        EXPECT_EQ(base100(meter.eeprom(sim::jx6map::kEnergyLimit, 3)), 4'000u);
    }
}

}  // namespace
}  // namespace varkell::jx_visual
