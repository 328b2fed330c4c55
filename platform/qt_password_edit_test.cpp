// Passwords taken out of edits leave nothing behind in the edit: no text and
// no undo step that would bring it back.
#include "platform/qt_password_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace varkell::platform {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "qt_password_edit_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// What a user does: types the password key by key.
void type(QLineEdit& edit, const char* text) { QTest::keyClicks(&edit, QString::fromUtf8(text)); }

TEST(TakenPassword, TakesTheTypedTextAndLeavesNoUndoStep) {
    ensureApplication();
    QLineEdit edit;
    edit.setEchoMode(QLineEdit::Password);
    type(edit, "secret42");
    ASSERT_TRUE(edit.isUndoAvailable());
    {
        const TakenPassword password(&edit);
        EXPECT_EQ(password.text(), "secret42");
        EXPECT_FALSE(password.empty());
    }
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.isUndoAvailable());
    edit.undo();
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST(TakenPassword, WipingAnEditLeavesNoUndoStep) {
    ensureApplication();
    QLineEdit edit;
    type(edit, "123456789");
    wipePasswordEdit(&edit);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_FALSE(edit.isUndoAvailable());
    edit.undo();
    EXPECT_TRUE(edit.text().isEmpty());
}

TEST(TakenPassword, EqualTextsCompareEqual) {
    ensureApplication();
    QLineEdit first;
    QLineEdit second;
    first.setText(QStringLiteral("a1"));
    second.setText(QStringLiteral("a1"));
    const TakenPassword a(&first);
    const TakenPassword b(&second);
    EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace varkell::platform
