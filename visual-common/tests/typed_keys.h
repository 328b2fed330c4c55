#pragma once
// How the typed-edit tests reach a field and type into it as a user does,
// and what they expect of a refusal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <string>

#include "platform/cp1251.h"
#include "visual-common/tests/recorded_messages.h"

namespace varkell::visual::testing {

// Where the caret or the selection is before typing: `from`, `length`
// characters selected; then `backspaces` presses of Backspace.
struct Reach {
    int from = 0;
    int length = 0;
    int backspaces = 0;
};

// Keys as a keyboard gives them, letters QTest has no key code for too.
inline void typeKeys(QWidget* field, const QString& keys) {
    for (QChar key : keys) {
        if (key.unicode() < 0x80) {
            QTest::keyClick(field, key.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
        QApplication::sendEvent(field, &release);
    }
}

inline void typeInto(QLineEdit& edit, Reach reach, const char* keys) {
    edit.show();
    edit.setFocus();
    edit.setCursorPosition(reach.from);
    if (reach.length > 0) edit.setSelection(reach.from, reach.length);
    for (int i = 0; i < reach.backspaces; ++i) QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QString::fromLatin1(keys));
    // Leaving the field changes nothing either.
    edit.clearFocus();
}

// Exactly one refusal captioned "Ошибка!" with `text`, or none when `text` is empty.
inline void expectRefusal(const std::string& text, const char* name) {
    if (text.empty()) {
        EXPECT_TRUE(recordedMessages().empty()) << name;
        return;
    }
    ASSERT_EQ(recordedMessages().size(), 1u) << name;
    EXPECT_EQ(recordedMessages()[0].caption, platform::cp1251Literal("Ошибка!")) << name;
    EXPECT_EQ(platform::cp1251ToUtf8(recordedMessages()[0].text), text) << name;
}

// A case of a typed-edit table typed as the user types it: the field shows
// `c.shown`, and `take` gives `c.taken`, or nothing with exactly the refusal
// `c.refusal`.
template <typename Case, typename Take>
void expectTyped(QLineEdit& edit, const Case& c, Take take) {
    typeInto(edit, c.reach, c.keys);
    EXPECT_EQ(edit.displayText().toStdString(), c.shown) << c.name;
    recordedMessages().clear();
    EXPECT_EQ(take(), c.taken) << c.name;
    expectRefusal(c.taken ? "" : c.refusal, c.name);
}

}  // namespace varkell::visual::testing
