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

inline constexpr int kAnyDecimals = -1;

// The same for a decimal number: digits with at most one separator, a comma
// or a point, and a leading "-" (a number typed as a user writes it, nothing
// else: no blanks, no exponent). nullopt for an empty text, a text that is
// no such number, one with more than `mostDecimals` digits after the
// separator (the meter would keep another value), or a value outside
// [minimum, maximum].
std::optional<double> typedDecimal(const QString& text, double minimum, double maximum,
                                   int mostDecimals = kAnyDecimals);

}  // namespace varkell::visual
