/*
 * Character filters that work as Qt event filters: eventFilter drops a key press whose text
 * accepts refuses, and the factories create filters owned by the given parent.
 */
#include "visual-common/key_filter.h"

#include <QKeyEvent>

namespace varkell::visual {

CharacterFilter* CharacterFilter::digits(QObject* parent) {
    return new CharacterFilter(QStringLiteral("0123456789"), parent);
}

CharacterFilter* CharacterFilter::digitsAndComma(QObject* parent) {
    // A comma, not a point, is the only separator allowed.
    return new CharacterFilter(QStringLiteral("0123456789,"), parent);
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
    // Returning false passes the key on; a press without text, such as an arrow, always passes.
    if (key->text().isEmpty() || accepts(key->text())) return false;
    return true;  // the key is replaced by no key
}

}  // namespace varkell::visual
