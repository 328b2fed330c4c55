// A typed field holds exactly what the user typed or pasted, or the key or
// paste is refused whole with a notice at the field: never cut, stripped or
// turned into another value.
#include "platform/qt_typed_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <string>

namespace varkell::platform {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "qt_typed_field_test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Keys as a keyboard gives them, also letters QTest has no key code for
// (a character outside the basic plane is one key).
void typeKeys(QLineEdit& edit, const QString& keys) {
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar key = keys[i];
        if (key.unicode() < 0x80) {
            QTest::keyClick(&edit, key.toLatin1());
            continue;
        }
        const QString text = keys.mid(i, key.isHighSurrogate() ? 2 : 1);
        i += text.size() - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&edit, &release);
    }
}

int notices(const QLineEdit& edit) { return edit.property(kFieldNoticesProperty).toInt(); }

enum class Way { Typed, Pasted };

// What the user does: types the keys one by one, or pastes them with Ctrl+V,
// into the field that holds `before` with the caret at its end.
void enter(QLineEdit& edit, const QString& before, Way way, const QString& keys) {
    edit.setText(before);
    edit.setCursorPosition(static_cast<int>(before.size()));
    if (way == Way::Typed) {
        typeKeys(edit, keys);
    } else {
        QGuiApplication::clipboard()->setText(keys);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
}

struct FreeCase {
    const char* name;
    FieldShape shape;
    const char* before;
    const char* keys;
    const char* held;  // what the field then holds
    bool noticed;      // whether a notice was shown
};

// Typed and pasted alike: a text the field can hold is held exactly, any
// other is refused whole with a notice (a typed key that is refused leaves
// the keys before it, a refused paste leaves the field as it was).
TEST(TypedField, HoldsExactlyWhatWasTypedOrPastedOrRefusesItWithANotice) {
    ensureApplication();
    const FieldShape address = FieldShape::wholeNumber(5);
    const FieldShape limit = FieldShape::decimalNumber(6, 3);
    const FieldShape signedLimit = FieldShape::decimalNumber(6, 2, true);
    const FieldShape name = FieldShape::text(8);
    const FieldShape hex = FieldShape::text(4, QStringLiteral("0123456789ABCDEF"));
    const FieldShape password = FieldShape::secretText(4);
    const FreeCase cases[] = {
        {"whole number", address, "", "65534", "65534", false},
        {"one digit too many", address, "", "100001", "10000", true},
        {"a point in a whole number", address, "", "1.5", "15", true},
        {"a comma in a whole number", address, "", "2,5", "25", true},
        {"a sign in a whole number", address, "", "-3", "3", true},
        {"a letter in a whole number", address, "", "1a", "1", true},
        {"decimal with a comma", limit, "", "5,123", "5,123", false},
        {"decimal with a point", limit, "", "5.123", "5.123", false},
        {"one decimal too many", limit, "", "5,1239", "5,123", true},
        {"a second separator", limit, "", "5,1.2", "5,12", true},
        {"a sign where none is taken", limit, "", "-3", "3", true},
        {"a sign where one is taken", signedLimit, "", "-1,5", "-1,5", false},
        {"a sign after digits", signedLimit, "1", "-", "1", true},
        {"text", name, "", "ABCDEFGH", "ABCDEFGH", false},
        {"text one character too long", name, "", "ABCDEFGHI", "ABCDEFGH", true},
        {"Cyrillic text", name, "", "Счетчик", "Счетчик", false},
        {"a character without a Windows-1251 form", name, "", "xü1", "x1", true},
        {"a character outside the allowed set", hex, "", "1G", "1", true},
        {"a character outside the basic plane", name, "", "x\U0001F511", "x", true},
        {"a password in any script", password, "", "pä密ü", "pä密ü", false},
        {"a password character outside the basic plane", password, "abc", "\U0001F511", "abc\U0001F511", false},
        {"a password one character too long", password, "", "pä55x", "pä55", true},
    };
    for (const FreeCase& c : cases) {
        for (const Way way : {Way::Typed, Way::Pasted}) {
            QLineEdit edit;
            shapeField(&edit, c.shape);
            enter(edit, QString::fromUtf8(c.before), way, QString::fromUtf8(c.keys));
            const std::string how = std::string(c.name) + (way == Way::Typed ? " (typed)" : " (pasted)");
            // A refused paste leaves the field untouched, a refused key the keys before it.
            const QString held = way == Way::Pasted && c.noticed ? QString::fromUtf8(c.before) : QString::fromUtf8(c.held);
            EXPECT_EQ(edit.text(), held) << how;
            EXPECT_EQ(notices(edit) > 0, c.noticed) << how;
            if (c.noticed) {
                EXPECT_FALSE(edit.property(kFieldNoticeProperty).toString().isEmpty()) << how;
            }
        }
    }
}

TEST(TypedField, SaysWhatTheFieldTakes) {
    EXPECT_EQ(FieldShape::wholeNumber(5).takes().toStdString(), "Здесь можно ввести только целое число: не больше 5 цифр.");
    EXPECT_EQ(FieldShape::wholeNumber(1).takes().toStdString(), "Здесь можно ввести только целое число: не больше 1 цифры.");
    EXPECT_EQ(FieldShape::decimalNumber(6, 3, true).takes().toStdString(),
              "Здесь можно ввести только число (можно со знаком «-»): не больше 6 цифр до запятой (или точки) и не "
              "больше 3 цифр после нее.");
    EXPECT_EQ(FieldShape::text(8).takes().toStdString(), "Здесь можно ввести не больше 8 символов.");
    EXPECT_EQ(FieldShape::text(8).refusal(QStringLiteral("kéy"))->toStdString(),
              "Символов «é» нет в наборе символов счетчика (Windows-1251). Здесь можно ввести не больше 8 символов.");
    // A password's notice names no typed character.
    EXPECT_EQ(FieldShape::secretText(3).refusal(QStringLiteral("pä55"))->toStdString(),
              "Здесь можно ввести не больше 3 символов.");
    EXPECT_EQ(FieldShape::secretText(3).refusal(QStringLiteral("p\tä"))->toStdString(),
              "Здесь можно ввести не больше 3 символов.");
}

// A field's own length limit would cut a paste: the shape lifts it.
TEST(TypedField, APasteLongerThanTheFieldIsRefusedNotCut) {
    ensureApplication();
    QLineEdit edit;
    edit.setMaxLength(5);
    shapeField(&edit, FieldShape::wholeNumber(5));
    enter(edit, QStringLiteral("1"), Way::Pasted, QStringLiteral("00001"));
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(notices(edit), 1);
}

// A field shaped again (a meter found to keep other decimals) takes what
// its new shape takes, and only that: its former shape is gone.
TEST(TypedField, AFieldShapedAgainTakesWhatItsNewShapeTakes) {
    ensureApplication();
    QLineEdit edit;
    shapeField(&edit, FieldShape::decimalNumber(6, 2, true));
    shapeField(&edit, FieldShape::decimalNumber(5, 3, true));
    enter(edit, QString(), Way::Typed, QStringLiteral("1,125"));
    EXPECT_EQ(edit.text(), QStringLiteral("1,125"));
    EXPECT_EQ(notices(edit), 0);
    shapeField(&edit, FieldShape::decimalNumber(8, 0, true));
    enter(edit, QString(), Way::Typed, QStringLiteral("12,5"));
    EXPECT_EQ(edit.text(), QStringLiteral("125"));
    EXPECT_EQ(notices(edit), 1);
    EXPECT_EQ(edit.property(kFieldTakesProperty).toString(), FieldShape::wholeNumber(8, true).takes());
}

// An editable combo box gets the keys of its line edit (the box is its
// focus proxy): they are checked all the same.
TEST(TypedField, AnEditableComboBoxNoticesWhatItsEditDoesNotTake) {
    ensureApplication();
    QComboBox box;
    box.setEditable(true);
    box.addItems({QStringLiteral("1"), QStringLiteral("10")});
    shapeField(box.lineEdit(), FieldShape::wholeNumber(2));
    box.lineEdit()->clear();
    QTest::keyClicks(&box, "1,5");
    EXPECT_EQ(box.currentText(), QStringLiteral("15"));
    EXPECT_EQ(notices(*box.lineEdit()), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("123"));
    box.lineEdit()->selectAll();
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.currentText(), QStringLiteral("15"));
    EXPECT_EQ(notices(*box.lineEdit()), 2);
}

// The paste of the edit's own menu goes through the same check.
TEST(TypedField, APasteFromTheMenuIsCheckedAsOneByKey) {
    ensureApplication();
    QLineEdit edit;
    shapeField(&edit, FieldShape::wholeNumber(5));
    edit.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
    QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, QPoint(2, 2), edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &menuAsked);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().contains(QStringLiteral("Paste"))) paste = action;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(notices(edit), 1);
}

// An editable combo box takes the keys itself and hands them to its edit:
// typed or pasted through the box, they are checked as at the edit.
TEST(TypedField, TheEditOfAComboBoxIsCheckedForKeysGivenToTheBox) {
    ensureApplication();
    for (const Way way : {Way::Typed, Way::Pasted}) {
        QComboBox box;
        box.setEditable(true);
        box.addItems({QStringLiteral("1"), QStringLiteral("2")});
        shapeField(box.lineEdit(), FieldShape::wholeNumber(1));
        box.clearEditText();
        if (way == Way::Typed) {
            QTest::keyClicks(&box, QStringLiteral("1,5"));
        } else {
            QGuiApplication::clipboard()->setText(QStringLiteral("1,5"));
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        }
        const char* how = way == Way::Typed ? "typed" : "pasted";
        EXPECT_EQ(box.currentText(), way == Way::Typed ? QStringLiteral("1") : QString()) << how;
        EXPECT_EQ(notices(*box.lineEdit()), way == Way::Typed ? 2 : 1) << how;
    }
}

struct PlacesCase {
    const char* name;
    const char* before;
    int caret;
    Way way;
    const char* keys;
    const char* shown;
    bool noticed;
};

// Digit places: a key the places would drop gets a notice; a paste is a
// whole value that replaces the text wherever the caret stands, or is
// refused whole.
TEST(TypedField, DigitPlacesNoticeADroppedKeyAndTakeOnlyAWholePaste) {
    ensureApplication();
    const PlacesCase cases[] = {
        {"typed whole", "", 0, Way::Typed, "29.02.2028", "29.02.2028", false},
        {"a key past the last place", "14.12.2026", 10, Way::Typed, "5", "14.12.2026", true},
        {"a letter", "", 0, Way::Typed, "a", "__.__.____", true},
        {"a whole date pasted before the year", "14.12.2026", 6, Way::Pasted, "20.05.2026", "20.05.2026", false},
        {"a whole date pasted as digits", "14.12.2026", 3, Way::Pasted, "20052026", "20.05.2026", false},
        {"a part pasted", "14.12.2026", 6, Way::Pasted, "2027", "14.12.2026", true},
        {"a date with one-digit fields pasted", "14.12.2026", 0, Way::Pasted, "1.2.2026", "14.12.2026", true},
    };
    for (const PlacesCase& c : cases) {
        QLineEdit edit;
        shapePlaces(&edit, QStringLiteral("00.00.0000"), QStringLiteral("Дата."));
        edit.setText(QString::fromUtf8(c.before));
        edit.setCursorPosition(c.caret);
        if (c.way == Way::Typed) {
            QTest::keyClicks(&edit, QString::fromUtf8(c.keys));
        } else {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.keys));
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(edit.displayText().toStdString(), c.shown) << c.name;
        EXPECT_EQ(notices(edit) > 0, c.noticed) << c.name;
    }
}

}  // namespace
}  // namespace varkell::platform
