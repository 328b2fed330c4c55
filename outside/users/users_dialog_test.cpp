// The login and user-settings dialogs through users.so's exports, as the host
// calls them, under the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "interfaces/users.h"
#include "outside/users/account_file.h"
#include "outside/users/password_hash.h"
#include "outside/users/user_directory.h"
#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "tests/support/russian_text.h"

// The host's exports, as its build links them.
extern "C" {
// Declared with C linkage, as the host's build links them. The tests expect kAccessAccepted after
// a login and any other value after a refusal or a cancel. A refused login must leave the Level it
// was given unchanged.
int32_t _AccessDialogBox(void* mainWindow, const char* title, varkell::UserAccess* access);
void _ShowSetting(void* application, void* mainWindow);
}

namespace {

// One message box as the hook saw it. Its caption and text are converted from Windows-1251, so
// tests can compare them with UTF-8 literals.
struct ShownMessage {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
};
// Every message box shown since SetUp cleared the list, in order. Tests count them to prove that
// nothing was said beyond the expected refusal or question.
std::vector<ShownMessage> shownMessages;
// Answers are taken front first, one per box. A test that expects a question queues its answer
// before the action that asks it.
std::deque<int32_t> messageAnswers;  // empty: the default answer

}  // namespace

// The message-box seam of this test program: records and answers.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // Recorded before answering, so a box is counted even when its answer is the request's
    // default.
    shownMessages.push_back({varkell::platform::cp1251ToUtf8(request->caption),
                             varkell::platform::cp1251ToUtf8(request->text)});
    // With no answer queued, the request's own default is returned. Tests that never expect a
    // question therefore need not queue one.
    if (messageAnswers.empty()) return request->defaultAnswer;
    const int32_t answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

namespace varkell::users {
namespace {

namespace fs = std::filesystem;

// The window title the login dialog must carry; the first-run test compares it with windowTitle.
constexpr const char* kTitle = "Varkell Professional";
// Longer than eight characters, so it passes the length rule that refuses "short" in the
// first-account test.
constexpr const char* kGoodPassword = "correct horse battery";
// The single text that both a wrong password and an unknown name give, so the two cannot be told
// apart.
const QString kRefusedText = QString::fromUtf8("Неверное имя пользователя или пароль");

// Makes the one QApplication the first time a test needs it and keeps it until the program ends.
// argc and argv are static because QApplication needs them to stay valid for its whole lifetime.
// The pointer is never deleted.
QApplication& application() {
    static int argc = 1;
    static char name[] = "users_dialog_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

// Runs `act` on the modal dialog once it is shown.
void whenShown(std::function<void(QWidget*)> act) {
    // Parented to the application, so the timer outlives the test's stack frame. It polls every 10
    // ms because the export's dialog blocks its caller, and the action can only run from the event
    // loop that the modal dialog spins.
    auto* timer = new QTimer(&application());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // Nothing happens until a modal widget exists. The first tick that finds one stops the
        // timer and schedules its deletion before acting, so act runs once.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

// Looks a widget up by object name. A missing one is reported with its name as a non-fatal
// failure, and null is still returned to the caller.
template <typename T>
T* child(QWidget* dialog, const char* name) {
    T* found = dialog->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void type(QWidget* dialog, const char* edit, const QString& text) {
    auto* line = child<QLineEdit>(dialog, edit);
    // Cleared first, so the new text replaces what the field held instead of extending it.
    // keyClicks then goes through the field's own key handling, as typing would.
    line->clear();
    QTest::keyClicks(line, text);
}

void click(QWidget* dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Fills both login fields and presses OK. Whether the dialog then closes depends on the
// directory's answer, so callers read labelMessage afterwards to see a refusal.
void logIn(QWidget* dialog, const QString& name, const QString& password) {
    type(dialog, "editUserName", name);
    type(dialog, "editPassword", password);
    click(dialog, "buttonOk");
}

// Reads the file as raw bytes, so a store can be compared byte for byte before and after an
// action.
std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Gives each test its own empty folder and points VARKELL_USERS_FILE at a store path inside it
// that does not exist yet. A test therefore starts at first run unless it writes a store.
class UsersDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array, not a
        // string literal.
        char pattern[] = "/tmp/users_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        store_ = root_ / "users";
        // Overwrites any value from the environment, so the dialogs use only this test's store.
        setenv("VARKELL_USERS_FILE", store_.c_str(), 1);
        // Both globals outlive each test, so they are reset before the test runs; nothing one test
        // left behind reaches the next.
        shownMessages.clear();
        messageAnswers.clear();
    }
    void TearDown() override {
        unsetenv("VARKELL_USERS_FILE");
        // Removes the folder with everything a test made in it, a renamed store included.
        fs::remove_all(root_);
    }

    // boss (supervisor), admin and operator, all with kGoodPassword.
    void writeTeam() {
        // Static, so the hash is made once and reused by every writeTeam call. value() requires
        // that a hash was actually made.
        static const std::string hash = hashPassword(kGoodPassword).value();
        // One hash for all three accounts means any of them logs in with kGoodPassword. The store
        // is written straight to the path, without going through the dialogs.
        std::ofstream(store_, std::ios::binary)
            << formatAccounts({{"boss", kLevelSupervisor, hash},
                               {"admin", kLevelAdministrator, hash},
                               {"operator", kLevelOperator, hash}});
    }

    // Calls the export with no owner window and with the fixture's title.
    int32_t accessDialog(UserAccess& access) {
        return _AccessDialogBox(nullptr, kTitle, &access);
    }

    // Text1 and Text2 start empty, and the first-run test expects to find them unchanged after the
    // login.
    static UserAccess accessWithLevel(uint8_t level) {
        UserAccess access{};
        access.Level = level;
        access.Text1 = "";
        access.Text2 = "";
        return access;
    }

    fs::path root_;
    fs::path store_;
};

TEST_F(UsersDialogTest, FirstRunMakesTheFirstAccountASupervisor) {
    bool askedToConfirm = false;
    whenShown([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), kTitle);
        // The confirmation field marks the first-run form; the login over an existing team has
        // none.
        askedToConfirm = dialog->findChild<QLineEdit*>("editPasswordConfirm") != nullptr;
        type(dialog, "editUserName", "chief");
        type(dialog, "editPassword", kGoodPassword);
        type(dialog, "editPasswordConfirm", "a different one");
        click(dialog, "buttonOk");
        // A mismatch is shown inside the dialog, not in a message box. The password field is
        // cleared, so both passwords must be typed again.
        EXPECT_EQ(child<QLabel>(dialog, "labelMessage")->text(),
                  QString::fromUtf8("Пароли не совпадают"));
        EXPECT_TRUE(child<QLineEdit>(dialog, "editPassword")->text().isEmpty());
        type(dialog, "editPassword", kGoodPassword);
        type(dialog, "editPasswordConfirm", kGoodPassword);
        click(dialog, "buttonOk");
    });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    EXPECT_TRUE(askedToConfirm);
    // The first account becomes a supervisor even though the caller passed level 0.
    EXPECT_EQ(access.Level, kLevelSupervisor);
    EXPECT_STREQ(access.Text1, "");
    EXPECT_STREQ(access.Text2, "");

    UserDirectory directory(store_.string());
    EXPECT_EQ(directory.verifyLogin("chief", kGoodPassword), kLevelSupervisor);
    // Only a hash is stored: the password's own text must appear nowhere in the file.
    EXPECT_EQ(contentOf(store_).find(kGoodPassword), std::string::npos);
}

TEST_F(UsersDialogTest, TheFirstAccountSaysThePasswordRuleFirstAndKeepsTheName) {
    QString hint, message, nameAfter;
    whenShown([&](QWidget* dialog) {
        hint = child<QLabel>(dialog, "labelHint")->text();
        type(dialog, "editUserName", "chief");
        type(dialog, "editPassword", "short");
        type(dialog, "editPasswordConfirm", "short");
        // "short" has five characters, fewer than the eight the rule asks for. It is refused in
        // the dialog, and the name the user typed stays in its field.
        click(dialog, "buttonOk");
        message = child<QLabel>(dialog, "labelMessage")->text();
        nameAfter = child<QLineEdit>(dialog, "editUserName")->text();
        // Cancelled, so the dialog ends without making an account.
        click(dialog, "buttonCancel");
    });
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    EXPECT_TRUE(hint.contains(QString::fromUtf8("не менее 8 символов"))) << hint.toStdString();
    EXPECT_EQ(message, QString::fromUtf8("Пароль должен содержать не менее 8 символов"));
    EXPECT_EQ(nameAfter, QStringLiteral("chief"));
}

TEST_F(UsersDialogTest, TheLoginOpensOverTheMiddleOfAMaximisedWindow) {
    writeTeam();
    // As at start-up under a window manager: the window is maximised, but
    // does not have its maximised size yet.
    QWidget owner;
    owner.setGeometry(0, 0, 495, 144);
    owner.show();
    QApplication::processEvents();
    owner.overrideWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(owner.isMaximized());
    QPoint centre;
    whenShown([&](QWidget* dialog) {
        centre = dialog->frameGeometry().center();
        click(dialog, "buttonCancel");
    });
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(_AccessDialogBox(&owner, kTitle, &access), kAccessAccepted);
    // A maximised window will fill the screen's available area. So the dialog must centre on that
    // area, not on the small geometry the owner still has.
    const QPoint middle = owner.screen()->availableGeometry().center();
    // Centres up to 4 pixels apart, counted as x plus y, are treated as the same point.
    EXPECT_LE((centre - middle).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " vs " << middle.x() << "," << middle.y();
}

TEST_F(UsersDialogTest, TheLoginOpensOverTheWindowWhereTheWindowManagerPutIt) {
    writeTeam();
    struct Case {
        const char* what;
        bool placed;  // shown by the window manager before the login
    };
    // Runs once with the owner exposed and once before it is. Each pass makes its own owner
    // widget, which is destroyed at the end of the pass.
    for (const Case c : {Case{"placed", true}, Case{"not placed yet", false}}) {
        QWidget owner;
        owner.setGeometry(40, 60, 300, 200);
        owner.show();
        if (c.placed) {
            // Waits until the platform reports the window exposed, so its frame geometry is where
            // it was really placed.
            QTest::qWaitForWindowExposed(&owner);
        } else {
            ASSERT_FALSE(owner.windowHandle()->isExposed());
        }
        QPoint centre;
        whenShown([&](QWidget* dialog) {
            centre = dialog->frameGeometry().center();
            click(dialog, "buttonCancel");
        });
        UserAccess access = accessWithLevel(0);
        EXPECT_NE(_AccessDialogBox(&owner, kTitle, &access), kAccessAccepted);
        // Until it is placed, the window's place is only the corner it asked
        // for: the middle of the screen is nearer the truth.
        const QPoint middle =
            c.placed ? owner.frameGeometry().center() : owner.screen()->availableGeometry().center();
        EXPECT_LE((centre - middle).manhattanLength(), 4)
            << c.what << ": " << centre.x() << "," << centre.y() << " vs " << middle.x() << "," << middle.y();
    }
}

TEST_F(UsersDialogTest, RefusesAfterThreeWrongTriesWithOneText) {
    writeTeam();
    QStringList messages;
    whenShown([&](QWidget* dialog) {
        // With accounts present, the login form has no confirmation field and hides the password
        // as it is typed.
        EXPECT_EQ(dialog->findChild<QLineEdit*>("editPasswordConfirm"), nullptr);
        EXPECT_EQ(child<QLineEdit>(dialog, "editPassword")->echoMode(), QLineEdit::Password);
        logIn(dialog, "admin", "wrong password");
        messages << child<QLabel>(dialog, "labelMessage")->text();
        // An unknown name gets the same text as a wrong password for a known name.
        logIn(dialog, "nobody", kGoodPassword);
        messages << child<QLabel>(dialog, "labelMessage")->text();
        // The third wrong try closes the dialog, so nothing is read from it afterwards.
        logIn(dialog, "", "");
    });
    UserAccess access = accessWithLevel(kLevelOperator);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    // The refused login leaves the caller's level as it was.
    EXPECT_EQ(access.Level, kLevelOperator);
    EXPECT_EQ(messages, QStringList({kRefusedText, kRefusedText}));
    // The last refusal is said, not only shown in a dialog that is gone.
    ASSERT_EQ(shownMessages.size(), 1u);
    // rfind from position 0 checks that the text starts with the three-tries sentence; more text
    // may follow it.
    EXPECT_EQ(shownMessages[0].text.rfind(
                  "Неверное имя пользователя или пароль введены три раза. Вход не выполнен.", 0),
              0u);
}

TEST_F(UsersDialogTest, TheRefusalGoesOnceTheInputChangesAndNeverSqueezesTheFields) {
    writeTeam();
    QString afterRefusal, afterEdit;
    int nameWidth = 0, passwordWidth = 0;
    whenShown([&](QWidget* dialog) {
        // Shrunk to its minimum first, so the widths measured after the refusal show whether the
        // message squeezed the fields.
        dialog->resize(dialog->minimumSize());
        logIn(dialog, "admin", "wrong password");
        // Lets the layout settle after the message appears, before any width is read.
        QApplication::processEvents();
        afterRefusal = child<QLabel>(dialog, "labelMessage")->text();
        nameWidth = child<QLineEdit>(dialog, "editUserName")->width();
        passwordWidth = child<QLineEdit>(dialog, "editPassword")->width();
        // Editing either field takes the refusal away.
        type(dialog, "editPassword", "x");
        afterEdit = child<QLabel>(dialog, "labelMessage")->text();
        click(dialog, "buttonCancel");
    });
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    EXPECT_EQ(afterRefusal, kRefusedText);
    EXPECT_TRUE(afterEdit.isEmpty());
    // The width of a thirteen-letter word in the application font is the least each field must
    // keep.
    const int readable = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("administrator"));
    EXPECT_GE(nameWidth, readable);
    EXPECT_GE(passwordWidth, readable);
    EXPECT_TRUE(shownMessages.empty());  // a cancel after one refusal says nothing more
}

TEST_F(UsersDialogTest, AcceptsTheRightPasswordWithinThreeTries) {
    writeTeam();
    whenShown([&](QWidget* dialog) {
        logIn(dialog, "admin", "wrong password");
        // One wrong try and then the right one stays within three tries, and the admin's level
        // comes back.
        logIn(dialog, "admin", kGoodPassword);
    });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    EXPECT_EQ(access.Level, kLevelAdministrator);
}

TEST_F(UsersDialogTest, CancelRefuses) {
    writeTeam();
    whenShown([&](QWidget* dialog) { click(dialog, "buttonCancel"); });
    UserAccess access = accessWithLevel(2);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    EXPECT_EQ(access.Level, 2);
    // No whenShown is armed for this call, so it can return only if no dialog is shown for a null
    // UserAccess.
    EXPECT_NE(_AccessDialogBox(nullptr, kTitle, nullptr), kAccessAccepted);
}

TEST_F(UsersDialogTest, RefusesADamagedStoreAndLeavesItAsItWas) {
    // The third field is not a hash, so the file must be refused as a damaged store.
    const std::string damaged = "VarkellUsers 1\n3\tboss\tplain text\n";
    std::ofstream(store_, std::ios::binary) << damaged;
    // Whatever the error box answers, the store must stay as written; the next test gives Yes for
    // the same reason.
    messageAnswers = {VarkellAnswerNo};
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_NE(shownMessages[0].text.find(store_.string()), std::string::npos);
    EXPECT_EQ(contentOf(store_), damaged);
    // Exactly one entry in the folder: no renamed copy or backup was made beside the store.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

    // The settings refuse it as well, and do not offer anything.
    _ShowSetting(&application(), nullptr);
    EXPECT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(contentOf(store_), damaged);
}

TEST_F(UsersDialogTest, NeverSetsADamagedStoreAsideButSaysWhereItLies) {
    // Whoever sits at the login box must not get a supervisor by breaking
    // the store: only the computer's user can move it away.
    const std::string damaged = "not a store at all";
    std::ofstream(store_, std::ios::binary) << damaged;
    messageAnswers = {VarkellAnswerYes};
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].text.find(store_.string()), std::string::npos);
    EXPECT_NE(shownMessages[0].text.find("переместите"), std::string::npos);
    EXPECT_EQ(contentOf(store_), damaged);
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

    // Once moved away outside the program, the first account can be made.
    fs::rename(store_, root_ / "users.damaged");
    whenShown([&](QWidget* dialog) {
        type(dialog, "editUserName", "chief");
        type(dialog, "editPassword", kGoodPassword);
        type(dialog, "editPasswordConfirm", kGoodPassword);
        click(dialog, "buttonOk");
    });
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    EXPECT_EQ(access.Level, kLevelSupervisor);
    // The set-aside file is left untouched after the new store is made.
    EXPECT_EQ(contentOf(root_ / "users.damaged"), damaged);
}

TEST_F(UsersDialogTest, AStoreOthersMayChangeIsRefusedWithTheReason) {
    struct Case {
        mode_t mode;
        bool foreignOwner;
        const char* reason;
    };
    // 0666 and 0664 both let others or the group write. The third case keeps 0600 but gives the
    // file to another owner.
    const Case cases[] = {
        {0666, false, "доступен для записи группе или другим"},
        {0664, false, "доступен для записи группе или другим"},
        {0600, true, "принадлежит другому пользователю"},
    };
    for (const Case& c : cases) {
        shownMessages.clear();
        writeTeam();
        ASSERT_EQ(chmod(store_.c_str(), c.mode), 0);
        // Giving a file to another owner needs root's rights, so this case runs only where the
        // tests have them.
        if (c.foreignOwner) ASSERT_EQ(chown(store_.c_str(), 65534, 65534), 0);  // nobody
        UserAccess access = accessWithLevel(0);
        EXPECT_NE(accessDialog(access), kAccessAccepted);
        ASSERT_EQ(shownMessages.size(), 1u);
        const std::string& text = shownMessages[0].text;
        EXPECT_NE(text.find(store_.string()), std::string::npos);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("chmod 600"), std::string::npos);
        // Outside the store's path, the helper must find no Latin words in the text.
        EXPECT_EQ(varkell::test::latinWordsIn(text, {store_.string()}), "") << text;
        // Removed, so the next case's writeTeam makes a fresh file with the default owner and
        // mode.
        fs::remove(store_);
    }
}

// A store folder in a base another user may write (a shared XDG_CONFIG_HOME)
// is refused with the reason: never "no accounts yet", which would let anyone
// at the keyboard make himself the supervisor.
TEST_F(UsersDialogTest, AStoreFolderOthersMayChangeIsRefusedAndNoFirstAccountIsOffered) {
    // Unset, so the store's place comes from XDG_CONFIG_HOME instead of the fixture's path.
    unsetenv("VARKELL_USERS_FILE");
    const fs::path shared = root_ / "shared";
    fs::create_directories(shared);
    // A base that anyone may write to, which the store folder must refuse.
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    // Kept so it can be restored afterwards; an empty value and an unset one are both restored as
    // unset.
    const std::string oldConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", shared.c_str(), 1);
    bool dialogShown = false;
    QTimer watch;  // a login dialog would wait here for an answer: refuse it
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialogShown = true;
            // Rejecting the dialog stops the test from blocking, while still recording that a
            // dialog appeared.
            dialog->reject();
        }
    });
    watch.start(10);
    UserAccess access = accessWithLevel(0);
    EXPECT_NE(accessDialog(access), kAccessAccepted);
    watch.stop();
    if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    EXPECT_FALSE(dialogShown);
    ASSERT_EQ(shownMessages.size(), 1u);
    const std::string& text = shownMessages[0].text;
    EXPECT_NE(text.find(shared.string()), std::string::npos) << text;
    EXPECT_NE(text.find("Вход невозможен"), std::string::npos) << text;
    // The refusal comes before anything is created under the shared base.
    EXPECT_FALSE(fs::exists(shared / "Varkell"));
}

TEST_F(UsersDialogTest, TheLoginWipesThePasswordTheEditHeld) {
    writeTeam();
    QString held;
    QLineEdit* edit = nullptr;
    whenShown([&](QWidget* dialog) {
        type(dialog, "editUserName", "admin");
        edit = child<QLineEdit>(dialog, "editPassword");
        type(dialog, "editPassword", kGoodPassword);
        held = edit->text();  // shares the edit's own buffer
        click(dialog, "buttonOk");
    });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    ASSERT_EQ(held.size(), qsizetype(std::strlen(kGoodPassword)));
    // After the login, every character in the shared buffer is zero. So the password does not stay
    // in the edit's memory in plain form.
    EXPECT_TRUE(std::all_of(held.cbegin(), held.cend(), [](QChar c) { return c.isNull(); }))
        << held.toStdString();
}

TEST_F(UsersDialogTest, OnlyAdministratorsAndSupervisorsManageUsers) {
    writeTeam();
    whenShown([](QWidget* dialog) { logIn(dialog, "operator", kGoodPassword); });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    ASSERT_EQ(access.Level, kLevelOperator);

    const std::string before = contentOf(store_);
    _ShowSetting(&application(), nullptr);  // no dialog: a modal one would block here
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Управлять пользователями могут только администратор и супервизор.");
    // The refusal changes nothing in the store.
    EXPECT_EQ(contentOf(store_), before);
}

TEST_F(UsersDialogTest, AnAdministratorAddsAndRemovesUsersUpToTheirOwnLevel) {
    writeTeam();
    whenShown([](QWidget* dialog) { logIn(dialog, "admin", kGoodPassword); });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);

    QStringList offeredLevels;
    whenShown([&](QWidget* dialog) {
        auto* levels = child<QComboBox>(dialog, "comboLevel");
        const auto* model = qobject_cast<QStandardItemModel*>(levels->model());
        // Levels above the actor's own stay in the box but are disabled, so only enabled items
        // count as offered.
        for (int i = 0; i < levels->count(); ++i)
            if (model->item(i)->isEnabled()) offeredLevels << levels->itemText(i);
        EXPECT_EQ(child<QListWidget>(dialog, "listUsers")->count(), 3);

        type(dialog, "editUserName", "deputy");
        // findData finds the level by the item's data, not by its position in the box.
        levels->setCurrentIndex(levels->findData(kLevelAdministrator));
        type(dialog, "editPassword", "deputy password");
        type(dialog, "editPasswordConfirm", "deputy password");
        click(dialog, "buttonAdd");
        EXPECT_EQ(child<QListWidget>(dialog, "listUsers")->count(), 4);

        // The supervisor's account is above an administrator.
        type(dialog, "editUserName", "boss");
        levels->setCurrentIndex(levels->findData(kLevelUser));
        // Refused with a message box; the end of the test checks that boss is still a supervisor.
        click(dialog, "buttonSetLevel");

        // The Yes answers the question that confirms the removal.
        messageAnswers = {VarkellAnswerYes};
        type(dialog, "editUserName", "operator");
        click(dialog, "buttonRemove");
        EXPECT_EQ(child<QListWidget>(dialog, "listUsers")->count(), 3);
        click(dialog, "buttonClose");
    });
    _ShowSetting(&application(), nullptr);

    EXPECT_EQ(offeredLevels, QStringList({QString::fromUtf8("Пользователь"),
                                          QString::fromUtf8("Оператор"),
                                          QString::fromUtf8("Администратор")}));
    UserDirectory directory(store_.string());
    EXPECT_EQ(directory.verifyLogin("deputy", "deputy password"), kLevelAdministrator);
    EXPECT_EQ(directory.levelOf("boss"), kLevelSupervisor);
    // The removed account has no level any more.
    EXPECT_FALSE(directory.levelOf("operator"));
    // The refusal and the question, nothing else.
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[0].text, "Нельзя изменить учетную запись с уровнем выше собственного");
    EXPECT_EQ(shownMessages[1].caption, "Внимание!");
}

// Each account shows its own level when selected, a supervisor's too for an
// administrator, who can neither choose that level nor give it.
TEST_F(UsersDialogTest, ASelectedAccountShowsItsOwnLevel) {
    struct Case {
        const char* actor;
        std::vector<QString> shown;  // for boss, admin, operator in the list's order
    };
    const QString supervisor = QString::fromUtf8("Супервизор");
    const QString administrator = QString::fromUtf8("Администратор");
    const QString operatorLevel = QString::fromUtf8("Оператор");
    const Case cases[] = {
        {"admin", {supervisor, administrator, operatorLevel}},
        {"boss", {supervisor, administrator, operatorLevel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        writeTeam();
        shownMessages.clear();
        whenShown([&](QWidget* dialog) { logIn(dialog, c.actor, kGoodPassword); });
        UserAccess access = accessWithLevel(0);
        ASSERT_EQ(accessDialog(access), kAccessAccepted);

        std::vector<QString> shown;
        bool supervisorChoosable = true;
        whenShown([&](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "listUsers");
            auto* levels = child<QComboBox>(dialog, "comboLevel");
            // Clicks each row in turn through the viewport, as a user would, and records what the
            // level box shows next.
            for (int row = 0; row < list->count(); ++row) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
                shown.push_back(levels->currentText());
            }
            // A boss selected last: the box shows "Супервизор" whoever looks.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(0)).center());
            // For the admin, the supervisor item is listed but disabled; for the boss, it can be
            // chosen. With boss selected, pressing the set-level button next asks for the
            // supervisor level, which only the admin is refused.
            const auto* model = qobject_cast<QStandardItemModel*>(levels->model());
            supervisorChoosable = model->item(levels->findData(kLevelSupervisor))->isEnabled();
            // What an administrator cannot give stays refused.
            click(dialog, "buttonSetLevel");
            // Closing the dialog lets _ShowSetting return.
            click(dialog, "buttonClose");
        });
        _ShowSetting(&application(), nullptr);

        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(supervisorChoosable, std::string(c.actor) == "boss");
        UserDirectory directory(store_.string());
        // The store is read again before the level is checked.
        directory.refresh();
        EXPECT_EQ(directory.levelOf("boss"), kLevelSupervisor);
        if (std::string(c.actor) == "admin") {
            ASSERT_EQ(shownMessages.size(), 1u);
            EXPECT_EQ(shownMessages[0].text, "Нельзя назначить уровень выше собственного");
        } else {
            EXPECT_TRUE(shownMessages.empty());
        }
    }
}

// Keys as a keyboard gives them, letters of any script too (QTest::keyClicks
// takes Latin-1 only); a character outside the basic plane is one key.
void typeKeys(QLineEdit* edit, const QString& keys) {
    // Walks the string by code point: a high surrogate takes its low partner with it, and i moves
    // past the second half.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys.mid(i, keys[i].isHighSurrogate() ? 2 : 1);
        i += key.size() - 1;
        // ASCII is sent as a real key. Anything else is sent as a key event that carries the text,
        // which the field takes as typed input.
        if (key[0].unicode() < 0x80)
            QTest::keyClick(edit, key[0].toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, key, Qt::NoModifier);
    }
}

void paste(QLineEdit* edit, const QString& text) {
    // Puts the text on the clipboard and presses Ctrl+V, so the field's paste handling sees it,
    // not its typing.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The field keeps a count of the notices it has given in a property. Tests subtract earlier counts
// to get the notices of one step.
int notices(const QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

// A user name is kept in the store in Windows-1251, 32 characters at most:
// a longer one typed stops at 32 with a notice, pasted it is refused whole,
// never cut; a character without a Windows-1251 form is refused with a
// notice. The account then made has exactly the name the field held.
TEST_F(UsersDialogTest, AUserNameIsTakenAsTypedOrRefusedWithANotice) {
    writeTeam();
    whenShown([](QWidget* dialog) { logIn(dialog, "boss", kGoodPassword); });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);

    const QString forty = QString::fromUtf8("Иванов Иван Иванович, инженер участка 12");
    // Forty characters typed one by one: the 8 beyond the 32 the field takes are dropped, with one
    // notice each.
    const QString name32 = forty.left(32);
    QString afterTyping, afterLongPaste, afterForeign;
    int typingNotices = 0, pasteNotices = 0, foreignNotices = 0;
    QString foreignNotice;
    whenShown([&](QWidget* dialog) {
        auto* name = child<QLineEdit>(dialog, "editUserName");
        name->clear();
        typeKeys(name, forty);
        afterTyping = name->text();
        typingNotices = notices(name);
        name->clear();
        // Pasted whole, the 40 characters are over 32, so the field stays empty and counts one
        // notice.
        paste(name, forty);
        afterLongPaste = name->text();
        pasteNotices = notices(name) - typingNotices;
        // ü has no Windows-1251 form, so that one key is dropped with a notice, and the field
        // keeps Jrgen.
        typeKeys(name, QString::fromUtf8("Jürgen"));
        afterForeign = name->text();
        foreignNotices = notices(name) - typingNotices - pasteNotices;
        foreignNotice = name->property(platform::kFieldNoticeProperty).toString();

        name->clear();
        // Exactly 32 characters fit and are pasted whole; this is the name of the account made.
        paste(name, name32);
        auto* levels = child<QComboBox>(dialog, "comboLevel");
        levels->setCurrentIndex(levels->findData(kLevelUser));
        type(dialog, "editPassword", "deputy password");
        type(dialog, "editPasswordConfirm", "deputy password");
        click(dialog, "buttonAdd");
        click(dialog, "buttonClose");
    });
    _ShowSetting(&application(), nullptr);

    EXPECT_EQ(afterTyping, name32);
    EXPECT_EQ(forty.size(), 40);
    EXPECT_EQ(typingNotices, 8);
    EXPECT_EQ(afterLongPaste, QString());
    EXPECT_EQ(pasteNotices, 1);
    EXPECT_EQ(afterForeign, QStringLiteral("Jrgen"));
    EXPECT_EQ(foreignNotices, 1);
    EXPECT_TRUE(foreignNotice.contains(QStringLiteral("Windows-1251"))) << foreignNotice.toStdString();
    EXPECT_TRUE(shownMessages.empty());
    const QByteArray utf8 = name32.toUtf8();
    // The store keeps names in Windows-1251, so the login is checked with the name converted the
    // same way.
    const std::string stored = platform::utf8ToCp1251Lossy(std::string(utf8.constData(), utf8.size()));
    UserDirectory directory(store_.string());
    directory.refresh();
    EXPECT_EQ(directory.verifyLogin(stored, "deputy password"), kLevelUser);
}

// The login takes its name and password as the settings do: a paste longer
// than the field is refused whole with a notice, not cut to another name.
TEST_F(UsersDialogTest, TheLoginFieldsRefuseAPasteLongerThanTheyTake) {
    writeTeam();
    QString nameAfter, passwordTakes;
    int nameNotices = 0;
    whenShown([&](QWidget* dialog) {
        auto* name = child<QLineEdit>(dialog, "editUserName");
        paste(name, QStringLiteral("admin") + QString(28, QLatin1Char('x')));  // 33 characters
        nameAfter = name->text();
        nameNotices = notices(name);
        // The notice the password field would give, read from its property without pasting
        // anything into it.
        passwordTakes = child<QLineEdit>(dialog, "editPassword")->property(platform::kFieldTakesProperty).toString();
        // Pasted into the field left empty by the refusal, this gives exactly "admin".
        paste(name, QStringLiteral("admin"));
        paste(child<QLineEdit>(dialog, "editPassword"), QString::fromUtf8(kGoodPassword));
        click(dialog, "buttonOk");
    });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    EXPECT_EQ(access.Level, kLevelAdministrator);
    EXPECT_EQ(nameAfter, QString());
    EXPECT_EQ(nameNotices, 1);
    // The text says that the password field takes 128 characters at most.
    EXPECT_EQ(passwordTakes.toStdString(), "Здесь можно ввести не больше 128 символов.");
}

// A name that is no user name (blanks at an end, nothing at all) is refused
// under "Ошибка!" with what a name may be; nothing is added.
TEST_F(UsersDialogTest, ANameThatIsNoUserNameIsRefusedWithWhatIsAllowed) {
    writeTeam();
    whenShown([](QWidget* dialog) { logIn(dialog, "boss", kGoodPassword); });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);
    const std::string before = contentOf(store_);
    whenShown([&](QWidget* dialog) {
        // The empty name and a name with a blank at either end are each tried with a valid
        // password.
        for (const char* name : {"", " deputy", "deputy "}) {
            type(dialog, "editUserName", name);
            type(dialog, "editPassword", "deputy password");
            type(dialog, "editPasswordConfirm", "deputy password");
            click(dialog, "buttonAdd");
        }
        click(dialog, "buttonClose");
    });
    _ShowSetting(&application(), nullptr);
    // One error box for each of the three names, and none of them added an account.
    ASSERT_EQ(shownMessages.size(), 3u);
    for (const ShownMessage& shown : shownMessages) {
        EXPECT_EQ(shown.caption, "Ошибка!");
        EXPECT_EQ(shown.text, "Имя пользователя: от 1 до 32 символов, без управляющих символов и пробелов по краям");
    }
    EXPECT_EQ(contentOf(store_), before);
}

// A password may be of any script (only its hash is kept); one longer than
// the program takes is refused whole with a notice that names none of its
// characters, and the password fields are still wiped once used.
TEST_F(UsersDialogTest, APasswordIsTakenAsTypedOrRefusedWithANoticeThatShowsNothingOfIt) {
    writeTeam();
    whenShown([](QWidget* dialog) { logIn(dialog, "boss", kGoodPassword); });
    UserAccess access = accessWithLevel(0);
    ASSERT_EQ(accessDialog(access), kAccessAccepted);

    // Cyrillic, Chinese, a Latin-1 letter, a character outside the basic plane and ASCII. Typing
    // it uses both kinds of key event and sends a surrogate pair as one key.
    const QString anyScript = QString::fromUtf8("пароль密码ü\U0001F511x");
    // One character over kMaxPassword, so the paste is refused whole.
    const QString tooLong(static_cast<qsizetype>(kMaxPassword) + 1, QLatin1Char('q'));
    QString afterLongPaste, notice;
    bool heldAsTyped = false;
    int longNotices = 0, typedNotices = 0;
    whenShown([&](QWidget* dialog) {
        auto* password = child<QLineEdit>(dialog, "editPassword");
        auto* confirmation = child<QLineEdit>(dialog, "editPasswordConfirm");
        paste(password, tooLong);
        afterLongPaste = password->text();
        longNotices = notices(password);
        notice = password->property(platform::kFieldNoticeProperty).toString();
        typeKeys(password, anyScript);
        heldAsTyped = password->text() == anyScript;  // a copy would be wiped with the edit
        typedNotices = notices(password) - longNotices;
        typeKeys(confirmation, anyScript);
        type(dialog, "editUserName", "deputy");
        auto* levels = child<QComboBox>(dialog, "comboLevel");
        levels->setCurrentIndex(levels->findData(kLevelUser));
        click(dialog, "buttonAdd");
        // Adding the account wipes both password fields once they are used.
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(confirmation->text().isEmpty());
        click(dialog, "buttonClose");
    });
    _ShowSetting(&application(), nullptr);

    EXPECT_EQ(afterLongPaste, QString());
    EXPECT_EQ(longNotices, 1);
    EXPECT_EQ(notice.toStdString(), "Здесь можно ввести не больше 128 символов.");
    EXPECT_TRUE(heldAsTyped);
    EXPECT_EQ(typedNotices, 0);
    EXPECT_TRUE(shownMessages.empty());
    UserDirectory directory(store_.string());
    directory.refresh();
    // The hash matches the password's UTF-8 bytes, so that is the form in which the dialog hands
    // the password on.
    const QByteArray utf8 = anyScript.toUtf8();
    EXPECT_EQ(directory.verifyLogin("deputy", std::string_view(utf8.constData(), utf8.size())), kLevelUser);
}

}  // namespace
}  // namespace varkell::users
