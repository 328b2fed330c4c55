#pragma once
// The energy-limit boxes as plain rules: which kinds a read asks for and
// which writes (kind, value) a write sends for the state of the two check
// boxes and their edits. Kind 1 is the month's initial value (right-hand
// box), 2 the current remainder (left-hand box), 3 both with one value.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/qt_typed_field.h"
#include "visual-nr/meter_device.h"

namespace varkell::nr_visual {

// The largest limit the meter can keep and the words its range message
// names it with. A negative value is always taken: it clears the limit.
struct LimitRange {
    double largest = 0.0;  // in kWh or kW
    const char* name = "";  // UTF-8, as "Лимит энергии"
    int decimals = -1;      // the decimals the meter keeps; -1: any
};
// The meter keeps a limit as a whole number of hundredths (tenths, ...) of
// kWh or kW, as its configuration's decimal exponent says: an energy limit
// above 99 999 999 and a power limit from 0xFF0000 on read back as not set,
// so nothing larger may be written.
LimitRange energyLimitRange(const MeterDescriptionNr& meter);
LimitRange powerLimitRange(const MeterDescriptionNr& meter);

// What a limit edit takes: a sign (a negative limit clears the limit), the
// whole digits of the largest limit and the decimals the meter keeps.
platform::FieldShape limitShape(int decimals);

struct LimitBoxState {
    bool currentTicked = false;
    QString currentText;
    bool initialTicked = false;
    QString initialText;
};

struct LimitWrite {
    uint8_t kind = 0;
    double value = 0.0;
    bool operator==(const LimitWrite&) const = default;
};

struct LimitWritePlan {
    std::vector<LimitWrite> writes;  // in order; empty: nothing to send
    // Set when a ticked box's edit is empty, holds no number or one above
    // the range: nothing may be sent (an empty edit is what a failed read
    // leaves).
    std::optional<QString> refusal;
};

// The kinds a read asks for, in order: both boxes 1 then 2; none: nothing.
std::vector<uint8_t> limitReadKinds(bool currentTicked, bool initialTicked);
LimitWritePlan planLimitWrites(const LimitBoxState& state, const LimitRange& range);

// The number of a limit edit, or the text that refuses it (no number, a
// number above the range, or one with more decimals than the meter keeps,
// which it would cut).
struct LimitValue {
    std::optional<double> value;
    QString refusal;
};
LimitValue limitValue(const QString& text, const LimitRange& range);

}  // namespace varkell::nr_visual
