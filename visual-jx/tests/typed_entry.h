#pragma once
// How the end-to-end tests fill a typed field as a user does: key by key,
// or with Ctrl+V, and how they see the notices the field showed.

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "platform/qt_typed_field.h"

namespace varkell::jx_visual {

enum class Way { Keys, Paste };

// The notices a field (or a list that takes no typing) has shown so far.
inline int notices(const QWidget& field) { return field.property(platform::kFieldNoticesProperty).toInt(); }

// The user empties the field and types `text` key by key, or pastes it.
inline void enter(QLineEdit& edit, Way way, const QString& text) {
    edit.clear();
    edit.setFocus();
    if (way == Way::Keys) {
        QTest::keyClicks(&edit, text);
    } else {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
}

// Pastes `text` with Ctrl+V, nothing selected and the caret at `caret`.
inline void pasteAt(QLineEdit& edit, int caret, const QString& text) {
    edit.setFocus();
    edit.deselect();
    edit.setCursorPosition(caret);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
}

// Empties one digit place of a date or time edit as a user does: Home,
// Right to the place (Right steps from digit place to digit place, over the
// separators), Delete.
inline void emptyDigitPlace(QLineEdit& edit, int place) {
    QTest::keyClick(&edit, Qt::Key_Home);
    for (int i = 0; i < place; ++i) QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Delete);
}

}  // namespace varkell::jx_visual
