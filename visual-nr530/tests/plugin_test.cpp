// VisualNR530 hosted in process on the staged NR530 device library, the
// NR530 protocol library and Cablink over a pseudo-terminal to the simulated
// converter: the menu before and after authorization, the authorization
// page, the register pages, apply, and the user-level rule.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/device_library.h"
#include "interfaces/visual_plugin.h"
#include "outside/nr530/tests/converter_line.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr530/visual_nr530.h"

namespace {
// Messages the plug-in would have shown, in UTF-8 and in order; SetUp and the tests clear it so
// each comparison sees only its own messages.
std::vector<std::string> shownMessages;
}  // namespace

// Exported with its plain C name from the test binary; every dialog request is recorded and
// answered with its default.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    shownMessages.push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
    return request->defaultAnswer;
}

namespace varkell::nr530_visual {
namespace {

using Register = sim::Nr530Converter::Register;
// The COM number the converter line is given for these tests.
constexpr int kPort = 12;

// Menu captions are Windows-1251 bytes with an explicit length and no terminator, so exactly
// Length bytes are taken.
std::string captionOf(const MenuCaption& caption) {
    return platform::cp1251ToUtf8(std::string(caption.Text, caption.Length));
}

class HostedConverter : public ::testing::Test {
protected:
    // One temporary port-map folder for the whole suite, with a unique name from mkdtemp;
    // VARKELL_PORT_MAP points every test at it.
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "visualnr530-ports-XXXXXX").string();
        portMap_ = mkdtemp(pattern.data());
        setenv("VARKELL_PORT_MAP", portMap_.c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(portMap_); }

    void SetUp() override {
        visual::testing::application();
        shownMessages.clear();
        // start returns an empty string on success, or the error to print.
        const std::string error = line_.start();
        ASSERT_TRUE(error.empty()) << error;
        // The host's probe, then the plug-in bound and hosted.
        DeviceConnectParams params;
        ConnectCheck check{};
        // The host's probe through the device library's connect export must report 255 before the
        // plug-in is bound to that library and the NR530 protocol library.
        ASSERT_EQ(device_api::connectToDevice(line_.device().resolve(device_api::kConnectToDevice), params, &check),
                  255);
        ASSERT_EQ(plugin_->setNameDeviceDll(nr530::testing::stagedPath("Device/MeterNR530.so").c_str(),
                                            nr530::testing::stagedPath("Protocol/NR_P_530.so").c_str()),
                  255);
        // The block hands the plug-in the widget to build its pages in and the host variables it
        // writes: progress, the meter clock and the menu-changed flags. All are members, so they
        // outlive the plug-in until TearDown.
        pageArea_ = std::make_unique<QWidget>();
        block_.PageArea = pageArea_.get();
        block_.ProgressPercent = &progress_;
        block_.MeterDateTime = &clock_;
        block_.MenuChangedFlag = &menuChanged_;
        ASSERT_EQ(plugin_->connectVisualDll(&block_), 255);
    }

    // The plug-in is disconnected and destroyed before the page area it built into and the line it
    // talks over go away.
    void TearDown() override {
        plugin_->disconnectVisualDll();
        plugin_.reset();
        pageArea_.reset();
        line_.stop();
    }

    // The packed menu at this level: group captions and item captions.
    std::vector<std::string> loadMenu(uint8_t level) {
        *table_ = VisualMenuTable{};
        // The table was zeroed first, so captions from an earlier, longer menu cannot remain. Only
        // the first group's items are collected, up to the first empty caption.
        EXPECT_EQ(plugin_->loadVisualMenu(level, table_.get(), nullptr), 255);
        std::vector<std::string> items;
        for (const VisualMenuItem& item : table_->Groups[0].Items) {
            if (item.Caption.Length == 0) break;
            items.push_back(captionOf(item.Caption));
        }
        return items;
    }

    template <typename T>
    T* control(const char* name) {
        // Looked up under the plug-in's form; a missing control fails the test with its name, and
        // null is returned.
        T* found = plugin_->form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { control<QAbstractButton>(name)->click(); }
    void type(const char* edit, const QString& text) { control<QLineEdit>(edit)->setText(text); }

    // True when the plug-in opened the page; 255 is the success result the tests check everywhere.
    // The caption is passed as Windows-1251.
    bool open(const char* caption) {
        return plugin_->openMenuPage(platform::utf8ToCp1251Lossy(caption).c_str()) == 255;
    }

    // Authorizes through the page as a user would. The defaults, address 1 and 12345678, are what
    // the simulator accepts unless a test changes its address.
    void authorize(const char* password = "12345678", const char* address = "1") {
        ASSERT_TRUE(open("Информация об устройстве"));
        type("Edit2", QString::fromLatin1(address));
        type("Edit3", QString::fromLatin1(password));
        click("Button4");
        // A successful authorization says so (its own test checks that); what
        // the tests do next starts without messages.
        if (shownMessages == std::vector<std::string>{kAuthorized}) shownMessages.clear();
    }
    static constexpr const char* kAuthorized = "Авторизация произведена успешно!";

    static std::string portMap_;
    sim::Nr530Converter converter_;
    sim::Nr530Peer peer_{converter_};
    nr530::testing::ConverterLine line_{peer_, kPort};
    // Created before SetUp, so each test starts from an unbound plug-in that SetUp then binds and
    // connects.
    std::unique_ptr<VisualNr530> plugin_ = std::make_unique<VisualNr530>("/nonexistent/");
    std::unique_ptr<QWidget> pageArea_;
    int32_t progress_ = 0;
    DateTime clock_ = 0;
    // The plug-in sets bits here when the host must reload its menu; the tests check the
    // kMenuRebuild bit.
    uint8_t menuChanged_ = 0;
    VisualConnectBlock block_{};
    std::unique_ptr<VisualMenuTable> table_ = std::make_unique<VisualMenuTable>();
};

// Out-of-class definition of the suite-wide port-map path.
std::string HostedConverter::portMap_;

TEST_F(HostedConverter, OnlyTheAuthorizationPageIsOfferedUntilTheConverterAcceptsOne) {
    // Until authorization only one item is offered, in a group captioned Информация. The second
    // group is empty, and opening any other page fails.
    EXPECT_EQ(loadMenu(3), std::vector<std::string>{"Информация об устройстве"});
    EXPECT_EQ(captionOf(table_->Groups[0].Caption), "Информация");
    EXPECT_EQ(table_->Groups[1].Caption.Length, 0);
    EXPECT_FALSE(open("Интерфейс RS-232"));

    // The search gave no address or password: the page offers address 0 and no password.
    ASSERT_TRUE(open("Информация об устройстве"));
    // SetUp's probe gave no address or password, so address 0 and an empty password are offered.
    EXPECT_EQ(control<QLineEdit>("Edit2")->text(), "0");
    EXPECT_TRUE(control<QLineEdit>("Edit3")->text().isEmpty());
    type("Edit2", "1");
    type("Edit3", "12345678");
    click("Button4");
    // The user hears that it worked, and the page shows what the converter is.
    EXPECT_EQ(shownMessages, std::vector<std::string>{kAuthorized});
    // The description is four lines. On failure they are printed joined with '|' so the count
    // mismatch is visible.
    const QStringList described = control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(described.size(), 4) << described.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(described[0], "Наименование устройства: NR530");
    EXPECT_TRUE(described[1].startsWith("Версия микропрограммы: 1.02")) << described[1].toStdString();
    EXPECT_EQ(described[2], "Серийный номер: 00001234");
    EXPECT_TRUE(described[3].startsWith("Дата и время сборки микропрограммы: 15.03.2007 10:20:30"))
        << described[3].toStdString();
    EXPECT_TRUE(plugin_->isAuthorized());
    // Authorization asks the host to rebuild its menu and reports progress as 100.
    EXPECT_EQ(menuChanged_ & kMenuRebuild, kMenuRebuild);
    EXPECT_EQ(progress_, 100);
    // After success both Button4 and Button2 are disabled.
    EXPECT_FALSE(control<QAbstractButton>("Button4")->isEnabled());
    EXPECT_FALSE(control<QAbstractButton>("Button2")->isEnabled());
    const std::vector<std::string> all = loadMenu(3);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all[0], "Информация");
    EXPECT_EQ(all[3], "Пароль и тайм-аут сеанса связи");
    // The Windows-1251 caption is one byte per letter. Пароль(6) + space + и + space + тайм-аут(8)
    // + space + сеанса(6) + space + связи(5) gives 30, so it arrived whole.
    EXPECT_EQ(table_->Groups[0].Items[3].Caption.Length, 30);  // the longest caption fits whole
    EXPECT_EQ(all[9], "Информация об устройстве");
    EXPECT_TRUE(open("Интерфейс rs-232"));  // Latin letters in any case
}

// The address and password the user gave the search are offered on the
// authorization page; the library hands them out once and keeps no copy.
TEST_F(HostedConverter, TheSearchsAddressAndPasswordAreOffered) {
    // The converter's own address is 5, so the offered address can actually authorize.
    converter_.setNumber(Register::NetworkAdresDevice, 5);
    // Disconnecting first lets the probe below act as a fresh search that carries address 5 and
    // the password.
    plugin_->disconnectVisualDll();
    DeviceConnectParams params;
    params.MeterAddress = 5;
    const std::string password = "12345678";
    params.PasswordText = textCell(password.c_str());
    ConnectCheck check{};
    ASSERT_EQ(device_api::connectToDevice(line_.device().resolve(device_api::kConnectToDevice), params, &check), 255);
    ASSERT_EQ(plugin_->setNameDeviceDll(nr530::testing::stagedPath("Device/MeterNR530.so").c_str(),
                                        nr530::testing::stagedPath("Protocol/NR_P_530.so").c_str()),
              255);
    ASSERT_EQ(plugin_->connectVisualDll(&block_), 255);
    // Only the page has them: not the identity the pages show, not the library.
    EXPECT_EQ(plugin_->converter().NetworkAddress, 0);
    EXPECT_EQ(plugin_->converter().Password[0], '\0');
    ConverterConnectBlock again{};
    ASSERT_EQ(line_.device().resolve(device_api::nr530::kGetDeviceDescription)(&again), 255);
    EXPECT_EQ(again.NetworkAddress, 0);
    EXPECT_EQ(again.Password[0], '\0');

    ASSERT_TRUE(open("Информация об устройстве"));
    EXPECT_EQ(control<QLineEdit>("Edit2")->text(), "5");
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), "12345678");
    // The offered password is masked and leaves nothing in the edit's undo history.
    EXPECT_EQ(control<QLineEdit>("Edit3")->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(control<QLineEdit>("Edit3")->isUndoAvailable());
    click("Button4");
    EXPECT_EQ(shownMessages, std::vector<std::string>{kAuthorized});
    EXPECT_TRUE(plugin_->isAuthorized());
    // After a successful authorization the password edit is emptied.
    EXPECT_TRUE(control<QLineEdit>("Edit3")->text().isEmpty());
}

// An address beyond a converter's and a password longer than one are not offered.
TEST_F(HostedConverter, ASearchsLoginNoConverterTakesIsNotOffered) {
    // Address 300 is past the 0..255 a converter takes, and the nine-character password is past
    // its eight. Neither is offered, so the page falls back to address 0 and an empty password.
    plugin_->disconnectVisualDll();
    DeviceConnectParams params;
    params.MeterAddress = 300;
    const std::string password = "123456789";
    params.PasswordText = textCell(password.c_str());
    ConnectCheck check{};
    ASSERT_EQ(device_api::connectToDevice(line_.device().resolve(device_api::kConnectToDevice), params, &check), 255);
    ASSERT_EQ(plugin_->setNameDeviceDll(nr530::testing::stagedPath("Device/MeterNR530.so").c_str(),
                                        nr530::testing::stagedPath("Protocol/NR_P_530.so").c_str()),
              255);
    ASSERT_EQ(plugin_->connectVisualDll(&block_), 255);
    ASSERT_TRUE(open("Информация об устройстве"));
    EXPECT_EQ(control<QLineEdit>("Edit2")->text(), "0");
    EXPECT_TRUE(control<QLineEdit>("Edit3")->text().isEmpty());
}

// A refused attempt leaves the mark unset: a new user still sees only the
// authorization page.
TEST_F(HostedConverter, AFailedAuthorizationOffersNothingMore) {
    // A password the simulator refuses; authorize clears messages only after a success, so the
    // refusal stays in the list.
    authorize("00000000");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0], "Неверный пароль");
    EXPECT_FALSE(plugin_->isAuthorized());
    // Even at level 1 the menu still holds only the authorization item.
    EXPECT_EQ(loadMenu(1), std::vector<std::string>{"Информация об устройстве"});
    EXPECT_TRUE(control<QAbstractButton>("Button4")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("Edit3")->echoMode() == QLineEdit::Password);
    // The refused password is not kept, not even in the edit's undo history.
    EXPECT_TRUE(control<QLineEdit>("Edit3")->text().isEmpty());
    EXPECT_FALSE(control<QLineEdit>("Edit3")->isUndoAvailable());
}

// At level 0 all 26 write buttons are disabled while read buttons such as Button6 stay enabled.
// Loading level 1 then enables WriteButton6 for the new password.
TEST_F(HostedConverter, AtLevelZeroEveryWriteButtonIsDisabled) {
    authorize();
    loadMenu(0);
    int writeButtons = 0;
    for (QAbstractButton* button : plugin_->form()->findChildren<QAbstractButton*>()) {
        // Write buttons are told apart by "Write" in their object name, as every write button in
        // the row table and WriteButton6 are named.
        if (!button->objectName().contains(QStringLiteral("Write"))) continue;
        ++writeButtons;
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    }
    EXPECT_EQ(writeButtons, 26);  // 25 registers and the new password
    EXPECT_TRUE(control<QAbstractButton>("Button6")->isEnabled());
    loadMenu(1);
    EXPECT_TRUE(control<QAbstractButton>("WriteButton6")->isEnabled());
}

// One refused write: the page, texts placed into edits, a list or group cleared to no choice, the
// button pressed and the single message expected.
struct RefusedInput {
    const char* page;
    std::vector<std::pair<const char*, const char*>> typed;  // edit, text
    const char* unselect;                                    // a list left without a choice
    const char* button;
    const char* message;
};

TEST_F(HostedConverter, RefusedInputsSendNothingAndSayWhy) {
    authorize();
    const std::vector<RefusedInput> cases{
        {"Адреса и идентификаторы", {{"Edit16", "256"}}, nullptr, "WriteButton1",
         "Сетевой адрес не должен быть больше 255!"},
        {"Адреса и идентификаторы", {{"Edit23", ""}}, nullptr, "WriteButton5", "Значение не введено!"},
        {"Пароль и тайм-аут сеанса связи", {{"Edit17", "999"}}, nullptr, "WriteButton7",
         "Тайм-аут не должен быть больше 255!"},
        {"Пароль и тайм-аут сеанса связи", {{"Edit19", "1111"}, {"Edit20", "2222"}}, nullptr, "WriteButton6",
         "Несовпадение введенного пароля!"},
        {"Интерфейс RS-232", {}, "ComboBox1", "WriteButton13", "Значение не выбрано!"},
        {"Интерфейс RS-232", {}, "RadioGroup4", "WriteButton12", "Значение не выбрано!"},
    };
    // Level 3 opens the register pages. The request count is taken after authorization, so only
    // the refused writes could add to it.
    loadMenu(3);
    const std::size_t before = converter_.requests().size();
    for (const RefusedInput& c : cases) {
        shownMessages.clear();
        ASSERT_TRUE(open(c.page));
        for (const auto& [edit, text] : c.typed) type(edit, QString::fromUtf8(text));
        // The name is tried both as a combo box and as a radio group, and whichever exists is set
        // to -1, no item.
        if (c.unselect != nullptr) {
            if (auto* list = plugin_->form()->findChild<QComboBox*>(QString::fromLatin1(c.unselect)))
                list->setCurrentIndex(-1);
            if (auto* group = plugin_->form()->findChild<visual::RadioGroup*>(QString::fromLatin1(c.unselect)))
                group->setItemIndex(-1);
        }
        click(c.button);
        EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.button;
    }
    // None of the six refusals sent anything to the converter.
    EXPECT_EQ(converter_.requests().size(), before);
}

// What the user does at an edit: types the keys one by one as the keyboard
// gives them (also letters outside ASCII), pastes them with Ctrl+V, or the
// text gets there otherwise (a read, another program) and only the write's
// own check stands between it and the converter.
enum class Way { Typed, Pasted, Placed };

// Sends a press and its release straight to the widget, with `text` as the character the keyboard
// would give; no focus or event loop is needed.
void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

void enter(QLineEdit* edit, Way way, const QString& text) {
    // The edit is emptied first, so every way starts from nothing.
    edit->setText(QString());
    switch (way) {
    case Way::Typed:
        // Key_unknown with the character as text makes the edit take each character as typed text,
        // letters outside ASCII included.
        for (QChar key : text) sendKey(edit, Qt::Key_unknown, Qt::NoModifier, QString(key));
        break;
    case Way::Pasted:
        QApplication::clipboard()->setText(text);
        // Ctrl+V is the paste shortcut a QLineEdit handles; the clipboard was filled just before.
        sendKey(edit, Qt::Key_V, Qt::ControlModifier, QString());
        break;
    case Way::Placed:
        // setText skips key handling, so only the write's own check sees this text.
        edit->setText(text);
        break;
    }
}

// The count of notices the typed-field handling kept on this edit as a property. toInt gives 0
// while the property is unset.
int notices(const QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

// The converter's value of a register as the tests name it: a number in
// decimal, a text as it is (Windows-1251, here all ASCII).
std::string stored(const sim::Nr530Converter& converter, Register id, bool text) {
    return text ? converter.text(id) : std::to_string(converter.number(id));
}

// The success message of every write; a case expecting anything else must leave the converter's
// request count unchanged.
constexpr const char* kWritten = "Запись произведена успешно!";
constexpr const char* kNoCp1251Form =
    "В тексте есть символы, которых нет в наборе символов счетчика (Windows-1251): %1. Исправьте текст: в "
    "счетчик ничего не записано.";

// Fills %1 with the code points the text has no Windows-1251 form for, written as "U+00FC".
std::string withoutCp1251Form(const char* codes) {
    return QString::fromUtf8(kNoCp1251Form).arg(QString::fromLatin1(codes)).toStdString();
}

// One entry at an edit: how the keys get there, what the edit then holds, whether a notice was
// added, the write pressed if any and what it said, and the register's value afterwards.
struct TypedRegisterCase {
    const char* page;
    const char* edit;
    Way way;
    const char* keys;     // UTF-8
    const char* held;     // what the edit then holds
    bool noticed;         // a notice at the edit
    const char* button;   // the write pressed then; null: none
    std::string message;  // what the write said
    Register id;
    bool text;
    const char* kept;     // the converter's register afterwards
};

// Every typed or pasted value reaches the converter exactly as the edit holds
// it, or the edit refuses the key or the whole paste with a notice, or the
// write refuses the text with a message and sends nothing; nothing is ever
// cut, stripped or turned into '?'.
TEST_F(HostedConverter, TypedRegisterValuesReachTheConverterAsTypedOrNotAtAll) {
    authorize();
    loadMenu(3);
    const char* addresses = "Адреса и идентификаторы";
    const char* timeOut = "Пароль и тайм-аут сеанса связи";
    const char* encryption = "Шифрование";
    // Cases run in order on the state earlier ones left. Typed "2550" keeps "255", and the fourth
    // digit is noticed. Pasted "2550" is refused whole, so the edit stays empty and the write says
    // no value was entered. Placed " 12" and nine placed letters pass the edit but are refused by
    // the write. Edit23's "1" and Edit21's "OBJ00001" stay as no case writes them.
    const TypedRegisterCase cases[] = {
        {addresses, "Edit16", Way::Typed, "254", "254", false, "WriteButton1", kWritten, Register::NetworkAdres, false,
         "254"},
        {addresses, "Edit16", Way::Pasted, "0", "0", false, "WriteButton1", kWritten, Register::NetworkAdres, false,
         "0"},
        {addresses, "Edit16", Way::Pasted, "2550", "", true, "WriteButton1", "Значение не введено!",
         Register::NetworkAdres, false, "0"},
        {addresses, "Edit16", Way::Typed, "2550", "255", true, nullptr, "", Register::NetworkAdres, false, "0"},
        {addresses, "Edit16", Way::Typed, "1,5", "15", true, nullptr, "", Register::NetworkAdres, false, "0"},
        {addresses, "Edit23", Way::Pasted, "1,5", "", true, nullptr, "", Register::NetworkAdresDevice, false, "1"},
        {addresses, "Edit23", Way::Typed, "-3", "3", true, nullptr, "", Register::NetworkAdresDevice, false, "1"},
        {addresses, "Edit16", Way::Typed, "256", "256", false, "WriteButton1",
         "Сетевой адрес не должен быть больше 255!", Register::NetworkAdres, false, "0"},
        {addresses, "Edit16", Way::Placed, " 12", " 12", false, "WriteButton1",
         "Значение должно быть числом от 0 до 255!", Register::NetworkAdres, false, "0"},
        {addresses, "Edit22", Way::Pasted, "ABCDEFGH", "ABCDEFGH", false, "WriteButton4", kWritten,
         Register::IdentificatorDevice, true, "ABCDEFGH"},
        {addresses, "Edit22", Way::Pasted, "ABCDEFGHIJK", "", true, nullptr, "", Register::IdentificatorDevice, true,
         "ABCDEFGH"},
        {addresses, "Edit22", Way::Typed, "ABCDEFGHIJK", "ABCDEFGH", true, nullptr, "",
         Register::IdentificatorDevice, true, "ABCDEFGH"},
        {addresses, "Edit21", Way::Typed, "xü1", "x1", true, nullptr, "", Register::IdentificatorObject, true,
         "OBJ00001"},
        {addresses, "Edit21", Way::Pasted, "xü1", "", true, nullptr, "", Register::IdentificatorObject, true,
         "OBJ00001"},
        {addresses, "Edit21", Way::Placed, "xü1", "xü1", false, "WriteButton2", withoutCp1251Form("U+00FC"),
         Register::IdentificatorObject, true, "OBJ00001"},
        {addresses, "Edit21", Way::Placed, "ABCDEFGHI", "ABCDEFGHI", false, "WriteButton2",
         "Значение не должно быть длиннее 8 символов!", Register::IdentificatorObject, true, "OBJ00001"},
        {addresses, "Edit21", Way::Typed, "Объект 1", "Объект 1", false, "WriteButton2", kWritten,
         Register::IdentificatorObject, true, "\xCE\xE1\xFA\xE5\xEA\xF2 1"},
        {timeOut, "Edit17", Way::Typed, "2.5", "25", true, nullptr, "", Register::TimeOut, false, "30"},
        {timeOut, "Edit17", Way::Pasted, "2.5", "", true, nullptr, "", Register::TimeOut, false, "30"},
        {timeOut, "Edit17", Way::Pasted, "1000", "", true, "WriteButton7", "Значение не введено!", Register::TimeOut,
         false, "30"},
        {timeOut, "Edit17", Way::Typed, "999", "999", false, "WriteButton7", "Тайм-аут не должен быть больше 255!",
         Register::TimeOut, false, "30"},
        {timeOut, "Edit17", Way::Typed, "200", "200", false, "WriteButton7", kWritten, Register::TimeOut, false,
         "200"},
        {encryption, "Edit1", Way::Pasted, "KEY123456AB", "", true, nullptr, "", Register::EncDesKey, true,
         "DESKEY01"},
        {encryption, "Edit1", Way::Typed, "kéy1", "ky1", true, nullptr, "", Register::EncDesKey, true, "DESKEY01"},
        {encryption, "Edit1", Way::Placed, "kéy1", "kéy1", false, "WriteButton27", withoutCp1251Form("U+00E9"),
         Register::EncDesKey, true, "DESKEY01"},
        {encryption, "Edit1", Way::Typed, "k-y1", "k-y1", false, "WriteButton27", kWritten, Register::EncDesKey, true,
         "k-y1"},
    };
    // Starts the network address at a known 0 before the first write.
    converter_.setNumber(Register::NetworkAdres, 0);
    for (const TypedRegisterCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.keys);
        ASSERT_TRUE(open(c.page));
        auto* edit = control<QLineEdit>(c.edit);
        ASSERT_NE(edit, nullptr);
        // Every edit here has the typed-field takes property set, so its keys are checked as they
        // arrive.
        EXPECT_FALSE(edit->property(platform::kFieldTakesProperty).toString().isEmpty());
        const int noticesBefore = notices(edit);
        enter(edit, c.way, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->text().toStdString(), c.held);
        // Only whether a notice was added is compared, not how many.
        EXPECT_EQ(notices(edit) > noticesBefore, c.noticed);
        shownMessages.clear();
        const std::size_t requests = converter_.requests().size();
        if (c.button != nullptr) {
            click(c.button);
            EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
            // A refused write asks the converter nothing.
            if (c.message != kWritten) {
                EXPECT_EQ(converter_.requests().size(), requests);
            }
        }
        // Checked for every case, including those with no write, so an entry the edit filtered is
        // shown to leave the register as it was.
        EXPECT_EQ(stored(converter_, c.id, c.text), c.kept);
    }
}

struct TypedPasswordCase {
    Way way;
    const char* keys;  // UTF-8
    const char* held;
    bool noticed;
    std::string message;  // what "Установить новый пароль" then said; empty: not pressed
    const char* kept;     // the converter's password afterwards
};

// The same for the new password, typed into both of its edits.
TEST_F(HostedConverter, ATypedPasswordIsSetAsTypedOrNotAtAll) {
    authorize();
    loadMenu(3);
    ASSERT_TRUE(open("Пароль и тайм-аут сеанса связи"));
    // Typed "123456789" stops at eight characters, while pasted it is refused whole and the write
    // then says no password was entered. "pä55" loses ä when typed, is refused when pasted, and
    // passes the edit when placed, only to be refused by the write. "Пароль-1" is eight letters
    // and is set.
    const TypedPasswordCase cases[] = {
        {Way::Pasted, "123456789", "", true, "Пароль не введен!", "12345678"},
        {Way::Typed, "123456789", "12345678", true, "", "12345678"},
        {Way::Typed, "pä55", "p55", true, "", "12345678"},
        {Way::Pasted, "pä55", "", true, "", "12345678"},
        {Way::Placed, "pä55", "pä55", false, withoutCp1251Form("U+00E4"), "12345678"},
        {Way::Placed, "pass word", "pass word", false, "Пароль не должен быть длиннее 8 символов!", "12345678"},
        {Way::Pasted, "Пароль-1", "Пароль-1", false, kWritten, "\xCF\xE0\xF0\xEE\xEB\xFC-1"},
    };
    for (const TypedPasswordCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // Both edits get the same entry, so no case hits the mismatch check; only the text's own
        // checks apply.
        for (const char* name : {"Edit19", "Edit20"}) {
            auto* edit = control<QLineEdit>(name);
            const int noticesBefore = notices(edit);
            enter(edit, c.way, QString::fromUtf8(c.keys));
            EXPECT_EQ(edit->text().toStdString(), c.held);
            EXPECT_EQ(notices(edit) > noticesBefore, c.noticed);
        }
        shownMessages.clear();
        const std::size_t requests = converter_.requests().size();
        if (!c.message.empty()) {
            click("WriteButton6");
            EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
            if (c.message != kWritten) {
                EXPECT_EQ(converter_.requests().size(), requests);
            }
        }
        // Compared for every case, so only the last entry may change the converter's password.
        EXPECT_EQ(converter_.password(), c.kept);
    }
}

// The authorization's address and password: a refused address or password
// asks the converter nothing and leaves the other pages closed.
TEST_F(HostedConverter, TheAuthorizationTakesTheAddressAndPasswordAsTypedOrNotAtAll) {
    // There is no authorization first: these checks run on the authorization page itself.
    ASSERT_TRUE(open("Информация об устройстве"));
    auto* address = control<QLineEdit>("Edit2");
    auto* password = control<QLineEdit>("Edit3");
    struct Case {
        QLineEdit* edit;
        Way way;
        const char* keys;
        const char* held;
        bool noticed;
    };
    const Case typed[] = {
        {address, Way::Pasted, "2550", "", true},
        {address, Way::Typed, "2550", "255", true},
        {address, Way::Typed, "1,5", "15", true},
        {password, Way::Pasted, "123456789", "", true},
        {password, Way::Typed, "pä55", "p55", true},
    };
    for (const Case& c : typed) {
        SCOPED_TRACE(c.keys);
        const int noticesBefore = notices(c.edit);
        enter(c.edit, c.way, QString::fromUtf8(c.keys));
        EXPECT_EQ(c.edit->text().toStdString(), c.held);
        EXPECT_EQ(notices(c.edit) > noticesBefore, c.noticed);
    }
    struct Refused {
        const char* address;
        const char* password;
        std::string message;
    };
    // Each refusal is caught before anything is sent, and the password edit is still wiped.
    const Refused refused[] = {
        {"256", "12345678", "Сетевой адрес не должен быть больше 255!"},
        {"", "12345678", "Значение не введено!"},
        {"1", "pä55", withoutCp1251Form("U+00E4")},
        {"1", "123456789", "Пароль не должен быть длиннее 8 символов!"},
    };
    // Counted before the refusals, so an unchanged count shows none of them reached the converter.
    const std::size_t requests = converter_.requests().size();
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.message);
        shownMessages.clear();
        enter(address, Way::Placed, QString::fromUtf8(c.address));
        enter(password, Way::Placed, QString::fromUtf8(c.password));
        click("Button4");
        EXPECT_EQ(shownMessages, std::vector<std::string>{c.message});
        EXPECT_TRUE(password->text().isEmpty());
    }
    EXPECT_EQ(converter_.requests().size(), requests);
    EXPECT_FALSE(plugin_->isAuthorized());
    // Typed as the user types them, they authorize.
    shownMessages.clear();
    // A typed address and a pasted password go through the same checks and authorize.
    enter(address, Way::Typed, QStringLiteral("1"));
    enter(password, Way::Pasted, QStringLiteral("12345678"));
    click("Button4");
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Авторизация произведена успешно!"});
    EXPECT_TRUE(plugin_->isAuthorized());
}

TEST_F(HostedConverter, RegistersAreReadWrittenAndApplied) {
    authorize();
    loadMenu(3);
    ASSERT_TRUE(open("Адреса и идентификаторы"));
    type("Edit16", "42");
    click("WriteButton1");
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Запись произведена успешно!"});
    EXPECT_EQ(converter_.number(Register::NetworkAdres), 42);
    // Button9 reads the device identifier into Edit22; DEV00001 is the value the test expects from
    // the simulator.
    click("Button9");
    EXPECT_EQ(control<QLineEdit>("Edit22")->text(), "DEV00001");

    ASSERT_TRUE(open("Интерфейс RS-232"));
    click("Button46");
    // Reading the data bits register selects the list item at the register's index.
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), 4);
    // Item 12 is the last of the 13 speeds, so the write stores 12, the index, in RS232Baud.
    control<visual::RadioGroup>("RadioGroup4")->setItemIndex(12);
    click("WriteButton12");
    EXPECT_EQ(converter_.number(Register::RS232Baud), 12);
    // A value outside the list clears the choice.
    converter_.setNumber(Register::ConnectedDevice, 5);
    control<visual::RadioGroup>("RadioGroup3")->setItemIndex(1);
    click("Button7");
    EXPECT_EQ(control<visual::RadioGroup>("RadioGroup3")->itemIndex(), -1);

    ASSERT_TRUE(open("Шифрование"));
    type("Edit1", "KEY-0042");
    shownMessages.clear();
    click("WriteButton27");
    EXPECT_EQ(converter_.text(Register::EncDesKey), "KEY-0042");
    // The key read back is shown as it is, not masked.
    type("Edit1", "");
    click("Button5");
    EXPECT_EQ(control<QLineEdit>("Edit1")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(control<QLineEdit>("Edit1")->text(), "KEY-0042");

    shownMessages.clear();
    ASSERT_TRUE(open("Применить изменения"));
    click("Button1");
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Изменения произведены!"});
    // Apply ran once on the converter for all the writes above.
    EXPECT_EQ(converter_.appliedCount(), 1);
}

// Authorized at its own address, the converter is given a new one; once it
// is applied, every button reaches the converter there.
TEST_F(HostedConverter, AfterANewAddressIsAppliedTheButtonsReachIt) {
    // The converter starts at address 5, so authorizing at "5" shows the plug-in talks to the
    // address the user gave.
    converter_.setNumber(Register::NetworkAdresDevice, 5);
    authorize("12345678", "5");
    ASSERT_TRUE(plugin_->isAuthorized());
    loadMenu(3);
    ASSERT_TRUE(open("Адреса и идентификаторы"));
    type("Edit23", "7");
    click("WriteButton5");
    ASSERT_TRUE(open("Применить изменения"));
    click("Button1");
    EXPECT_EQ(converter_.address(), 7);
    ASSERT_TRUE(open("Пароль и тайм-аут сеанса связи"));
    // The write's and the apply's messages are both still listed; the read at the new address
    // added none.
    click("Button14");
    EXPECT_EQ(shownMessages, (std::vector<std::string>{"Запись произведена успешно!", "Изменения произведены!"}));
    EXPECT_EQ(control<QLineEdit>("Edit17")->text(), "30");
}

TEST_F(HostedConverter, ANewPasswordIsSet) {
    authorize();
    loadMenu(3);
    ASSERT_TRUE(open("Пароль и тайм-аут сеанса связи"));
    type("Edit19", "87654321");
    type("Edit20", "87654321");
    click("WriteButton6");
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Запись произведена успешно!"});
    EXPECT_EQ(converter_.password(), "87654321");
    // Neither edit keeps the password, not even in its undo history; a
    // refused attempt is wiped the same way.
    for (const char* name : {"Edit19", "Edit20"}) {
        EXPECT_TRUE(control<QLineEdit>(name)->text().isEmpty()) << name;
        EXPECT_FALSE(control<QLineEdit>(name)->isUndoAvailable()) << name;
    }
    // Mismatched entries, 1 and 2, are refused, and both edits are still wiped.
    type("Edit19", "1");
    type("Edit20", "2");
    click("WriteButton6");
    EXPECT_TRUE(control<QLineEdit>("Edit19")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>("Edit20")->text().isEmpty());
}

// A read that gave up leaves its answer to come late; the next read shows its
// own register, not that answer.
TEST_F(HostedConverter, ALateAnswerIsNotShownByTheNextRead) {
    authorize();
    loadMenu(3);
    converter_.setNumber(Register::NetworkAdres, 42);
    ASSERT_TRUE(open("Адреса и идентификаторы"));
    // Far beyond the line's 300 ms time-out, so the read gives up however
    // slowly it runs.
    line_.endpoint().faults().push({sim::Fault::Delay, 1500});
    // The simulator's count of answers written, used to tell when the delayed answer has gone out.
    const uint64_t answered = line_.endpoint().answersWritten();
    click("Button6");
    // The read gives up and says the converter does not answer.
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Преобразователь не отвечает"});
    shownMessages.clear();
    // The late answer is on the line before the next read asks, and the
    // simulator is free again to answer that read within its time-out.
    QElapsedTimer waited;
    waited.start();
    // Waits up to 30 s for the late answer to be written, so it is already on the line when the
    // next read asks.
    while (line_.endpoint().answersWritten() == answered && waited.elapsed() < 30'000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(line_.endpoint().answersWritten(), answered);
    ASSERT_TRUE(open("Пароль и тайм-аут сеанса связи"));
    click("Button14");
    // No message means the time-out read got its own answer. front() is reached only on failure,
    // when the list is not empty.
    EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
    EXPECT_EQ(control<QLineEdit>("Edit17")->text(), "30");
}

TEST_F(HostedConverter, TheInformationPageShowsTheIdentity) {
    authorize();
    // The Информация page shows the type name, a four-row list whose third row's second column is
    // the serial number, and a picture.
    ASSERT_TRUE(open("Информация"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), "NR530");
    auto* list = control<QTreeWidget>("ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(2)->text(1), "00001234");
    EXPECT_FALSE(control<QLabel>("Image1")->pixmap().isNull());
}

TEST_F(HostedConverter, AnotherDeviceTypeIsUnknown) {
    // A device type the page does not know: the label says so and the list stays empty.
    converter_.setDeviceType(0x21);
    authorize();
    ASSERT_TRUE(open("Информация"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), "Тип устройства неизвестен");
    EXPECT_EQ(control<QTreeWidget>("ListView1")->topLevelItemCount(), 0);
}

TEST_F(HostedConverter, TheSettingsTextIsListedLineByLine) {
    ASSERT_TRUE(open("Информация об устройстве"));
    // Button2 lists the settings text the converter sent on power-up, which settingsLines splits
    // at each CR. The first two lines are the name with version and the serial number.
    const std::vector<uint8_t> burst = converter_.powerUp();
    line_.endpoint().post(burst);  // waits in the line until listened to
    click("Button2");
    const QStringList lines = control<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "NR530 1.02");
    EXPECT_EQ(lines[1], "Серийный номер: 00001234");
}

}  // namespace
}  // namespace varkell::nr530_visual
