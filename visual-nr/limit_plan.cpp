#include "visual-nr/limit_plan.h"

#include "visual-common/values/number_text.h"

namespace varkell::nr_visual {

namespace {
constexpr uint8_t kInitial = 1;
constexpr uint8_t kCurrent = 2;
constexpr uint8_t kBoth = 3;
}  // namespace

std::vector<uint8_t> limitReadKinds(bool currentTicked, bool initialTicked) {
    std::vector<uint8_t> kinds;
    if (initialTicked) kinds.push_back(kInitial);
    if (currentTicked) kinds.push_back(kCurrent);
    return kinds;
}

LimitValue limitValue(const QString& text) {
    if (text.trimmed().isEmpty()) return {std::nullopt, QStringLiteral("Не задано значение лимита.")};
    if (std::optional<double> value = visual::parseNumber(text)) return {value, {}};
    return {std::nullopt, QStringLiteral("\"%1\" не является числом.").arg(text)};
}

LimitWritePlan planLimitWrites(const LimitBoxState& state) {
    LimitWritePlan plan;
    if (!state.currentTicked && !state.initialTicked) return plan;
    const LimitValue current = state.currentTicked ? limitValue(state.currentText) : LimitValue{0.0, {}};
    const LimitValue initial = state.initialTicked ? limitValue(state.initialText) : LimitValue{0.0, {}};
    for (const LimitValue* checked : {&current, &initial}) {
        if (!checked->value) {
            plan.refusal = checked->refusal;
            return plan;
        }
    }
    if (state.currentTicked && state.initialTicked) {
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
