#include "visual-common/controls/typed_fields.h"

#include <algorithm>

namespace varkell::visual {

void keepDigitPlaces(QLineEdit& edit, const QString& places) {
    // An empty place shows as "_" and is left out of text().
    edit.setInputMask(places + QStringLiteral(";_"));
}

std::optional<std::vector<int>> readFields(const QString& text, const QRegularExpression& shape) {
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    std::vector<int> numbers;
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) numbers.push_back(match.captured(group).toInt());
    return numbers;
}

std::string typedRefusal(const QString& text, std::string_view what, std::string_view hint) {
    const QString typed = text.trimmed();
    if (std::none_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); })) return std::string(hint);
    return "\"" + typed.toStdString() + "\" не является " + std::string(what) + ". " + std::string(hint);
}

}  // namespace varkell::visual
