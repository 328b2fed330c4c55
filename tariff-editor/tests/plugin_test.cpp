// Visual/Burnlet.so through its exports, hosted by the small test host, and
// driven through its widgets: the meter groups and the menu, the day and
// date editors of every group, and template files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "tariff-editor/tests/editor_dialogs.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"
#include "visual-common/tests/program_folder.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/values/qt_date_time.h"

namespace varkell::tariff_editor {
namespace {

using namespace testing;
using visual::testing::MenuGroup;
using visual::testing::TestHost;

// The build folder that holds Visual/Burnlet.so, supplied by the build as the VARKELL_STAGE macro.
const std::string kStage = VARKELL_STAGE;

TestHost& host() {
    // Made once on first use and kept for the whole process, so every test shares one loaded
    // plug-in and its form. connect runs only if loading and binding both succeeded; SetUp then
    // asserts that the form exists.
    static TestHost* instance = [] {
        visual::testing::application();
        auto* made = new TestHost;
        if (made->loadPlugin(kStage + "/Visual/Burnlet.so") && made->bind("", "") == kResultOk) made->connect();
        return made;
    }();
    return *instance;
}

// The editor's form goes while Qt is whole: at process exit the charts' own
// statics may already be gone when the plug-in's instance is destroyed.
class FormTeardown final : public ::testing::Environment {
public:
    // Runs after the last test. host() returns the same instance here, so only the form is deleted
    // and no new host is made.
    void TearDown() override { delete host().form(); }
};
// The pointer is kept only so the registration runs during static initialisation; Google Test owns
// and deletes the environment.
const auto* const kFormTeardown = ::testing::AddGlobalTestEnvironment(new FormTeardown);

template <typename T>
T* widget(const char* name) {
    // Yields null before the form exists, so a helper's ASSERT_NE reports the missing control by
    // name.
    return host().form() ? host().form()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void click(const char* name) {
    auto* button = widget<QPushButton>(name);
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class BurnletTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host().form(), nullptr);
        clearDialogs();
        // Only a change of group clears the template. Going through group 2 therefore leaves every
        // test with a cleared group-1 template, whatever the previous test edited. Any
        // unsaved-edits question along the way gets Yes.
        chooseGroup(2);  // a change of group starts from a cleared template
        chooseGroup(1);
        // Drops the messages these two changes raised, so each test sees only its own.
        clearDialogs();
    }
    // folder_ is made with each fixture and removed here, so every test starts with an empty
    // folder.
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A question about unsaved edits gets `answer`.
    void chooseGroup(int group, int32_t answer = VarkellAnswerYes) {
        // The answer is set only around the click and reset to 0 after it, so questions raised
        // later in the test get their defaults unless the test answers them.
        answerQuestionsWith(answer);
        ASSERT_EQ(host().open("Параметры"), kResultOk);
        auto* radio = widget<QWidget>("RadioGroup1");
        ASSERT_NE(radio, nullptr);
        // The n-th button of the radio group is group n. value() gives null for a missing index,
        // which the assertion below catches.
        QAbstractButton* button = radio->findChildren<QAbstractButton*>().value(group - 1);
        ASSERT_NE(button, nullptr);
        button->click();
        answerQuestionsWith(0);
    }

    std::vector<std::string> rows(const char* list = "ListView4") {
        std::vector<std::string> result;
        auto* view = widget<QTreeWidget>(list);
        for (int i = 0; view && i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = view->topLevelItem(i);
            // In ListView4 the time and tariff sit in columns 1 and 2; in the other lists they sit
            // in columns 0 and 1. Each row comes out as, for example, "07:00/2" or "7/Рабочая".
            const int first = std::string(list) == "ListView4" ? 1 : 0;
            result.push_back((item->text(first) + "/" + item->text(first + 1)).toStdString());
        }
        return result;
    }

    void addPoint(const QString& time, const QString& tariff) {
        // setEditText sets the boxes' text directly, without keys, so texts such as "abc" reach
        // the check that Button44 ("<< Добавить") makes.
        widget<QComboBox>("ComboBox19")->setEditText(time);
        widget<QComboBox>("ComboBox20")->setEditText(tariff);
        click("Button44");
    }

    void selectRow(const char* list, int row) {
        auto* view = widget<QTreeWidget>(list);
        // Makes the row current without emitting itemClicked; the test that needs that signal
        // emits it itself.
        view->setCurrentItem(view->topLevelItem(row));
    }

    // The user selects the whole date and types the day and the month.
    void typeDate(const QString& keys) {
        auto* picker = widget<QLineEdit>("DateTimePicker7");
        // Focus and select-all come first, so the typed keys replace the whole date.
        picker->setFocus();
        picker->selectAll();
        QTest::keyClicks(picker, keys);
    }
    void addDate(int month, int day, int program) {
        // For example, month 3 and day 7 become "07.03": day first, both padded to two digits.
        typeDate(QStringLiteral("%1.%2").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')));
        // Index into the day-type combo, with 0 giving "Рабочая". It holds 3 entries for group 4
        // and 4 for group 1.
        widget<QComboBox>("ComboBox25")->setCurrentIndex(program);
        click("Button35");
    }

    // The template as a file holds it, through "Записать шаблон ... в файл".
    std::string savedTemplate() {
        const std::string path = folder_ + "/saved.tp";
        // The old file is removed first, so a failed save leaves no file and the result reads
        // empty instead of stale.
        std::filesystem::remove(path);
        answerFileDialogsWith(path);
        EXPECT_EQ(host().open("Шаблоны"), kResultOk);
        click("WriteButton45");
        // Reset so that later file dialogs in the test are cancelled unless they are answered
        // again.
        answerFileDialogsWith("");
        return readFile(path);
    }

    const std::string folder_ = [] {
        // The process id keeps test processes running at the same time apart in the shared temp
        // folder.
        const std::string made = std::filesystem::temp_directory_path() / ("burnlet_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
};

TEST_F(BurnletTest, OffersTheEditorExportsOnly) {
    const platform::DynamicLibrary& plugin = host().plugin();
    ASSERT_NE(plugin.resolve(visual_api::kGetDllType), nullptr);
    EXPECT_EQ(plugin.resolve(visual_api::kGetDllType)(), 1);
    EXPECT_EQ(plugin.resolve(visual_api::kSetLanguage)(1049), 1);
    EXPECT_EQ(plugin.resolve(visual_api::kSetLanguage)(1033), 0);
    DllDescription description{};
    plugin.resolve(visual_api::kGetDllDescription)(&description);
    EXPECT_EQ(platform::cp1251ToUtf8(description.Caption), "НР210");
    EXPECT_EQ(platform::cp1251ToUtf8(description.Group), "Счётчики");
    // The help-file and report exports are absent, so resolve yields null for them.
    EXPECT_EQ(plugin.resolve(visual_api::kGetHelpFile), nullptr);
    EXPECT_EQ(plugin.resolve(visual_api::kFillOtchetMeter), nullptr);
    // An unknown caption opens nothing (result 0) and shows exactly one message.
    EXPECT_EQ(host().open("Нет такого"), 0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Раздел не найден"});
    EXPECT_EQ(host().open("Параметры"), kResultOk);
}

TEST_F(BurnletTest, GroupShapesMenuSeriesTariffsAndClearedDays) {
    struct Case {
        int group;
        bool specialDays;
        int tariffs;
        std::vector<std::string> clearedDay;
    };
    const Case cases[] = {
        {1, true, 4, {}}, {2, true, 8, {}}, {3, false, 4, {"00:00/1"}}, {4, false, 4, {"00:00/1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Reset for each case to see whether this chooseGroup asked for a new menu. SetUp already
        // chose group 1, so that case must leave the counter at 0.
        host().menuChanged = 0;
        chooseGroup(c.group);
        // Only a change of group asks the host for a new menu.
        EXPECT_EQ(host().menuChanged != 0, c.group != 1);
        std::vector<std::string> items;
        // Every menu group must be the single tariff-program group; with special days there are 7
        // items, without them 6.
        for (const MenuGroup& group : host().loadMenu(0)) {
            EXPECT_EQ(group.caption, "Тарифная программа");
            for (const auto& item : group.items) items.push_back(item.caption);
        }
        EXPECT_EQ(std::count(items.begin(), items.end(), "Особые дни"), c.specialDays ? 1 : 0);
        EXPECT_EQ(items.size(), c.specialDays ? 7u : 6u);

        ASSERT_EQ(host().open("Воскресные дни"), kResultOk);
        auto* tariffs = widget<QComboBox>("ComboBox20");
        ASSERT_EQ(tariffs->count(), c.tariffs);
        // The last entry names the highest tariff, for example "8" at index 7 for group 2.
        EXPECT_EQ(tariffs->itemText(c.tariffs - 1), QString::number(c.tariffs));
        int visible = 0;
        // Adds one per visible series (bool to int); the chart must show exactly as many series as
        // the group has tariffs.
        for (QAbstractSeries* series : widget<QChartView>("Chart2")->chart()->series()) visible += series->isVisible();
        EXPECT_EQ(visible, c.tariffs);
        // Index 6 is July (month = index + 1, as the next test computes). A cleared day lists
        // nothing in groups 1 and 2, and only the kept 00:00/1 in groups 3 and 4.
        widget<QTabBar>("TabControl1")->setCurrentIndex(6);
        EXPECT_EQ(rows(), c.clearedDay);
    }
}

// The day reads from 00:00 on, though the template keeps that point last.
TEST_F(BurnletTest, KeptMidnightIsListedFirstAndStays) {
    // Group 3 keeps 00:00, so the day already holds 00:00/1 before any point is added.
    chooseGroup(3);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("07:00", "2");
    addPoint("23:00", "3");
    EXPECT_EQ(rows(), (std::vector<std::string>{"00:00/1", "07:00/2", "23:00/3"}));
    // Tabs count months from 0, so index 0 is January.
    const int month = widget<QTabBar>("TabControl1")->currentIndex() + 1;
    {
        // The file keeps the 00:00 point behind the others, as the meters do.
        const std::string saved = savedTemplate();
        visual::TarifTemplateFile stored{};
        // The file must be exactly one image, so the memcpy below fills the whole struct and reads
        // nothing past the data.
        ASSERT_EQ(saved.size(), sizeof stored);
        std::memcpy(static_cast<void*>(&stored), saved.data(), sizeof stored);
        const DaySchedule& day = visual::scheduleOf(stored, month, DayType::Working);
        // Slot 2: 07:00 and 23:00 took slots 0 and 1, and the kept midnight sits after them, even
        // though the list above shows it first.
        EXPECT_EQ(day.Points[2].Time, 0.0);
        EXPECT_EQ(day.Points[2].Tariff, 1);
        ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    }
    selectRow("ListView4", 0);
    // Button48 deletes the selected row; on the kept 00:00 it changes nothing, so all three rows
    // stay.
    click("Button48");
    EXPECT_EQ(rows().size(), 3u);
    selectRow("ListView4", 1);  // 07:00/2
    click("Button48");
    EXPECT_EQ(rows(), (std::vector<std::string>{"00:00/1", "23:00/3"}));
    // Button50 empties the day, yet the kept 00:00/1 still remains.
    click("Button50");
    EXPECT_EQ(rows(), std::vector<std::string>{"00:00/1"});
}

TEST_F(BurnletTest, FullDayRefusesTheNextPointAndKeepsItsPoints) {
    struct Case {
        int group;
        int points;
    };
    // Group 1 allows 16 points a day and group 3 allows 12.
    for (const Case c : {Case{1, 16}, Case{3, 12}}) {
        SCOPED_TRACE(c.group);
        chooseGroup(c.group);
        ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
        // Alternating tariffs from 01:00 on, one an hour, up to the limit
        // (the kept 00:00 point counts for group 3).
        const int own = c.group == 3 ? c.points - 1 : c.points;
        // k = 0 adds 01:00 with tariff 2, k = 1 adds 02:00 with tariff 1, and so on. For group 3,
        // the 11 added points plus the kept 00:00 make 12.
        for (int k = 0; k < own; ++k) addPoint(QString::asprintf("%02d:00", k + 1), QString::number(1 + (k + 1) % 2));
        ASSERT_EQ(rows().size(), static_cast<std::size_t>(c.points));
        const std::vector<std::string> before = rows();
        clearDialogs();
        // 23:30 lies after every listed point, so it is refused for the count alone and the list
        // stays as it was.
        addPoint("23:30", "3");
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Счетчик имеет только " + std::to_string(c.points) +
                                                         " точек переключения тарифа!"});
        EXPECT_EQ(rows(), before);
        clearDialogs();
        // Re-adds the second listed point, split at the slash: "02:00"/"1" for group 1, and
        // "01:00"/"2" for group 3 (which lists it behind its 00:00).
        addPoint(QString::fromStdString(before[1].substr(0, 5)), QString::fromStdString(before[1].substr(6)));
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Точка уже существует!"});
    }
}

// A template made for 16 points, opened for a 12-point meter: the next point
// added is refused and the day then keeps only the points the meter has.
TEST_F(BurnletTest, AFullDayOfATwelvePointMeterDropsThePointsPastTwelve) {
    chooseGroup(3);
    // The file gives January's working day 16 points, more than group 3's 12.
    visual::TarifTemplateFile image{};
    DaySchedule& day = visual::scheduleOf(image, 1, DayType::Working);
    day.Points[0] = {visual::timeOfMinute(0), 1, {}};
    // Slot k holds k:00 with tariff 1 + k % 2, so after 00:00/1 in slot 0 come 01:00/2, 02:00/1, …
    // up to 15:00/2.
    for (int k = 1; k < 16; ++k) day.Points[k] = {visual::timeOfMinute(k * 60), static_cast<uint8_t>(1 + k % 2), {}};
    writeFile(folder_ + "/sixteen.tp", visual::imageBytes(image));
    answerFileDialogsWith(folder_ + "/sixteen.tp");
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    click("Button34");
    // Opening such a file raises no message; the extra points are dealt with only when the day is
    // edited.
    ASSERT_TRUE(shownMessages().empty()) << shownTexts().front();

    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    widget<QTabBar>("TabControl1")->setCurrentIndex(0);
    // The list shows the day as the file keeps it, all 16 points.
    const std::vector<std::string> opened = rows();
    ASSERT_EQ(opened.size(), 16u);
    EXPECT_EQ(opened.front(), "00:00/1");
    EXPECT_EQ(opened.back(), "15:00/2");
    // A point past the twelfth is deleted like any other listed point
    // (14:00/1 then repeats 12:00/1 and goes too).
    selectRow("ListView4", 13);
    // The list is in time order, so row k is k:00 here and row 13 is 13:00/2.
    click("Button48");
    const std::vector<std::string> deleted = rows();
    EXPECT_EQ(deleted.size(), 14u);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "13:00/2"), 0);
    EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "14:00/1"), 0);
    clearDialogs();
    // The rows now run 00:00..12:00 and then 15:00. The refused add cuts them to the first 12, so
    // 12:00 and 15:00 are the points named.
    addPoint("23:30", "3");
    // The message names the points the day loses.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Счетчик имеет только 12 точек переключения тарифа!\n"
                                                     "Точки сверх этого числа удалены из дня: 12:00 (тариф 1), "
                                                     "15:00 (тариф 2)."});
    // 00:00 and 01:00 .. 11:00; 12:00 .. 15:00 are gone.
    const std::vector<std::string> kept = rows();
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(kept.front(), "00:00/1");
    EXPECT_EQ(kept[1], "01:00/2");
    EXPECT_EQ(kept.back(), "11:00/2");

    const std::string saved = savedTemplate();
    visual::TarifTemplateFile reread{};
    ASSERT_EQ(saved.size(), sizeof reread);
    std::memcpy(static_cast<void*>(&reread), saved.data(), sizeof reread);
    const DaySchedule& savedDay = visual::scheduleOf(reread, 1, DayType::Working);
    // Slots 12..15 of the saved day hold zeros, the empty-slot value, not the dropped points.
    for (std::size_t k = 12; k < 16; ++k) {
        EXPECT_EQ(savedDay.Points[k].Tariff, 0) << k;
        EXPECT_EQ(savedDay.Points[k].Time, 0.0) << k;
    }
}

TEST_F(BurnletTest, TypedTimesAndTariffsMustBeOffered) {
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    // Every entry is refused: 07:15 is off the half hour, abc is no time, 24:00 is past the day,
    // 07:30 with spaces around it is not accepted, and 5, 0 and x are no tariff for group 1's
    // four.
    for (const auto& [time, tariff] : std::vector<std::pair<QString, QString>>{{"07:15", "1"},
                                                                               {"abc", "1"},
                                                                               {"24:00", "1"},
                                                                               {" 07:30 ", "4"},
                                                                               {"07:00", "5"},
                                                                               {"07:00", "0"},
                                                                               {"07:00", "x"}}) {
        clearDialogs();
        addPoint(time, tariff);
        // Exactly one message per refused entry, and nothing is added.
        EXPECT_EQ(shownMessages().size(), 1u) << time.toStdString() << ' ' << tariff.toStdString();
        EXPECT_TRUE(rows().empty());
    }
    // The same time and tariff without the spaces are accepted.
    addPoint("07:30", "4");
    EXPECT_EQ(rows(), std::vector<std::string>{"07:30/4"});
}

enum class Way { Typed, Pasted };

// The keys go where the keyboard sends them: to the focused widget, which
// for an editable combo box is the box itself (it hands them to its edit).
void enter(QWidget* target, Way way, const QString& keys) {
    // Typed text goes key by key, so the box can refuse single keys. A paste arrives as one
    // Ctrl+V, so it is taken or refused whole.
    if (way == Way::Typed) {
        QTest::keyClicks(target, keys);
    } else {
        QApplication::clipboard()->setText(keys);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    }
}

// Counts the notices a field has shown. Tests compare it before and after an entry, so only a rise
// means a new notice.
int notices(const QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

struct TypedPointCase {
    Way timeWay;
    const char* time;
    const char* timeHeld;
    Way tariffWay;
    const char* tariff;
    const char* tariffHeld;
    bool noticed;          // a notice at either box
    const char* message;   // what "<< Добавить" said; empty: nothing
    std::vector<std::string> saved;  // the day as the saved file holds it
};

// The time and tariff boxes take what is typed or pasted as it is, or refuse
// the key or the whole paste with a notice; "<< Добавить" adds exactly the
// point they show or nothing, with a message.
TEST_F(BurnletTest, TypedPointsAreAddedAsTypedOrNotAtAll) {
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    auto* timeBox = widget<QComboBox>("ComboBox19");
    auto* tariffBox = widget<QComboBox>("ComboBox20");
    const char* wrongTime = "Время выбирается из списка: 00:00, 00:30 .. 23:30!";
    const char* wrongTariff = "Тариф выбирается из списка: 1 .. 4!";
    // Typed "7.30" loses its dot (with a notice), and "730" is refused on adding. Typed "12" loses
    // the 2, so 08:00/1 is added. Typed "-4" loses the minus, so 09:00/4 is added. Pasted
    // "07:30:00" and "1,5" are refused whole, leaving the box empty.
    const TypedPointCase cases[] = {
        {Way::Typed, "07:30", "07:30", Way::Typed, "3", "3", false, "", {"07:30/3"}},
        {Way::Pasted, "21:00", "21:00", Way::Pasted, "2", "2", false, "", {"07:30/3", "21:00/2"}},
        {Way::Typed, "7.30", "730", Way::Typed, "1", "1", true, wrongTime, {"07:30/3", "21:00/2"}},
        {Way::Pasted, "07:30:00", "", Way::Typed, "1", "1", true, wrongTime, {"07:30/3", "21:00/2"}},
        {Way::Typed, "08:15", "08:15", Way::Typed, "1", "1", false, wrongTime, {"07:30/3", "21:00/2"}},
        {Way::Typed, "08:00", "08:00", Way::Typed, "12", "1", true, "", {"07:30/3", "08:00/1", "21:00/2"}},
        {Way::Typed, "09:00", "09:00", Way::Pasted, "1,5", "", true, wrongTariff, {"07:30/3", "08:00/1", "21:00/2"}},
        {Way::Typed, "09:00", "09:00", Way::Typed, "5", "5", false, wrongTariff, {"07:30/3", "08:00/1", "21:00/2"}},
        {Way::Typed, "09:00", "09:00", Way::Typed, "-4", "4", true, "", {"07:30/3", "08:00/1", "09:00/4", "21:00/2"}},
    };
    for (const TypedPointCase& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " " + c.tariff);
        const int before = notices(timeBox->lineEdit()) + notices(tariffBox->lineEdit());
        // Each box is emptied first, so the held text is only what this case entered.
        timeBox->clearEditText();
        enter(timeBox, c.timeWay, QString::fromUtf8(c.time));
        tariffBox->clearEditText();
        enter(tariffBox, c.tariffWay, QString::fromUtf8(c.tariff));
        EXPECT_EQ(timeBox->currentText().toStdString(), c.timeHeld);
        EXPECT_EQ(tariffBox->currentText().toStdString(), c.tariffHeld);
        EXPECT_EQ(notices(timeBox->lineEdit()) + notices(tariffBox->lineEdit()) > before, c.noticed);
        clearDialogs();
        click("Button44");
        EXPECT_EQ(shownTexts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (*c.message) {
            EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
        }
        visual::TarifTemplateFile saved{};
        // The saved bytes are parsed back, so the check covers what the file holds and not only
        // what the list shows.
        ASSERT_EQ(visual::imageFromBytes(savedTemplate(), saved), visual::TemplateFault::None);
        std::vector<std::string> points;
        // Rows come out in time order, for example 08:00/1 between 07:30/3 and 21:00/2.
        for (const visual::ScheduleRow& row :
             visual::scheduleRows(visual::scheduleOf(saved, 1, DayType::Working), kPointsPerDay)) {
            points.push_back(row.time.toStdString() + "/" + std::to_string(row.tariff));
        }
        EXPECT_EQ(points, c.saved);
        // savedTemplate left the templates page open, so the day page is opened again for the next
        // case.
        ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    }
}

struct PastedDateCase {
    const char* pasted;
    const char* held;
    bool noticed;
    std::vector<std::string> saved;  // the year's dates as the saved file holds them; empty: not added
};

// The special date's edit takes a whole day and month pasted wherever the
// caret stands, or refuses the paste with a notice; the date it shows is the
// date stored.
TEST_F(BurnletTest, PastedSpecialDatesAreStoredAsPasted) {
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    auto* picker = widget<QLineEdit>("DateTimePicker7");
    const PastedDateCase cases[] = {
        {"25.12", "25.12", false, {"25.12"}},
        {"0803", "08.03", false, {"08.03", "25.12"}},
        {"25.12.2026", "01.01", true, {}},
        {"1.5", "01.01", true, {}},
    };
    for (const PastedDateCase& c : cases) {
        SCOPED_TRACE(c.pasted);
        // Every case starts from 01.01 with the caret after "01.", so a refused paste leaves
        // "01.01" as it was.
        picker->setText(QStringLiteral("01.01"));
        picker->setCursorPosition(3);  // before the month
        const int before = notices(picker);
        // "0803" becomes "08.03", with the digits placed as day and month. "25.12.2026" (with a
        // year) and "1.5" (single digits) are refused.
        enter(picker, Way::Pasted, QString::fromLatin1(c.pasted));
        EXPECT_EQ(picker->displayText().toStdString(), c.held);
        EXPECT_EQ(notices(picker) > before, c.noticed);
        // A refused paste added nothing, so there is nothing to save.
        if (c.saved.empty()) continue;
        clearDialogs();
        click("Button35");
        EXPECT_TRUE(shownMessages().empty());
        visual::TarifTemplateFile saved{};
        ASSERT_EQ(visual::imageFromBytes(savedTemplate(), saved), visual::TemplateFault::None);
        std::vector<std::string> dates;
        // Group 1's year list is stored in month 1's entries, and a Date of 0 marks an empty
        // entry.
        for (const SpecialDateEntry& entry : visual::datesOf(saved, 1)) {
            if (entry.Date != 0) dates.push_back(visual::toQDateTime(entry.Date).toString("dd.MM").toStdString());
        }
        // The saved list is in date order: 08.03 comes before 25.12, even though it was added
        // after it.
        EXPECT_EQ(dates, c.saved);
        ASSERT_EQ(host().open("Особые даты"), kResultOk);
    }
}

TEST_F(BurnletTest, RowClickFillsTheBoxesAndCopyKeepsListAndChartInStep) {
    ASSERT_EQ(host().open("Субботние дни"), kResultOk);
    addPoint("06:30", "2");
    addPoint("21:00", "3");
    auto* list = widget<QTreeWidget>("ListView4");
    // itemClicked is emitted once before and once after the row is made current; the boxes must
    // end up showing that row, 21:00 with tariff 3.
    emit list->itemClicked(list->topLevelItem(1), 0);
    selectRow("ListView4", 1);
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(widget<QComboBox>("ComboBox19")->currentText(), QStringLiteral("21:00"));
    EXPECT_EQ(widget<QComboBox>("ComboBox20")->currentText(), QStringLiteral("3"));
    // After Button49, December (tab 11) lists the same two points.
    click("Button49");
    widget<QTabBar>("TabControl1")->setCurrentIndex(11);
    EXPECT_EQ(rows(), (std::vector<std::string>{"06:30/2", "21:00/3"}));
    // Tariff 2 rises at 06:30 and falls at 21:00.
    auto* chart = widget<QChartView>("Chart2");
    // The chart keeps 8 series, and only as many as the group has tariffs are visible (4 for group
    // 1).
    EXPECT_EQ(chart->chart()->series().size(), 8);
}

TEST_F(BurnletTest, SpecialDayScheduleIsOneForTheYear) {
    ASSERT_EQ(host().open("Особые дни"), kResultOk);
    // The special-day schedule is one for the whole year, so the month tabs and Button49 are
    // hidden.
    EXPECT_FALSE(widget<QTabBar>("TabControl1")->isVisibleTo(host().form()));
    EXPECT_FALSE(widget<QPushButton>("Button49")->isVisibleTo(host().form()));
    addPoint("08:00", "2");
    const std::string saved = savedTemplate();
    ASSERT_EQ(saved.size(), visual::kTemplateFileSize);
    // It is stored as month 1's schedule of type 0, with the tariff at byte 8 of slot 0.
    EXPECT_EQ(static_cast<uint8_t>(saved[visual::scheduleOffset(1, 0) + 8]), 2);
}

TEST_F(BurnletTest, MonthlyDatesKeepTheirLimitPerMonth) {
    chooseGroup(4);
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    EXPECT_TRUE(widget<QTabBar>("TabControl2")->isVisibleTo(host().form()));
    // Group 4 offers three day types here, while group 1's year list offers four.
    EXPECT_EQ(widget<QComboBox>("ComboBox25")->count(), 3);
    // Added out of order and listed by day: 1, 3, 7, 9.
    for (int day : {9, 3, 7, 1}) addDate(3, day, 0);
    EXPECT_EQ(rows("ListView6"), (std::vector<std::string>{"1/Рабочая", "3/Рабочая", "7/Рабочая", "9/Рабочая"}));
    clearDialogs();
    // A fifth March date is refused, because group 4 keeps 4 dates a month.
    addDate(3, 20, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Счетчик имеет только по 4 особых дат в месяце!"});
    addDate(3, 7, 2);  // a date that is there only changes its program
    EXPECT_EQ(rows("ListView6")[2], "7/Воскресная");
    // An April date switches TabControl2 to April (index 3) and lists only that month.
    addDate(4, 2, 1);
    EXPECT_EQ(widget<QTabBar>("TabControl2")->currentIndex(), 3);
    EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"2/Субботняя"});
}

TEST_F(BurnletTest, MonthlyDatesDeleteOnTheirMonthOnly) {
    chooseGroup(3);
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    addDate(6, 1, 0);
    // A May date moves the tabs to May (index 4); the June date stays on its own tab.
    addDate(5, 10, 1);
    EXPECT_EQ(widget<QTabBar>("TabControl2")->currentIndex(), 4);
    addDate(5, 12, 2);
    EXPECT_EQ(rows("ListView6"), (std::vector<std::string>{"10/Субботняя", "12/Воскресная"}));
    selectRow("ListView6", 0);
    // Button36 deletes the selected row, and only from May.
    click("Button36");
    EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"12/Воскресная"});
    widget<QTabBar>("TabControl2")->setCurrentIndex(5);
    EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"1/Рабочая"});
    // Button43 empties the shown month, June, and leaves May's remaining date alone.
    click("Button43");
    EXPECT_TRUE(rows("ListView6").empty());
    widget<QTabBar>("TabControl2")->setCurrentIndex(4);
    EXPECT_EQ(rows("ListView6").size(), 1u);
}

TEST_F(BurnletTest, YearDatesAreOrderedAndStoredIn2000) {
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    EXPECT_FALSE(widget<QTabBar>("TabControl2")->isVisibleTo(host().form()));
    // Four day types, up to "Особая" at index 3.
    EXPECT_EQ(widget<QComboBox>("ComboBox25")->count(), 4);
    addDate(12, 31, 0);
    addDate(1, 7, 3);
    addDate(2, 29, 1);
    // One list for the year, ordered by month and then by day, with each date shown as day and
    // month abbreviation.
    EXPECT_EQ(rows("ListView6"), (std::vector<std::string>{"7 Янв/Воскресная", "29 Фев/Рабочая", "31 Дек/Особая"}));
    const std::string saved = savedTemplate();
    ASSERT_EQ(saved.size(), visual::kTemplateFileSize);
    double date = 0.0;
    std::memcpy(&date, saved.data() + visual::specialDateOffset(1, 0), sizeof date);
    // The first entry of month 1 holds 7 January stored with the year 2000. Since 2000 is a leap
    // year, 29 February fits as well.
    EXPECT_EQ(date, *visual::specialDate(1, 7, 2000));
    // The group change clears the dates.
    chooseGroup(2);
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    EXPECT_TRUE(rows("ListView6").empty());
}

// A day a month lacks is refused as typed, never stored as another day.
TEST_F(BurnletTest, ATypedDayTheMonthLacksIsRefused) {
    chooseGroup(3);
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    // 31 March is stored. The picker keeps its day when the tab moves to April (index 3), so it
    // shows 31.04.
    addDate(3, 31, 0);
    EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"31/Рабочая"});
    widget<QTabBar>("TabControl2")->setCurrentIndex(3);
    EXPECT_EQ(widget<QLineEdit>("DateTimePicker7")->text(), "31.04");
    clearDialogs();
    // The refusal repeats the text as typed and shows the expected form.
    click("Button35");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages()[0].text,
              "\"31.04\" не является датой. Введите день и месяц в виде ДД.ММ, например 25.12.");
    EXPECT_TRUE(rows("ListView6").empty());
    widget<QTabBar>("TabControl2")->setCurrentIndex(1);
    // 29 February is accepted in a monthly list.
    typeDate("29.02");
    click("Button35");
    EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"29/Рабочая"});
}

TEST_F(BurnletTest, YearListHolds32Dates) {
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    // k = 0..27 add 1..28 January and k = 28..31 add 1..4 February: 32 distinct dates.
    for (int k = 0; k < 32; ++k) addDate(1 + k / 28, 1 + k % 28, 1);
    EXPECT_EQ(rows("ListView6").size(), 32u);
    clearDialogs();
    // A 33rd date is refused with the year-list limit.
    addDate(12, 1, 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Счетчик имеет только 32 особых даты!"});
}

// A template with every byte set: head, reserved bytes and the points of a
// group-3 schedule, as another editor may have written it.
std::string soundTemplate() {
    visual::TarifTemplateFile image{};
    // Head bytes 0xC0, 0xC1, … and nonzero reserved bytes show whether anything outside the points
    // is rewritten on a round trip.
    for (std::size_t i = 0; i < visual::kTemplateHeadSize; ++i) image.Head[i] = static_cast<uint8_t>(0xC0 + i);
    // April's Saturday gets 00:00/1 and 07:00/2. 1 September goes into September's list, a monthly
    // date that group 1 cannot edit.
    DaySchedule& day = visual::scheduleOf(image, 4, DayType::Saturday);
    day.Points[0] = {visual::timeOfMinute(0), 1, {1, 2, 3, 4, 5, 6, 7}};
    day.Points[1] = {visual::timeOfMinute(7 * 60), 2, {}};
    visual::datesOf(image, 9)[0] = {*visual::specialDate(9, 1), 3, {9, 9, 9, 9, 9, 9, 9}};
    return visual::imageBytes(image);
}

// What group 1 says of the September date of soundTemplate() when it opens it.
bool saysTheSeptemberDateIsKept(const std::vector<std::string>& texts) {
    // All three fragments must appear in the single message shown.
    return texts.size() == 1 && texts[0].find("1 Сен") != std::string::npos &&
           texts[0].find("остаются в шаблоне") != std::string::npos &&
           texts[0].find("изменить их здесь нельзя") != std::string::npos;
}

TEST_F(BurnletTest, TemplateFilesRoundTripByteForByte) {
    const std::string original = soundTemplate();
    writeFile(folder_ + "/in.tp", original);
    answerFileDialogsWith(folder_ + "/in.tp");
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    // Group 1 opens the file and names the September date it keeps but cannot edit.
    click("Button34");
    EXPECT_TRUE(saysTheSeptemberDateIsKept(shownTexts()));
    // Saving straight away gives back every byte, head and reserved bytes included.
    EXPECT_EQ(savedTemplate(), original);

    // A name without an extension gets ".tp".
    answerFileDialogsWith(folder_ + "/plain");
    click("WriteButton45");
    EXPECT_EQ(readFile(folder_ + "/plain.tp"), original);
}

// A template of a JX meter opened in a group that keeps one list of dates
// for the year: the user hears that its monthly dates stay in the template
// but cannot be edited here, and they are saved with it. Groups with
// monthly dates say nothing.
TEST_F(BurnletTest, MonthlyDatesOfAnOpenedTemplateAreKeptAndNamed) {
    visual::TarifTemplateFile image{};
    // Dates in the January, March and November lists.
    visual::datesOf(image, 1)[0] = {*visual::specialDate(1, 7), 1, {}};
    visual::datesOf(image, 3)[0] = {*visual::specialDate(3, 9), 2, {}};
    visual::datesOf(image, 11)[0] = {*visual::specialDate(11, 4), 3, {}};
    const std::string original = visual::imageBytes(image);
    writeFile(folder_ + "/jx.tp", original);
    for (int group : {1, 2, 3, 4}) {
        SCOPED_TRACE(group);
        chooseGroup(group);
        clearDialogs();
        answerFileDialogsWith(folder_ + "/jx.tp");
        ASSERT_EQ(host().open("Шаблоны"), kResultOk);
        click("Button34");
        const std::vector<std::string> texts = shownTexts();
        // Groups 3 and 4 edit monthly lists and keep all three dates, so they say nothing.
        if (group >= 3) {
            EXPECT_TRUE(texts.empty()) << texts.front();
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        // The message names the kept monthly dates together, joined by a comma.
        EXPECT_NE(texts[0].find("9 Мар, 4 Нояб"), std::string::npos) << texts[0];
        EXPECT_EQ(texts[0].find("7 Янв"), std::string::npos) << texts[0];  // the year's list shows it
        EXPECT_NE(texts[0].find("остаются в шаблоне"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("изменить их здесь нельзя"), std::string::npos) << texts[0];
        ASSERT_EQ(host().open("Особые даты"), kResultOk);
        EXPECT_EQ(rows("ListView6"), std::vector<std::string>{"7 Янв/Рабочая"});
        // Groups 1 and 2 save all three dates back unchanged.
        EXPECT_EQ(savedTemplate(), original);
    }
}

// The dialog names files in Windows-1251; the files themselves have UTF-8 names.
TEST_F(BurnletTest, TemplatesInFoldersWithCyrillicNamesOpenAndSave) {
    const std::string original = soundTemplate();
    const std::string folder = folder_ + "/Документы/";
    std::filesystem::create_directories(folder);
    writeFile(folder + "лето.tp", original);
    // The dialog's answer is given in Windows-1251, and the file must still be found under its
    // UTF-8 name.
    answerFileDialogsWith(platform::utf8ToCp1251Lossy(folder + "лето.tp"));
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    click("Button34");
    EXPECT_TRUE(saysTheSeptemberDateIsKept(shownTexts()));
    clearDialogs();

    answerFileDialogsWith(platform::utf8ToCp1251Lossy(folder + "зима"));
    click("WriteButton45");
    // The user is told where the template went.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Файл сохранен:\n" + folder + "зима.tp"});
    EXPECT_EQ(readFile(folder + "зима.tp"), original);
}

// The refusal names the file and says what is wrong with it.
TEST_F(BurnletTest, BadTemplateIsRefusedAndTheImageKept) {
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("10:00", "3");
    // The one-point template from before any bad file; each refused file must leave it unchanged.
    const std::string before = savedTemplate();
    std::string tariffNine = soundTemplate();
    // Sets the tariff byte of slot 0 in January's type-1 schedule to 9, which is no tariff number.
    tariffNine[visual::scheduleOffset(1, 1) + 8] = 9;
    const std::string tooShort = "\" слишком короткий для шаблона тарифной программы: шаблон занимает 18448 байт.";
    const std::string tooLong = "\" слишком длинный для шаблона тарифной программы: шаблон занимает 18448 байт.";
    // A file one byte short, an empty file, and a file with bytes past the image are refused for
    // their size; the 9 is refused for its value.
    const struct {
        std::string bytes;
        std::string file;
        std::string reason;
    } cases[] = {
        {soundTemplate().substr(0, 18'447), "/плохой.tp", tooShort},
        {std::string(), "/empty.tp", tooShort},
        {soundTemplate() + "trailing record bytes", "/long.tp", tooLong},
        {tariffNine, "/nine.tp",
         "\" не является шаблоном тарифной программы: в нем есть значения, которые не являются временем, "
         "датой или номером тарифа."},
    };
    for (const auto& c : cases) {
        writeFile(folder_ + c.file, c.bytes);
        clearDialogs();
        answerFileDialogsWith(platform::utf8ToCp1251Lossy(folder_ + c.file));  // as the dialog names it
        click("Button34");
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
        // The message shows the path in UTF-8, even though the dialog gave it in Windows-1251.
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Файл \"" + folder_ + c.file + c.reason});
        EXPECT_EQ(savedTemplate(), before);
    }
    // What the system says about a file that cannot be read, with the reason.
    const struct {
        // A missing path, and /dev/zero, a character device that is no regular file.
        std::string file;
        std::string reason;
    } unreadable[] = {
        {folder_ + "/missing.tp", "файл или папка не найдены. Проверьте путь к файлу."},
        {"/dev/zero", "это не обычный файл (устройство, канал или сокет). Выберите обычный файл."},
    };
    for (const auto& c : unreadable) {
        clearDialogs();
        answerFileDialogsWith(c.file);
        click("Button34");
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Не удается прочитать файл " + c.file + ": " + c.reason});
        EXPECT_EQ(savedTemplate(), before);
    }
}

TEST_F(BurnletTest, UnsavedEditsAreNotDroppedWithoutAsking) {
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("10:00", "3");
    clearDialogs();
    // Answering No to the unsaved-edits question cancels the change: group 1 stays checked and the
    // point stays.
    chooseGroup(3, VarkellAnswerNo);
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(widget<QWidget>("RadioGroup1")->findChildren<QAbstractButton*>()[0]->isChecked(), true);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    EXPECT_EQ(rows(), std::vector<std::string>{"10:00/3"});

    // Before the host unloads the editor, it offers to save the template. A
    // save that fails or is cancelled, or the question cancelled, keeps the
    // editor and its template; only "Нет" or a saved template lets it go.
    const auto disconnect = host().plugin().resolve(visual_api::kDisconnectVisualDll);
    // Yes with a folder that does not exist fails the save. Yes with an empty file answer cancels
    // the save dialog. Cancel answers the question itself.
    const struct {
        int32_t answer;
        std::string file;
    } kept[] = {
        {VarkellAnswerYes, folder_ + "/no-such-folder/kept.tp"},
        {VarkellAnswerYes, ""},
        {VarkellAnswerCancel, folder_ + "/kept.tp"},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(c.file);
        clearDialogs();
        answerQuestionsWith(c.answer);
        answerFileDialogsWith(c.file);
        // The plug-in asks to stay loaded, so the form and its edits remain.
        EXPECT_EQ(disconnect(), visual_api::kKeepPluginLoaded);
        EXPECT_EQ(shownMessages().front().text, "Шаблон тарифной программы изменен. Записать его в файл?");
        EXPECT_NE(host().form(), nullptr);
        // kept.tp never appears, since no case here manages to write it.
        EXPECT_FALSE(std::filesystem::exists(folder_ + "/kept.tp"));
        ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
        EXPECT_EQ(rows(), std::vector<std::string>{"10:00/3"});
    }
    clearDialogs();
    answerQuestionsWith(VarkellAnswerNo);
    // No lets the editor go without saving, and the edits stay unsaved, so the next disconnect
    // asks again.
    EXPECT_EQ(disconnect(), kResultOk);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/kept.tp"));

    clearDialogs();
    answerQuestionsWith(VarkellAnswerYes);
    answerFileDialogsWith(folder_ + "/kept.tp");
    EXPECT_EQ(disconnect(), kResultOk);
    // Yes with a writable path saves a full image and lets the editor go.
    EXPECT_EQ(readFile(folder_ + "/kept.tp").size(), visual::kTemplateFileSize);
    // Saved: nothing more to ask.
    clearDialogs();
    // Nothing is left unsaved, so this disconnect asks no question.
    EXPECT_EQ(disconnect(), kResultOk);
    EXPECT_TRUE(shownMessages().empty());
}

}  // namespace
}  // namespace varkell::tariff_editor
