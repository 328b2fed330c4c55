#include "visual-common/values/typed_number.h"

namespace varkell::visual {

std::optional<int64_t> typedNumber(const QString& text, int64_t minimum, int64_t maximum) {
    if (text.isEmpty()) return std::nullopt;
    int64_t value = 0;
    for (QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (character.unicode() - '0');
        // Past the maximum more digits only grow the number.
        if (value > maximum) return std::nullopt;
    }
    if (value < minimum) return std::nullopt;
    return value;
}

}  // namespace varkell::visual
