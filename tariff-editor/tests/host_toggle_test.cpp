// Through the program's own main window: the action "Тарифная программа"
// hosts the real editor without a meter, a template is made, saved and
// opened again byte for byte, the action frees the editor, and it is refused
// while a meter is connected. Unsaved edits keep the editor when their save
// on the way out fails or is cancelled, whichever way the editor is ended.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/tests/test_support.h"
#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"

namespace varkell::tariff_editor {
namespace {

using host::TForm1;
namespace test = host::test;

const std::string kStage = VARKELL_STAGE;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

template <typename T>
T* control(TForm1& window, const char* name) {
    QWidget* form = window.findChild<QWidget*>(QStringLiteral("FormVisual"));
    return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void click(TForm1& window, const char* name) {
    auto* button = control<QPushButton>(window, name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Answers the program's modal dialogs with their widgets, one step for each
// dialog in the order they appear.
class DialogSteps {
public:
    using Step = std::function<void(QWidget*)>;
    explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerNewDialog(); });
        timer_.start(20);
    }
    bool allTaken() const { return next_ == steps_.size(); }

private:
    void answerNewDialog() {
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog gone may leave its address to the next one: the guard tells them apart.
        if (modal == nullptr || modal == answered_.data() || next_ == steps_.size()) return;
        // Keys reach a dialog once it is the active window, as for a user:
        // a Return typed before that is lost on a busy machine.
        if (!modal->isActiveWindow()) return;
        answered_ = modal;
        steps_[next_++](modal);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QPointer<QWidget> answered_;
    QTimer timer_;
};

DialogSteps::Step press(QMessageBox::StandardButton button) {
    return [button](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        box->button(button)->click();
    };
}

// The user types a name into the save dialog and presses Return.
DialogSteps::Step typeFileName(const std::string& path) {
    return [path](QWidget* dialog) {
        ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromStdString(path));
        QTest::keyClick(name, Qt::Key_Return);
    };
}

void pressEscape(QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }

class EditorInTheProgram : public ::testing::Test {
protected:
    EditorInTheProgram() {
        test::ensureApplication();
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        folder_.addFake("FakeComm", "COMM", "Cablink.so");
        folder_.addFake("QuietDev", "Device", "QuietDev.so");
        folder_.addFake("AlphaProto", "Protocol", "AlphaProto.so");
        folder_.addFake("FakeVisual", "Visual", "FakeVisual.so");
        folder_.addFile(kStage + "/Visual/Burnlet.so", "Visual", "Burnlet.so");
        platform::IniFile ini;
        ini.loadFromText("[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n");
        ini.save(folder_.file("", "config.ini"));
    }

    std::unique_ptr<TForm1> makeWindow() {
        auto window = std::make_unique<TForm1>(folder_.path());
        test::installUserGate(*window);
        window->show();
        EXPECT_TRUE(window->startUp());
        return window;
    }

    test::ProgramFolder folder_;
};

// The program's real dialogs while it lives; the window, made before it,
// goes after it, so a failed test never leaves a real dialog nobody answers.
struct RealDialogs {
    RealDialogs() { test::showDialogsForReal(true); }
    ~RealDialogs() { test::showDialogsForReal(false); }
};

class EndingTheEditor : public EditorInTheProgram {
protected:
    // As a new user would: group 1, then 32 special dates typed day by day.
    void fillTheYearsDates(TForm1& window) {
        window.pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Особые даты"));
        auto* picker = control<QLineEdit>(window, "DateTimePicker7");
        ASSERT_NE(picker, nullptr);
        for (int day = 0; day < 32; ++day) {
            picker->setFocus();
            picker->selectAll();
            QTest::keyClicks(picker, QStringLiteral("%1.%2").arg(day % 31 + 1, 2, 10, QLatin1Char('0'))
                                         .arg(day / 31 + 1, 2, 10, QLatin1Char('0')));
            click(window, "Button35");
        }
        ASSERT_EQ(datesListed(window), 32);
    }

    int datesListed(TForm1& window) {
        window.pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Особые даты"));
        auto* list = control<QTreeWidget>(window, "ListView6");
        return list != nullptr ? list->topLevelItemCount() : -1;
    }

    bool editorShown(TForm1& window) {
        auto* form = window.findChild<QWidget*>(QStringLiteral("FormVisual"));
        return form != nullptr && form->isVisible() && window.action("TarifProgram")->isChecked() &&
               window.libraries().VisualHandle.isLoaded();
    }
};

// "Да" to saving the template on the way out, then a save that fails (a
// folder that does not exist) or is cancelled, or the question itself
// cancelled: the editor stays with its template, whether the menu item, a
// search or the program's exit was ending it. "Нет" lets it go without
// saving; a saved template lets it go too.
TEST_F(EndingTheEditor, AFailedOrCancelledSaveKeepsTheEditorAndItsTemplate) {
    auto window = makeWindow();
    QAction* tariff = window->action("TarifProgram");
    tariff->trigger();
    ASSERT_TRUE(editorShown(*window));
    fillTheYearsDates(*window);
    const RealDialogs realDialogs;

    const std::string missing = folder_.file("", "no-such-folder/year.tp");
    const struct {
        const char* way;
        std::function<void()> end;
    } ways[] = {
        {"the menu item again", [&] { tariff->trigger(); }},
        {"a search", [&] { window->connectMeter(); }},
        {"the program's exit", [&] { EXPECT_FALSE(window->close()); }},
    };
    const struct {
        const char* answer;
        std::vector<DialogSteps::Step> steps;
        const char* lastText;
    } answers[] = {
        {"a missing folder", {press(QMessageBox::Yes), typeFileName(missing), press(QMessageBox::Ok)},
         "Не удается записать файл"},
        {"the save dialog cancelled", {press(QMessageBox::Yes), pressEscape}, ""},
        {"the question cancelled", {pressEscape}, "Шаблон тарифной программы изменен. Записать его в файл?"},
    };
    for (const auto& way : ways) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(way.way) + ", " + answer.answer);
            test::shownMessages().clear();
            DialogSteps steps(answer.steps);
            way.end();
            EXPECT_TRUE(steps.allTaken());
            ASSERT_FALSE(test::shownMessages().empty());
            EXPECT_EQ(test::shownMessages().front().text, "Шаблон тарифной программы изменен. Записать его в файл?");
            EXPECT_EQ(test::shownMessages().back().text.rfind(answer.lastText, 0), 0u)
                << test::shownMessages().back().text;
            EXPECT_TRUE(editorShown(*window));
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isPortOpen());
            EXPECT_EQ(datesListed(*window), 32);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A change of user does not end the editor: nothing is asked.
    test::shownMessages().clear();
    window->changeUser();
    EXPECT_TRUE(test::shownMessages().empty());
    EXPECT_EQ(datesListed(*window), 32);

    {
        DialogSteps no({press(QMessageBox::No)});
        tariff->trigger();
        EXPECT_TRUE(no.allTaken());
    }
    EXPECT_FALSE(tariff->isChecked());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
    EXPECT_FALSE(window->libraries().VisualHandle.isLoaded());

    // Opened again it starts empty; a template saved on the way out ends the program.
    tariff->trigger();
    ASSERT_TRUE(editorShown(*window));
    EXPECT_EQ(datesListed(*window), 0);
    fillTheYearsDates(*window);
    const std::string kept = folder_.file("", "year.tp");
    {
        DialogSteps save({press(QMessageBox::Yes), typeFileName(kept), press(QMessageBox::Ok)});
        EXPECT_TRUE(window->close());
        EXPECT_TRUE(save.allTaken());
    }
    EXPECT_EQ(readFile(kept).size(), 18'448u);
    EXPECT_FALSE(window->libraries().VisualHandle.isLoaded());
}

TEST_F(EditorInTheProgram, ToggleHostsEditsSavesReopensAndFreesTheEditor) {
    auto window = makeWindow();
    QAction* tariff = window->action("TarifProgram");
    tariff->trigger();
    ASSERT_TRUE(tariff->isChecked());
    ASSERT_EQ(window->pageMenu()->panelCount(), 1);
    // The first item, "Параметры", opened with the menu.
    auto* radio = control<QWidget>(*window, "RadioGroup1");
    ASSERT_NE(radio, nullptr);
    EXPECT_TRUE(radio->isVisible());

    radio->findChildren<QAbstractButton*>().value(2)->click();  // group 3: no "Особые дни"
    window->tick();
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Рабочие дни"));
    control<QComboBox>(*window, "ComboBox19")->setEditText(QStringLiteral("06:00"));
    control<QComboBox>(*window, "ComboBox20")->setEditText(QStringLiteral("2"));
    click(*window, "Button44");
    click(*window, "Button49");
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Особые даты"));
    click(*window, "Button35");

    const std::string first = folder_.file("", "first.tp");
    const std::string second = folder_.file("", "second.tp");
    test::setFileAnswer(first);
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Шаблоны"));
    click(*window, "WriteButton45");
    const std::string saved = readFile(first);
    ASSERT_EQ(saved.size(), 18'448u);

    click(*window, "Button41");  // the template cleared, then read back
    test::setFileAnswer(first);
    click(*window, "Button34");
    test::setFileAnswer(second);
    click(*window, "WriteButton45");
    EXPECT_EQ(readFile(second), saved);

    tariff->trigger();
    EXPECT_FALSE(tariff->isChecked());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
    EXPECT_EQ(window->pageMenu()->panelCount(), 0);
}

TEST_F(EditorInTheProgram, RefusedWhileAMeterIsConnected) {
    auto window = makeWindow();
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    test::shownMessages().clear();
    QAction* tariff = window->action("TarifProgram");
    tariff->trigger();
    EXPECT_FALSE(tariff->isChecked());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, "Только при отключенном устройстве!");
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("ParametersPage")), nullptr);
}

TEST_F(EditorInTheProgram, ALoadFailureUnchecksTheActionWithAMessage) {
    folder_.addFake("RefuseVisual", "Visual", "Burnlet.so");
    auto window = makeWindow();
    test::shownMessages().clear();
    QAction* tariff = window->action("TarifProgram");
    tariff->trigger();
    EXPECT_FALSE(tariff->isChecked());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_NE(test::shownMessages()[0].text.find("не загружена"), std::string::npos);
    EXPECT_EQ(window->pageMenu()->panelCount(), 0);
}

}  // namespace
}  // namespace varkell::tariff_editor
