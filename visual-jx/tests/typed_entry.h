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

}  // namespace varkell::jx_visual
