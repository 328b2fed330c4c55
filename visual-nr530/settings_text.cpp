#include "visual-nr530/settings_text.h"

#include <algorithm>

#include "platform/qt_text.h"

namespace varkell::nr530_visual {

QStringList settingsLines(std::string_view cp1251) {
    QStringList lines;
    std::string line;
    for (const char c : cp1251) {
        if (c == '\n') continue;
        if (c == '\r') {
            lines << platform::fromCp1251(line);
            line.clear();
            continue;
        }
        line += c;
    }
    // A line the converter did not end with CR may be cut off: it is not shown.
    return lines;
}

std::string_view settingsTextOf(const ConverterSettingsText* text) {
    if (text == nullptr) return {};
    const auto length = std::clamp<int32_t>(text->Length, 0, static_cast<int32_t>(kSettingsTextMax));
    return {text->Text, static_cast<std::size_t>(length)};
}

}  // namespace varkell::nr530_visual
