// Through the program's own main window: the action "Тарифная программа"
// hosts the real editor without a meter, a template is made, saved and
// opened again byte for byte, the action frees the editor, and it is refused
// while a meter is connected.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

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
