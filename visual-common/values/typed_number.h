#pragma once
// Numbers the user types into an edit, checked before anything is sent.

#include <QString>

#include <cstdint>
#include <optional>

namespace varkell::visual {

// The number when `text` is nothing but decimal digits and its value lies in
// [minimum, maximum]; nullopt for an empty text, any other character or a
// value outside (however many digits it has).
std::optional<int64_t> typedNumber(const QString& text, int64_t minimum, int64_t maximum);

}  // namespace varkell::visual
