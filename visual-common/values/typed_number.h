#pragma once
// Numbers the user types into an edit, checked before anything is sent.

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace varkell::visual {

// The number when `text` is nothing but decimal digits and its value lies in
// [minimum, maximum]; nullopt for an empty text, any other character or a
// value outside (however many digits it has).
std::optional<int64_t> typedNumber(const QString& text, int64_t minimum, int64_t maximum);
// The same for UTF-8 text (a password taken out of its edit), copied nowhere.
std::optional<int64_t> typedNumber(std::string_view text, int64_t minimum, int64_t maximum);

// The same for a decimal number written with the program locale's decimal separator
// (as number_text.h reads it): nullopt for an empty text, a text that is no
// number, or a value outside [minimum, maximum].
std::optional<double> typedDecimal(const QString& text, double minimum, double maximum);

}  // namespace varkell::visual
