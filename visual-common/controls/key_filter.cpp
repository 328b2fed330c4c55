#include "visual-common/controls/key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace varkell::visual {

CharacterFilter* CharacterFilter::digits(QObject* parent) {
    return new CharacterFilter(QStringLiteral("0123456789"), parent);
}

CharacterFilter* CharacterFilter::decimalDigits(QObject* parent) {
    return new CharacterFilter(QStringLiteral("0123456789,."), parent);
}

bool CharacterFilter::accepts(const QString& typed) const {
    for (QChar character : typed) {
        if (character == QChar(8)) continue;  // backspace
        if (!character.isPrint()) continue;    // control keys carry no character to refuse
        if (!allowed_.contains(character)) return false;
    }
    return true;
}

bool CharacterFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->text().isEmpty() || accepts(key->text())) return false;
    QApplication::beep();
    return true;  // the key is replaced by no key
}

std::optional<QString> DecimalFilter::accepted(const QString& text, int caret, QChar typed) {
    if (typed.isDigit() || typed == QLatin1Char('-')) return QString(typed);
    if (typed != QLatin1Char(',') && typed != QLatin1Char('.')) return std::nullopt;
    const QString separator = QLocale().decimalPoint();
    const bool hasSeparator = text.contains(separator) || text.contains(QLatin1Char(','));
    if (hasSeparator || text.isEmpty() || caret <= 0) return std::nullopt;
    return separator;
}

bool DecimalFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed.size() != 1 || !typed.at(0).isPrint()) return false;  // editing keys and backspace
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) return false;
    const std::optional<QString> insert = accepted(edit->text(), edit->cursorPosition(), typed.at(0));
    if (!insert) {
        QApplication::beep();
        return true;
    }
    if (*insert != typed) edit->insert(*insert);
    return *insert != typed;
}

bool KeyRefusal::refuses(int key) { return key != Qt::Key_Tab && key != Qt::Key_Backtab; }

bool KeyRefusal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    return refuses(static_cast<QKeyEvent*>(event)->key());
}

}  // namespace varkell::visual
