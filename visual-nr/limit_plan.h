#pragma once
// The energy-limit boxes as plain rules: which kinds a read asks for and
// which writes (kind, value) a write sends for the state of the two check
// boxes and their edits. Kind 1 is the month's initial value (right-hand
// box), 2 the current remainder (left-hand box), 3 both with one value.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace varkell::nr_visual {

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
    // Set when a ticked box's edit is empty or holds no number: nothing may
    // be sent (an empty edit is what a failed read leaves).
    std::optional<QString> refusal;
};

// The kinds a read asks for, in order: both boxes 1 then 2; none: nothing.
std::vector<uint8_t> limitReadKinds(bool currentTicked, bool initialTicked);
LimitWritePlan planLimitWrites(const LimitBoxState& state);

// The number of a limit edit, or the text that refuses it.
struct LimitValue {
    std::optional<double> value;
    QString refusal;
};
LimitValue limitValue(const QString& text);

}  // namespace varkell::nr_visual
