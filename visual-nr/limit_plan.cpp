/*
 * Turns the limit boxes of the meter's limit pages into plain decisions. It finds the largest
 * value the meter keeps and the edit shape, scaled by the configuration's decimal exponent. It
 * also works out which limit kinds a read asks for and which (kind, value) writes a write sends.
 * limitValue checks one edit's text: it must be present and numeric, within 0..largest when not
 * negative, and use no more decimals than the meter keeps. planLimitWrites runs that check on each
 * ticked box and refuses on the first failure. It merges two equal values into a single kind-3
 * write.
 */
#include "visual-nr/limit_plan.h"

#include <array>
#include <cmath>
#include <limits>

#include "visual-common/values/number_text.h"
#include "visual-common/values/typed_number.h"

namespace varkell::nr_visual {

namespace {
// Limit kinds sent to the meter: 1 initial, 2 current, 3 both with one value.
constexpr uint8_t kInitial = 1;
constexpr uint8_t kCurrent = 2;
constexpr uint8_t kBoth = 3;

// The largest whole number the meter keeps for an energy limit, before division by the decimal
// divisor.
constexpr double kLargestEnergyLimit = 99'999'999;
// The largest raw power limit, 16 711 679; anything from 0xFF0000 on reads back as not set.
constexpr double kLargestPowerLimit = 0xFEFFFF;
// Any number: a negative limit clears it, whatever its size.
constexpr double kAnyValue = std::numeric_limits<double>::max();

// The meter's integers are kWh (kW) times 10 to the decimal exponent of its configuration.
int decimalsKept(const MeterDescriptionNr& meter) { return meter.Config.DecimalExponent & 0x03; }

// The mask in decimalsKept keeps the index in 0..3: for example, exponent 6 gives 6 & 3 = 2 and a
// divisor of 100.
double divisor(const MeterDescriptionNr& meter) {
    constexpr std::array<double, 4> kPowers = {1, 10, 100, 1000};
    return kPowers[static_cast<std::size_t>(decimalsKept(meter))];
}
}  // namespace

LimitRange energyLimitRange(const MeterDescriptionNr& meter) {
    // With two kept decimals, the energy range is 99 999 999 / 100 = 999 999.99 kWh, entered with
    // 2 decimals.
    return {kLargestEnergyLimit / divisor(meter), "Лимит энергии", decimalsKept(meter)};
}

LimitRange powerLimitRange(const MeterDescriptionNr& meter) {
    return {kLargestPowerLimit / divisor(meter), "Лимит мощности", decimalsKept(meter)};
}

platform::FieldShape limitShape(int decimals) {
    // The meter's integers have eight digits at most (99 999 999, 0xFEFFFF),
    // the last `decimals` of them after the separator.
    constexpr int kMeterDigits = 8;
    // For decimals 2 the field takes a sign, 6 whole digits and 2 decimals; for decimals 0 it
    // takes 8 whole digits.
    return platform::FieldShape::decimalNumber(kMeterDigits - decimals, decimals, true);
}

std::vector<uint8_t> limitReadKinds(bool currentTicked, bool initialTicked) {
    // Initial comes before current, so both boxes give {1, 2}, and neither box gives an empty
    // list.
    std::vector<uint8_t> kinds;
    if (initialTicked) kinds.push_back(kInitial);
    if (currentTicked) kinds.push_back(kCurrent);
    return kinds;
}

LimitValue limitValue(const QString& text, const LimitRange& range) {
    // An empty edit is refused before any parsing, with its own message.
    if (text.isEmpty()) return {std::nullopt, QStringLiteral("Не задано значение лимита.")};
    // The wide bounds only test that the text is a number; the range is checked separately below.
    const std::optional<double> value = visual::typedDecimal(text, -kAnyValue, kAnyValue);
    if (!value) return {std::nullopt, QStringLiteral("\"%1\" не является числом.").arg(text)};
    // Checked here, before anything is sent: the meter would only refuse it.
    if (*value >= 0 && !visual::typedDecimal(text, 0, range.largest)) {
        return {std::nullopt, QStringLiteral("%1 должен быть задан в интервале от 0 до %2")
                                  .arg(QString::fromUtf8(range.name), visual::numberText(range.largest))};
    }
    // The meter would cut the decimals it does not keep.
    if (range.decimals >= 0 && !visual::typedDecimal(text, -kAnyValue, kAnyValue, range.decimals)) {
        return {std::nullopt, QStringLiteral("%1 задается с точностью до %2")
                                  .arg(QString::fromUtf8(range.name), visual::numberText(std::pow(10.0, -range.decimals)))};
    }
    // An accepted value comes back with an empty refusal.
    return {value, {}};
}

LimitWritePlan planLimitWrites(const LimitBoxState& state, const LimitRange& range) {
    LimitWritePlan plan;
    // With no box ticked, the plan is empty and carries no refusal, so nothing is sent.
    if (!state.currentTicked && !state.initialTicked) return plan;
    // An unticked box gets a placeholder of 0.0, so the check loop below only fails on ticked
    // boxes.
    const LimitValue current = state.currentTicked ? limitValue(state.currentText, range) : LimitValue{0.0, {}};
    const LimitValue initial = state.initialTicked ? limitValue(state.initialText, range) : LimitValue{0.0, {}};
    // Current is checked first, so its refusal is the one reported when both edits fail.
    for (const LimitValue* checked : {&current, &initial}) {
        if (!checked->value) {
            plan.refusal = checked->refusal;
            return plan;
        }
    }
    if (state.currentTicked && state.initialTicked) {
        // Equal values go as one kind-3 write: 5 and 5 give {3, 5}. Different values go as two
        // writes, initial first: 5 and 7 give {1, 5} then {2, 7}.
        if (*initial.value == *current.value) {
            plan.writes.push_back({kBoth, *initial.value});
        } else {
            plan.writes.push_back({kInitial, *initial.value});
            plan.writes.push_back({kCurrent, *current.value});
        }
    } else if (state.currentTicked) {
        plan.writes.push_back({kCurrent, *current.value});
    } else {
        plan.writes.push_back({kInitial, *initial.value});
    }
    return plan;
}

}  // namespace varkell::nr_visual
