#pragma once
// The pages that read single registers: "Текущее значение энергии" and
// "Энергия на начало суток" (one box per tariff and one for the sum, each
// with its own "Считать"), and "Мгновенная мощность".

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <cstdint>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

// The five boxes of a register page: tariffs 1..4, then the sum.
struct RegisterBox {
    uint8_t tariff;  // 0 = the sum
    const char* box;
    const char* button;
    const char* label;
};
using RegisterBoxes = std::array<RegisterBox, 5>;

class RegisterPage final : public JxPage {
public:
    // Current energy (`_ReadTarifValue`, journalled) or the energy at the
    // start of the day (`_ReadTarifValueOfDay`, not journalled).
    enum class Kind { CurrentEnergy, DayStartEnergy };
    RegisterPage(Kind kind, VisualJx& plugin);

    // The boxes of tariffs the meter does not count are hidden, and the sum
    // box when it counts one.
    void prepare() override;

private:
    void read(std::size_t box);

    Kind kind_;
    const RegisterBoxes& boxes_;
    std::array<QGroupBox*, 5> groups_{};
    std::array<QLabel*, 5> values_{};
};

class InstantPowerPage final : public JxPage {
public:
    explicit InstantPowerPage(VisualJx& plugin);

private:
    void read();
    QLineEdit* edit15_;
};

}  // namespace varkell::jx_visual
