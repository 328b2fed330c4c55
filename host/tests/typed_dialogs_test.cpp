// The host's dialogs as a user types into them: every field holds exactly
// what was typed or pasted, or refuses the key or paste with a notice at the
// field; "ОК" keeps exactly the typed values (in the settings and, at the
// close, in config.ini) or refuses what is no value with a message and keeps
// the settings as they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <string>
#include <vector>

#include "host/form_config.h"
#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/tests/test_support.h"
#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

enum class Way { Typed, Pasted };

// Where the keyboard sends the keys of a field: an editable combo box keeps
// the focus for its line edit.
QWidget* keyTarget(QLineEdit* edit) {
    auto* box = qobject_cast<QComboBox*>(edit->parentWidget());
    return box != nullptr && box->lineEdit() == edit ? static_cast<QWidget*>(box) : edit;
}

// What a user does in a field: selects its text, then types the keys one
// by one or pastes them with Ctrl+V.
void enter(QLineEdit* edit, Way way, const QString& keys) {
    edit->selectAll();
    QWidget* target = keyTarget(edit);
    if (way == Way::Pasted) {
        QGuiApplication::clipboard()->setText(keys);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

int notices(const QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

// The line edit of a field of the channel dialog: an edit, or the edit of a
// combo box.
QLineEdit* fieldEdit(QDialog* dialog, const char* name) {
    if (auto* box = dialog->findChild<QComboBox*>(QString::fromLatin1(name))) return box->lineEdit();
    return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Shows the page of the channel dialog that holds `field`, as a click on its tab does.
void showPageOf(QDialog* dialog, const char* field) {
    auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    for (int page = 0; page < pages->count(); ++page) {
        if (pages->widget(page)->isAncestorOf(fieldEdit(dialog, field))) pages->setCurrentIndex(page);
    }
}

// Shows the field's page, then enters the keys into it.
void enterInto(QDialog* dialog, const char* field, Way way, const QString& keys) {
    showPageOf(dialog, field);
    enter(fieldEdit(dialog, field), way, keys);
}

void press(QDialog* dialog, const char* button) {
    dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

class TypedDialogsTest : public ::testing::Test {
protected:
    TypedDialogsTest() {
        test::ensureApplication();
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        folder_.addQuietLibraries();
        platform::IniFile ini;
        ini.loadFromText("[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n");
        ini.save(folder_.file("", "config.ini"));
    }

    std::unique_ptr<TForm1> makeWindow() {
        auto window = std::make_unique<TForm1>(folder_.path());
        test::installUserGate(*window);
        window->show();
        EXPECT_TRUE(window->startUp());
        folder_.clearLog();
        return window;
    }

    // Opens the channel dialog on `page`; `act` runs in it and must close it.
    static void inChannelDialog(TForm1& window, TFormConfig::Page page, std::function<void(QDialog*)> act) {
        TFormConfig* dialog = window.formConfig();
        QTimer::singleShot(0, dialog, [dialog, act] { act(dialog); });
        window.showChannelDialog(page);
    }

    // The settings file as the program left it.
    platform::IniFile savedSettings() {
        platform::IniFile ini;
        EXPECT_TRUE(ini.load(folder_.file("", "config.ini")));
        return ini;
    }

    ProgramFolder folder_;
};

struct FieldCase {
    const char* name;
    TFormConfig::Page page;
    const char* field;
    Way way;
    const char* keys;
    const char* held;  // what the field then holds
    int notices;       // how many notices it showed
};

// Each field of the channel dialog: a key it does not take is refused with a
// notice and the keys before and after it stay; a paste it cannot hold is
// refused whole, never cut.
TEST_F(TypedDialogsTest, ChannelDialogFieldsHoldWhatWasTypedOrNoticeIt) {
    const QString longNumber(101, QLatin1Char('5'));
    const std::string longNumberText = longNumber.toStdString();
    const std::string wholeNumberText = longNumberText.substr(1);
    const FieldCase cases[] = {
        {"wait time, five digits", TFormConfig::TimingPage, "TEdit1", Way::Typed, "70000", "70000", 0},
        {"wait time, six digits pasted", TFormConfig::TimingPage, "TEdit1", Way::Pasted, "700000", "500", 1},
        {"wait time with a comma", TFormConfig::TimingPage, "TEdit1", Way::Typed, "1,5", "15", 1},
        {"wait time with a comma pasted", TFormConfig::TimingPage, "TEdit1", Way::Pasted, "1,5", "500", 1},
        {"next call with a sign and a comma", TFormConfig::DiallingPage, "DEdit2", Way::Typed, "-1,5", "15", 2},
        {"next call with a sign pasted", TFormConfig::DiallingPage, "DEdit2", Way::Pasted, "-1,5", "10", 1},
        {"call wait, five digits typed", TFormConfig::DiallingPage, "DEdit1", Way::Typed, "99999", "9999", 1},
        {"call wait, five digits pasted", TFormConfig::DiallingPage, "DEdit1", Way::Pasted, "99999", "60", 1},
        {"redials, three digits", TFormConfig::DiallingPage, "ComboBox8", Way::Typed, "100", "10", 1},
        {"redials with a point pasted", TFormConfig::DiallingPage, "ComboBox8", Way::Pasted, "1.5", "3", 1},
        {"port", TFormConfig::PortPage, "ComboBox1", Way::Pasted, "COM12", "COM12", 0},
        {"port in small letters", TFormConfig::PortPage, "ComboBox1", Way::Typed, "com3", "3", 3},
        {"port, seven characters pasted", TFormConfig::PortPage, "ComboBox1", Way::Pasted, "COM1234", "COM1", 1},
        {"phone number, 100 characters", TFormConfig::DiallingPage, "ComboBox6", Way::Pasted,
         wholeNumberText.c_str(), wholeNumberText.c_str(), 0},
        {"phone number, 101 characters", TFormConfig::DiallingPage, "ComboBox6", Way::Pasted, longNumberText.c_str(),
         "", 1},
        {"phone number without a Windows-1251 form", TFormConfig::DiallingPage, "ComboBox6", Way::Typed,
         "8495 доб. ü1", "8495 доб. 1", 1},
    };
    auto window = makeWindow();
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString held;
        int shown = -1;
        inChannelDialog(*window, c.page, [&](QDialog* dialog) {
            QLineEdit* edit = fieldEdit(dialog, c.field);
            ASSERT_NE(edit, nullptr);
            EXPECT_FALSE(edit->property(platform::kFieldTakesProperty).toString().isEmpty());
            const int before = notices(edit);
            enter(edit, c.way, QString::fromUtf8(c.keys));
            held = edit->text();
            shown = notices(edit) - before;
            press(dialog, "Button2");
        });
        EXPECT_EQ(held.toStdString(), c.held);
        EXPECT_EQ(shown, c.notices);
    }
    EXPECT_TRUE(test::shownMessages().empty());
}

// What is typed, with keys or a paste, is what the program keeps, in its
// settings and in config.ini once it closes.
TEST_F(TypedDialogsTest, TheChannelDialogKeepsExactlyWhatWasTyped) {
    auto window = makeWindow();
    inChannelDialog(*window, TFormConfig::PortPage, [](QDialog* dialog) {
        enterInto(dialog, "ComboBox1", Way::Typed, QStringLiteral("COM12"));
        enterInto(dialog, "TEdit1", Way::Pasted, QStringLiteral("65535"));
        enterInto(dialog, "ComboBox8", Way::Typed, QStringLiteral("7"));
        enterInto(dialog, "DEdit2", Way::Typed, QStringLiteral("3600"));
        enterInto(dialog, "DEdit1", Way::Pasted, QStringLiteral("0"));
        enterInto(dialog, "ComboBox6", Way::Typed, QStringLiteral("+7 (495) 123-45-67 доб. 2"));
        press(dialog, "Button1");
    });
    EXPECT_TRUE(test::shownMessages().empty());
    const ConnectionSettings& s = window->settings();
    EXPECT_EQ(s.port.PortNumber, 12);
    EXPECT_EQ(s.exchange.waitTime, 65535);
    EXPECT_EQ(s.modem.numPovtor, 7);
    EXPECT_EQ(s.modem.waitTimeNextCall, 3600);
    EXPECT_EQ(s.modem.waitTimeNoCall, 0);
    EXPECT_EQ(s.modem.numberIndex, 0);
    window->close();
    platform::IniFile saved = savedSettings();
    EXPECT_EQ(saved.readInteger("Port", "PortNumber", 0), 12);
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 65535);
    EXPECT_EQ(saved.readInteger("Modem", "NumPovtor", 0), 7);
    EXPECT_EQ(saved.readInteger("Modem", "WaitTimeNextCall", 0), 3600);
    EXPECT_EQ(saved.readInteger("Modem", "WaitTimeNoCall", -1), 0);
    EXPECT_EQ(saved.readString("Modem", "ModemNumber0", ""),
              platform::utf8ToCp1251Lossy("+7 (495) 123-45-67 доб. 2"));
}

struct RefusedCase {
    const char* field;
    const char* typed;
    const char* message;
};

// A text the fields hold that is no value of its setting is refused by "ОК"
// with a message that says what the setting takes; the dialog stays open and
// the settings, in the program and in config.ini, stay as they were.
TEST_F(TypedDialogsTest, TheChannelDialogRefusesWhatIsNoValueAndKeepsTheSettings) {
    const char* waitTime = "Время ожидания ответа счетчика должно быть целым числом от 0 до 65535 мс.";
    const char* port = "Неверно указан COM-порт: укажите COM и номер порта от 1 до 255, например COM1.";
    const char* redials = "Число повторений набора номера должно быть целым числом от 0 до 10.";
    const char* nextCall = "Время ожидания следущего набора должно быть целым числом от 0 до 3600 с.";
    const char* noCall = "Время вызова при отсутствии связи должно быть целым числом от 0 до 3600 с.";
    const RefusedCase cases[] = {
        {"TEdit1", "70000", waitTime}, {"TEdit1", "", waitTime},    {"ComboBox1", "COM0", port},
        {"ComboBox1", "COM256", port}, {"ComboBox1", "CO", port},   {"ComboBox1", "", port},
        {"ComboBox1", "12", port},     {"ComboBox8", "11", redials}, {"ComboBox8", "", redials},
        {"DEdit2", "3601", nextCall},  {"DEdit2", "", nextCall},    {"DEdit1", "9999", noCall},
        {"DEdit1", "", noCall},
    };
    auto window = makeWindow();
    const ConnectionSettings before = window->settings();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        test::shownMessages().clear();
        bool stayedOpen = false;
        inChannelDialog(*window, TFormConfig::PortPage, [&](QDialog* dialog) {
            QLineEdit* edit = fieldEdit(dialog, c.field);
            showPageOf(dialog, c.field);
            edit->selectAll();
            QTest::keyClick(keyTarget(edit), Qt::Key_Delete);
            enter(edit, Way::Typed, QString::fromUtf8(c.typed));
            ASSERT_EQ(edit->text(), QString::fromUtf8(c.typed));
            press(dialog, "Button1");
            stayedOpen = dialog->isVisible();
            press(dialog, "Button2");
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(test::shownMessages().size(), 1u);
        EXPECT_EQ(test::shownMessages()[0].caption, "Ошибка!");
        EXPECT_EQ(test::shownMessages()[0].text, c.message);
        const ConnectionSettings& now = window->settings();
        EXPECT_EQ(now.exchange.waitTime, before.exchange.waitTime);
        EXPECT_EQ(now.port.PortNumber, before.port.PortNumber);
        EXPECT_EQ(now.modem.numPovtor, before.modem.numPovtor);
        EXPECT_EQ(now.modem.waitTimeNextCall, before.modem.waitTimeNextCall);
        EXPECT_EQ(now.modem.waitTimeNoCall, before.modem.waitTimeNoCall);
    }
    window->close();
    platform::IniFile saved = savedSettings();
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 500);
    EXPECT_EQ(saved.readInteger("Port", "PortNumber", 0), 1);
    EXPECT_EQ(saved.readInteger("Modem", "NumPovtor", 0), 3);
    EXPECT_EQ(saved.readInteger("Modem", "WaitTimeNextCall", 0), 10);
    EXPECT_EQ(saved.readInteger("Modem", "WaitTimeNoCall", 0), 60);
}

// "Установка соединения": the address takes five digits, the password nine;
// a paste longer than the field is refused whole, never cut to 12345.
TEST_F(TypedDialogsTest, TheConnectDialogFieldsHoldWhatWasTypedOrNoticeIt) {
    struct Case {
        const char* field;
        Way way;
        const char* keys;
        const char* held;
        int notices;
    };
    const Case cases[] = {
        {"EAdress", Way::Pasted, "123456789", "0", 1},  {"EAdress", Way::Typed, "123456789", "12345", 4},
        {"EAdress", Way::Typed, "1,5", "15", 1},        {"EAdress", Way::Pasted, "-1", "0", 1},
        {"EPassword", Way::Typed, "1234567890", "123456789", 1},
        {"EPassword", Way::Pasted, "1234567890", "0", 1},
        {"EPassword", Way::Typed, "12a", "12", 1},
    };
    folder_.addFake("AlphaDev", "Device", "AlphaDev.so");  // asks for address and password
    auto window = makeWindow();
    TForm2* dialog = window->connectDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.way == Way::Typed ? " typed " : " pasted ") + c.keys);
        QTimer::singleShot(0, dialog, [&] {
            auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            const int before = notices(edit);
            enter(edit, c.way, QString::fromLatin1(c.keys));
            EXPECT_EQ(edit->text().toStdString(), c.held);
            EXPECT_EQ(notices(edit) - before, c.notices);
            edit->setText(QStringLiteral("0"));
            dialog->reject();
        });
        dialog->exec();
    }
}

// What the connect dialog's fields hold reaches the device library exactly;
// an address no meter has is refused with a message, the dialog stays open,
// and nothing is searched until the user types one.
TEST_F(TypedDialogsTest, TheSearchGetsExactlyTheTypedAddressAndPassword) {
    folder_.addFake("AlphaDev", "Device", "AlphaDev.so");  // asks for address and password
    auto window = makeWindow();
    window->openPort();
    TForm2* dialog = window->connectDialog();
    bool refusedStayedOpen = false;
    QTimer::singleShot(0, dialog, [&] {
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"));
        enter(address, Way::Typed, QStringLiteral("70000"));
        enter(password, Way::Pasted, QStringLiteral("987654321"));
        QTest::keyClick(address, Qt::Key_Return);
        refusedStayedOpen = dialog->isVisible();
        enter(address, Way::Typed, QStringLiteral("12345"));
        QTest::keyClick(address, Qt::Key_Return);
    });
    window->connectMeter();
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].caption, "Ошибка!");
    EXPECT_EQ(test::shownMessages()[0].text, "Адрес счетчика должен быть целым числом от 0 до 65535.");
    ASSERT_TRUE(window->isMeterConnected());
    // Cell 2 holds the address's high byte (12345 = 48 * 256 + 57).
    EXPECT_EQ(folder_.logLines("AlphaDev:ConnectToDevice"),
              std::vector<std::string>{"AlphaDev:ConnectToDevice 0,0,48,12345,0,3,0,987654321,0"});
    // The password is not kept in the field for the next search.
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->text(), QStringLiteral("0"));
}

}  // namespace
}  // namespace varkell::host
