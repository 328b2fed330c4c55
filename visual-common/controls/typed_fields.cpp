#include "visual-common/controls/typed_fields.h"

#include <QEvent>

#include "platform/qt_typed_field.h"

#include <algorithm>

namespace varkell::visual {

namespace {

constexpr QChar kEmptyPlace = QLatin1Char('_');

// Where the next typed key belongs: after the last digit shown, past a
// separator; the start when no digit is shown.
int endOfTypedDigits(const QString& shown) {
    int end = 0;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i].isDigit()) end = i + 1;
    }
    while (end > 0 && end < shown.size() && !shown[end].isDigit() && shown[end] != kEmptyPlace) ++end;
    return end;
}

// A click right of the typed digits (the field is wider than its places)
// would leave the caret past the empty places, where every key is dropped:
// the caret goes to where the typing left off instead.
class CaretAtTheTypedDigits final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* edit = static_cast<QLineEdit*>(watched);
            const int end = endOfTypedDigits(edit->displayText());
            if (!edit->hasSelectedText() && edit->cursorPosition() > end) edit->setCursorPosition(end);
        }
        return false;
    }
};

}  // namespace

void keepDigitPlaces(QLineEdit& edit, const QString& places, const QString& takes) {
    platform::shapePlaces(&edit, places, takes);
    edit.installEventFilter(new CaretAtTheTypedDigits(&edit));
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
