// The settings dialog under the offscreen platform.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "protocol-nr/dialog/meter_nrp_dlg.h"

// Every message text passed to the hook, in UTF-8; open() clears it, and the refusal tests clear
// it again right before the button press they check.
std::vector<std::string> shownTexts;

// C linkage and default visibility export the hook under its plain name. Each request's text is
// converted from cp1251 to UTF-8 and recorded, and the request's own defaultAnswer is returned at
// once.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    shownTexts.push_back(varkell::platform::cp1251ToUtf8(request->text));
    return request->defaultAnswer;
}

namespace varkell::nr {
namespace {

class MeterNRpDlgTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite and is created only if none exists yet; argc and
    // argv are static because QApplication keeps referring to them while it lives.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "nrp_dialog_test";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) application_ = new QApplication(argc, argv);
    }

    // emplace destroys any dialog left from an earlier call before building the new one; the
    // callback appends each LinkSettings the dialog hands over, so applied_ shows both how many
    // times values were stored and which values.
    void open(LinkSettings current) {
        applied_.clear();
        shownTexts.clear();
        dialog_.emplace(current, [this](LinkSettings s) { applied_.push_back(s); });
        dialog_->show();
    }

    QLineEdit* edit(const char* name) { return dialog_->findChild<QLineEdit*>(name); }
    // Only direct children of the dialog are searched, so the OK, Cancel and Apply buttons are
    // found and nothing nested in the tab pages is.
    QPushButton* button(const char* name) {
        return dialog_->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
    }
    // Looks only inside the page named 7002, the second tab, because the name 1009 is used both
    // there and by the Apply button.
    QLabel* aboutLabel(const char* name) {
        return dialog_->findChild<QWidget*>("7002")->findChild<QLabel*>(name);
    }

    static QApplication* application_;
    std::optional<CMeterNRpDlg> dialog_;
    std::vector<LinkSettings> applied_;
};

QApplication* MeterNRpDlgTest::application_ = nullptr;

TEST_F(MeterNRpDlgTest, Texts) {
    open({500, 1});
    EXPECT_EQ(dialog_->windowTitle(), QString::fromUtf8("Настройки"));
    auto* tabs = dialog_->findChild<QTabWidget*>("1001");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Настройки"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Общие"));
    EXPECT_EQ(tabs->widget(0)->objectName(), "7003");
    EXPECT_EQ(tabs->widget(1)->objectName(), "7002");
    EXPECT_EQ(button("1")->text(), QString::fromUtf8("ОК"));
    EXPECT_EQ(button("2")->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(button("1009")->text(), QString::fromUtf8("Применить"));
    EXPECT_EQ(dialog_->findChild<QGroupBox*>("7011")->title(),
              QString::fromUtf8("Настройка обмена данными"));
    EXPECT_EQ(dialog_->findChild<QLabel*>("7016")->text(), QString::fromUtf8("Время ожидания ответа"));
    EXPECT_EQ(dialog_->findChild<QLabel*>("7017")->text(),
              QString::fromUtf8("Количество перезапросов"));
    EXPECT_EQ(aboutLabel("1005")->text(), QString::fromUtf8("Библиотека протокола MeterNR"));
    EXPECT_EQ(aboutLabel("1006")->text(), QString::fromUtf8("Версия:"));
    EXPECT_EQ(aboutLabel("1008")->text(), "1.0");
    EXPECT_EQ(aboutLabel("1007")->text(), QString::fromUtf8("Сборка:"));
    // The build label is checked only for a double space, not for a fixed text.
    EXPECT_TRUE(aboutLabel("1009")->text().contains("  "));
}

TEST_F(MeterNRpDlgTest, OpensWithCurrentValuesAndApplyDisabled) {
    open({700, 3});
    EXPECT_EQ(edit("7014")->text(), "700");
    EXPECT_EQ(edit("7015")->text(), "3");
    EXPECT_FALSE(button("1009")->isEnabled());
}

// Apply hands the values over exactly once, greys itself out again and leaves the dialog open,
// whereas OK closes it.
TEST_F(MeterNRpDlgTest, ApplyStoresAndStaysOpen) {
    open({500, 1});
    edit("7014")->setText("1500");
    edit("7015")->setText("3");
    ASSERT_TRUE(button("1009")->isEnabled());
    button("1009")->click();
    EXPECT_EQ(applied_, (std::vector<LinkSettings>{LinkSettings{1500, 3}}));
    EXPECT_FALSE(button("1009")->isEnabled());
    EXPECT_TRUE(dialog_->isVisible());
}

// OK stores the values even when no edit has changed them.
TEST_F(MeterNRpDlgTest, OkWithoutEditingStoresTheCurrentValues) {
    open({800, 2});
    button("1")->click();
    EXPECT_EQ(applied_, (std::vector<LinkSettings>{LinkSettings{800, 2}}));
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

// Cancel drops the 900 typed into the edit.
TEST_F(MeterNRpDlgTest, CancelStoresNothing) {
    open({800, 2});
    edit("7014")->setText("900");
    button("2")->click();
    EXPECT_TRUE(applied_.empty());
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
}

// Both ends of 1 to 65535 are taken. Leading zeros are dropped: "00500" and "02" store 500 and 2,
// and the edits then show "500" and "2". An empty shownTexts means no message was raised.
TEST_F(MeterNRpDlgTest, AnyEditEnablesApplyWhichStoresTheValuesAndShowsThem) {
    struct Case {
        const char* time;
        const char* request;
        LinkSettings stored;
    };
    const Case cases[] = {
        {"1", "1", {1, 1}},
        {"65535", "65535", {65535, 65535}},
        {"00500", "02", {500, 2}},
    };
    for (const Case& c : cases) {
        open({500, 3});
        edit("7014")->setText(c.time);
        edit("7015")->setText(c.request);
        ASSERT_TRUE(button("1009")->isEnabled()) << c.time << " " << c.request;
        button("1009")->click();
        EXPECT_EQ(applied_, (std::vector<LinkSettings>{c.stored})) << c.time << " " << c.request;
        EXPECT_EQ(edit("7014")->text(), QString::number(c.stored.time));
        EXPECT_EQ(edit("7015")->text(), QString::number(c.stored.request));
        EXPECT_FALSE(button("1009")->isEnabled());
        EXPECT_TRUE(shownTexts.empty());
    }
}

// A text the settings cannot hold, an empty edit too, is refused with a
// message naming the setting and what it takes, by Apply and by OK alike:
// nothing is stored (not the last number typed on the way, 7000 for 70000,
// nor the number an emptied edit held), and the dialog stays open with the text.
TEST_F(MeterNRpDlgTest, ANumberTheSettingsCannotHoldIsRefused) {
    struct Case {
        const char* time;
        const char* request;
        const char* setting;
    };
    const Case cases[] = {
        {"70000", "1", "Время ожидания ответа"}, {"65536", "1", "Время ожидания ответа"},
        {"0", "1", "Время ожидания ответа"},     {"500", "0", "Количество перезапросов"},
        {"500", "99999", "Количество перезапросов"}, {"", "1", "Время ожидания ответа"},
        {"500", "", "Количество перезапросов"},
    };
    // Every case runs once with Apply (1009) and once with OK (1), and each press must be refused
    // the same way.
    for (const char* pressed : {"1009", "1"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pressed) + " " + c.time + " " + c.request);
            open({500, 3});
            QLineEdit* time = edit("7014");
            // The Time edit is cleared and then typed key by key, so it passes through every
            // prefix on the way, such as 7000 on the way to 70000; Request is set in one step.
            time->clear();
            QTest::keyClicks(time, c.time);
            edit("7015")->setText(c.request);
            shownTexts.clear();
            button(pressed)->click();
            EXPECT_TRUE(applied_.empty());
            EXPECT_TRUE(dialog_->isVisible());
            EXPECT_EQ(time->text(), QString::fromLatin1(c.time));
            ASSERT_EQ(shownTexts.size(), 1u);
            EXPECT_NE(shownTexts[0].find(c.setting), std::string::npos) << shownTexts[0];
            // Besides the setting's name, the message has to mention the upper bound 65535.
            EXPECT_NE(shownTexts[0].find("65535"), std::string::npos) << shownTexts[0];
        }
    }
}

// Reads the notice count the field keeps as a property; a property that was never set converts to
// 0.
int notices(QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

// A key or a paste the edits do not take is refused whole with a notice at
// the edit, never dropped in silence or cut: the edit holds what was taken.
TEST_F(MeterNRpDlgTest, EditsTakeFiveDigitsAndSayWhatTheyTake) {
    struct Case {
        const char* keys;
        bool pasted;
        const char* held;
        int notices;
    };
    // Typed keys are taken one at a time: in "-1a2.3 4" the four non-digits are refused with one
    // notice each, leaving 1234; in "123456" only the sixth digit is refused. A paste is taken or
    // refused whole: "70000" fits in five digits and is taken even though the settings cannot hold
    // it, while "100001", "1,5" and "-1" leave the edit empty with one notice each.
    const Case cases[] = {
        {"1500", false, "1500", 0},  {"-1a2.3 4", false, "1234", 4}, {"1,5", false, "15", 1},
        {"123456", false, "12345", 1}, {"70000", true, "70000", 0},  {"100001", true, "", 1},
        {"1,5", true, "", 1},          {"-1", true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.pasted ? " pasted" : " typed"));
        open({500, 1});
        QLineEdit* time = edit("7014");
        // Clearing first means the held text starts empty rather than at the 500 the dialog opened
        // with.
        time->clear();
        if (c.pasted) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.keys));
            // Ctrl+V inserts the clipboard text in one step, which is what makes it a paste rather
            // than separate key presses.
            QTest::keyClick(time, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(time, c.keys);
        }
        EXPECT_EQ(time->text(), QString::fromLatin1(c.held));
        EXPECT_EQ(notices(time), c.notices);
        if (c.notices > 0) {
            EXPECT_EQ(time->property(platform::kFieldNoticeProperty).toString().toStdString(),
                      "Здесь можно ввести только целое число: не больше 5 цифр.");
        }
    }
}

// Emptied to be typed again, an edit stores nothing until it holds a value:
// Apply and OK are refused, the last number it held on the way is not stored.
TEST_F(MeterNRpDlgTest, AnEmptiedEditIsRefusedNotStoredAsTheLastNumberItHeld) {
    for (const char* pressed : {"1009", "1"}) {
        SCOPED_TRACE(pressed);
        open({500, 1});
        QLineEdit* time = edit("7014");
        // Position 3 is just after the last digit of "500", so each Backspace removes the last
        // remaining digit.
        time->setCursorPosition(3);
        QTest::keyClick(time, Qt::Key_Backspace);  // "50"
        QTest::keyClick(time, Qt::Key_Backspace);  // "5"
        QTest::keyClick(time, Qt::Key_Backspace);  // ""
        // The edits count as a change, so Apply is enabled even though Time is now empty.
        ASSERT_TRUE(button("1009")->isEnabled());
        button(pressed)->click();
        EXPECT_TRUE(applied_.empty());
        EXPECT_TRUE(dialog_->isVisible());
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], "Время ожидания ответа: допустимы значения от 1 до 65535.");
        // After the refusal the same dialog takes 750 and the second press stores {750, 1};
        // exactly one entry shows that the refused press stored nothing.
        QTest::keyClicks(time, "750");
        button(pressed)->click();
        EXPECT_EQ(applied_, (std::vector<LinkSettings>{LinkSettings{750, 1}}));
    }
}

}  // namespace
}  // namespace varkell::nr
