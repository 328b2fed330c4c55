#pragma once
// What the typed date and time edits share. The whole-date, day-of-year and
// time edits keep their digits at fixed places between the separators
// ("__.__.____", "__.__"): a typed key fills the place under the caret and
// the caret steps over a separator, so the keys a sectioned picker takes
// ("29022028" over a selected day) give the same text, but nothing is ever
// recomputed from other fields (a sectioned picker moves a typed 29.02 to
// 28.02 while its year is still one without that day, and takes a typed "25"
// hours as 2). Whether the text names a real day or time is decided when it
// is used, with a message.

#include <QLineEdit>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkell::visual {

// Gives `edit` digit places between separators, e.g. "00.00.0000", as
// platform/qt_typed_field.h does (`takes` is its notice). A click past the
// digits typed puts the caret where the typing left off.
void keepDigitPlaces(QLineEdit& edit, const QString& places, const QString& takes);

// The numbers of `text` when it matches `shape` (one capture per group). An
// empty place ("_") matches no digit, so "2_.12.2028" is no date.
std::optional<std::vector<int>> readFields(const QString& text, const QRegularExpression& shape);

// Why `text` was refused (UTF-8): "\"text\" не является <what>. <hint>",
// or the hint alone for a field without digits.
std::string typedRefusal(const QString& text, std::string_view what, std::string_view hint);

}  // namespace varkell::visual
