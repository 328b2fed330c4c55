#include "visual-common/controls/key_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>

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

std::optional<QString> DecimalFilter::accepted(const QString& text, int caret, QChar typed, int mostDecimals) {
    QString insert;
    if (typed.isDigit() || typed == QLatin1Char('-')) {
        insert = QString(typed);
    } else if (typed == QLatin1Char(',') || typed == QLatin1Char('.')) {
        const QString separator = QLocale().decimalPoint();
        const bool hasSeparator = text.contains(separator) || text.contains(QLatin1Char(','));
        if (hasSeparator || text.isEmpty() || caret <= 0 || mostDecimals == 0) return std::nullopt;
        insert = separator;
    } else {
        return std::nullopt;
    }
    if (mostDecimals >= 0) {
        const int at = std::clamp(caret, 0, static_cast<int>(text.size()));
        if (decimalsOf(text.left(at) + insert + text.mid(at)) > mostDecimals) return std::nullopt;
    }
    return insert;
}

int DecimalFilter::decimalsOf(const QString& text) {
    const QString separator = QLocale().decimalPoint();
    qsizetype at = text.indexOf(separator);
    for (QChar other : {QLatin1Char(','), QLatin1Char('.')}) {
        const qsizetype found = text.indexOf(other);
        if (found >= 0 && (at < 0 || found < at)) at = found;
    }
    if (at < 0) return 0;
    int digits = 0;
    for (qsizetype i = at + 1; i < text.size(); ++i) digits += text[i].isDigit() ? 1 : 0;
    return digits;
}

bool DecimalFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    if (typed.size() != 1 || !typed.at(0).isPrint()) return false;  // editing keys and backspace
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit == nullptr) return false;
    // The text as it stands once a selection the key replaces is gone.
    QString text = edit->text();
    int caret = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        caret = edit->selectionStart();
        text.remove(caret, edit->selectedText().size());
    }
    const std::optional<QString> insert = accepted(text, caret, typed.at(0), mostDecimals_);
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
