// The tariff-program and journal pages in process against the fake device
// library: the point and date editors, the meter reads and writes in their
// order, template files, and the meter and program journals.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/tests/hosted_plugin.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual {
namespace {

using Rows = std::vector<std::string>;

namespace fs = std::filesystem;

using testing::shownMessages;
// Only the message texts, for comparing whole lists of what was shown.
std::vector<std::string> texts() { return testing::shownTexts(); }

class TariffPages : public testing::HostedPlugin {
protected:
    void SetUp() override {
        // The base setup runs first, so fake_ is loaded before its tariff state is reset. Recorded
        // dialogs are cleared so each test sees only its own messages.
        HostedPlugin::SetUp();
        fake_.resolve(fake_meter::kResetTariff)();
        testing::clearDialogs();
    }

    // Selects by shown text and fails the test if the text is not offered, rather than silently
    // keeping the old choice.
    void choose(const char* combo, const QString& item) {
        auto* box = control<QComboBox>(combo);
        ASSERT_NE(box, nullptr) << combo;
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
    }
    // ComboBox19 holds the half-hour times, ComboBox20 the tariff numbers, and Button44 adds or
    // changes the point.
    void addPoint(const char* time, int tariff) {
        choose("ComboBox19", QString::fromLatin1(time));
        choose("ComboBox20", QString::number(tariff));
        click("Button44");
    }
    // The user selects the whole date field and types.
    void typeDate(const QString& keys) {
        auto* edit = control<QLineEdit>("DateTimePicker7");
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        // Typing over the selected text replaces the whole field, as a user would.
        QTest::keyClicks(edit, keys);
    }
    void addDate(const QString& keys) {
        typeDate(keys);
        click("Button35");
    }
    void selectRow(const char* list, int row) {
        auto* view = control<QTreeWidget>(list);
        view->setCurrentItem(view->topLevelItem(row));
    }
    // The fake writes its call log into the buffer and returns the number of bytes used, so the
    // string is cut to that length. Entries look like "S 1 0;", separated by semicolons.
    std::string tariffCalls() {
        std::string log(4096, '\0');
        const int32_t size = fake_.resolve(fake_meter::kTariffCalls)(log.data(), static_cast<int32_t>(log.size()));
        log.resize(static_cast<std::size_t>(size));
        return log;
    }
    // The plug-in's own tariff image, which the pages edit and the buttons read and write.
    visual::TarifTemplateFile& image() { return plugin_.store().Tariff; }
};

TEST_F(TariffPages, PointsAreAddedChangedRefusedAndDeletedAsTheListShowsThem) {
    connectMeter({2, 1, 8, 1});
    ASSERT_TRUE(open("Рабочие дни"));
    addPoint("00:00", 1);
    addPoint("07:00", 2);
    addPoint("22:00", 1);
    EXPECT_EQ(rows("ListView4"), (Rows{"1|00:00|1", "2|07:00|2", "3|22:00|1"}));
    // A time already listed with another tariff changes that point's tariff instead of adding a
    // row.
    addPoint("07:00", 3);  // changes the point's tariff
    // 22:00/3 would follow 07:00/3 with the same tariff, so the point is dropped and the list
    // shrinks to two.
    addPoint("22:00", 3);  // would repeat tariff 3: merged away
    EXPECT_EQ(rows("ListView4"), (Rows{"1|00:00|1", "2|07:00|3"}));
    EXPECT_TRUE(shownMessages().empty());
    // The same time with the same tariff is refused with a message.
    addPoint("07:00", 3);
    EXPECT_EQ(texts(), std::vector<std::string>{"Точка уже существует!"});

    // A full day refuses a new time and the list still shows the image.
    for (int h = 8; h <= 21; ++h) addPoint(visual::formatTimeOfDay(h * 60).c_str(), h % 2 + 1);
    ASSERT_EQ(rows("ListView4").size(), 16u);
    shownMessages().clear();
    addPoint("23:30", 3);
    EXPECT_EQ(texts(), std::vector<std::string>{"Счетчик имеет только 16 точек переключения тарифа!"});
    EXPECT_EQ(rows("ListView4").size(), 16u);
    // The image holds exactly the 16 listed points; the refused 23:30 never reached it.
    EXPECT_EQ(visual::listedPoints(image().Days[0][1], 16), 16u);

    // Deleting 07:00/3 leaves 00:00/1 followed by 08:00/1, so 08:00 merges away too and 16 becomes
    // 14.
    selectRow("ListView4", 1);  // 07:00/3, between 00:00/1 and 08:00/1
    click("Button48");
    EXPECT_EQ(rows("ListView4").size(), 14u);  // 08:00/1 merged into 00:00/1
    EXPECT_EQ(rows("ListView4").front(), "1|00:00|1");
    EXPECT_EQ(rows("ListView4")[1], "2|09:00|2");

    click("Button49");
    // Button49 copies the shown schedule into at least the last month, Days[11][1], byte for byte.
    EXPECT_EQ(std::memcmp(&image().Days[11][1], &image().Days[0][1], sizeof(DaySchedule)), 0);
    // Button50 empties the shown schedule, while month 11's copy keeps its 14 points.
    click("Button50");
    EXPECT_TRUE(rows("ListView4").empty());
    EXPECT_EQ(visual::listedPoints(image().Days[11][1], 16), 14u);
}

TEST_F(TariffPages, SpecialDatesAreAddedChangedAndRefusedPastThe32nd) {
    connectMeter({2, 1, 8, 1});
    ASSERT_TRUE(open("Особые даты"));
    auto* picker = control<QLineEdit>("DateTimePicker7");
    // The date editor starts at 01.01.
    EXPECT_EQ(picker->text(), "01.01");
    choose("ComboBox25", QStringLiteral("Субботний день"));
    addDate("28.02");
    addDate("07.01");
    EXPECT_EQ(rows("ListView6"), (Rows{"7 Янв|Субботняя", "28 Фев|Субботняя"}));
    choose("ComboBox25", QStringLiteral("Особый день"));
    // The editor still holds 07.01, so adding again changes that date's type rather than adding a
    // row.
    click("Button35");
    EXPECT_EQ(rows("ListView6").front(), "7 Янв|Особая");

    selectRow("ListView6", 1);
    // Clicking a row loads its date and type back into the editors.
    control<QTreeWidget>("ListView6")->itemClicked(control<QTreeWidget>("ListView6")->currentItem(), 0);
    EXPECT_EQ(picker->text(), "28.02");
    // The Saturday type of 28.02 sits at index 2 of ComboBox25.
    EXPECT_EQ(control<QComboBox>("ComboBox25")->currentIndex(), 2);
    click("Button36");
    EXPECT_EQ(rows("ListView6"), Rows{"7 Янв|Особая"});

    // 31 March dates plus 7 Jan fill the 32 slots with no message.
    for (int d = 1; d <= 31; ++d) addDate(QStringLiteral("%1.03").arg(d, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(rows("ListView6").size(), 32u);
    EXPECT_TRUE(shownMessages().empty());
    addDate("01.04");
    EXPECT_EQ(rows("ListView6").size(), 32u);
    EXPECT_EQ(texts(), std::vector<std::string>{"Счетчик имеет только 32 особых даты!"});
    // Button43 clears the whole list.
    click("Button43");
    EXPECT_TRUE(rows("ListView6").empty());
}

// What the user types is the date that goes into the program and to the
// meter, or it is refused and the program keeps what it had.
TEST_F(TariffPages, ATypedSpecialDateIsTakenAsTypedOrRefused) {
    connectMeter({2, 1, 8, 1});
    ASSERT_TRUE(open("Особые даты"));
    struct Case {
        const char* keys;
        const char* row;  // nullptr: refused
        int day;
        int month;
    };
    const Case cases[] = {
        {"31.12", "31 Дек|Особая", 31, 12}, {"25.12", "25 Дек|Особая", 25, 12}, {"15.06", "15 Июн|Особая", 15, 6},
        {"29.02", "29 Фев|Особая", 29, 2},  {"19.03", "19 Мар|Особая", 19, 3},  {"30.02", nullptr, 0, 0},
        {"32.12", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list, so an accepted date is always row 0 and slot
        // Dates[0][0].
        click("Button43");
        shownMessages().clear();
        // Only this case adds a Backspace before typing, so a field cleared that way must still
        // take the date.
        if (std::string(c.keys) == "19.03") {
            // Backspace first, as a user clears the field before typing.
            typeDate("");
            QTest::keyClick(control<QLineEdit>("DateTimePicker7"), Qt::Key_Backspace);
            QTest::keyClicks(control<QLineEdit>("DateTimePicker7"), QString::fromLatin1(c.keys));
            click("Button35");
        } else {
            addDate(QString::fromLatin1(c.keys));
        }
        // 30.02 and 32.12 are not dates: the list stays empty and one error names the typed text.
        if (c.row == nullptr) {
            EXPECT_TRUE(rows("ListView6").empty()) << c.keys;
            ASSERT_EQ(shownMessages().size(), 1u) << c.keys;
            EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
            EXPECT_EQ(shownMessages()[0].text, "\"" + std::string(c.keys) +
                                                   "\" не является датой. Введите день и месяц в виде ДД.ММ, "
                                                   "например 25.12.");
            continue;
        }
        EXPECT_TRUE(shownMessages().empty()) << c.keys;
        EXPECT_EQ(rows("ListView6"), Rows{c.row}) << c.keys;
        // 29.02 is accepted because specialDate builds the date in a leap year.
        EXPECT_EQ(image().Dates[0][0].Date, *visual::specialDate(c.month, c.day)) << c.keys;
    }
    // The year's list goes to the meter as it stands and comes back alike.
    addDate("29.02");
    click("WriteButton40");
    // The list goes as one SD call for block 1, followed by R.
    EXPECT_EQ(tariffCalls(), "SD 1;R;");
    click("Button43");
    // After clearing, Button105 reads the list back from the fake meter, restoring the single
    // date.
    click("Button105");
    EXPECT_EQ(rows("ListView6"), Rows{"29 Фев|Особая"});
}

TEST_F(TariffPages, TheWholeProgramTravelsInItsOrderAndComesBackEqual) {
    connectMeter({2, 1, 8, 1});
    DaySchedule& special = image().Days[0][0];
    // Adds a point to the special schedule, Sunday points for every month and one special date, so
    // every part of the image carries data.
    visual::addPoint(special, 0, 5, visual::kNrRules);
    for (int m = 1; m <= 12; ++m) {
        visual::addPoint(visual::scheduleOf(image(), m, DayType::Sunday), 7 * 60 + 30, static_cast<uint8_t>(m % 7 + 1),
                         visual::kNrRules);
    }
    visual::addSpecialDate(image(), 1, *visual::specialDate(5, 9), 0, visual::kNrRules);
    const visual::TarifTemplateFile written = image();

    ASSERT_TRUE(open("Шаблоны"));
    click("WriteButton46");
    // Expected log: "S 1 0;", then 36 calls with month varying fastest inside types 1 to 3, then
    // "SD 1;R;", 39 calls in all.
    std::string expected = "S 1 0;";
    for (int t = 1; t <= 3; ++t) {
        for (int m = 1; m <= 12; ++m) expected += "S " + std::to_string(m) + " " + std::to_string(t) + ";";
    }
    EXPECT_EQ(tariffCalls(), expected + "SD 1;R;");
    EXPECT_EQ(progress_, 100);
    // The fake answers the reload with 7 tariffs, and the plug-in stores that in its meter
    // configuration.
    EXPECT_EQ(plugin_.meter().Config.TariffCount, 7);  // the meter's answer to the reload
    EXPECT_EQ(texts(), std::vector<std::string>{"Запись произведена успешно!"});

    // Button41 empties the image before the read.
    click("Button41");
    EXPECT_EQ(visual::listedPoints(image().Days[0][0], 16), 0u);
    // Head[3] is set, and the fake meter is emptied, so the read can only leave the head at 0 if
    // it replaces the whole image.
    image().Head[3] = 0x77;
    fake_.resolve(fake_meter::kResetTariff)();  // empties the fake meter too
    // The meter's program again: written, then read back whole.
    visual::TarifTemplateFile copy = written;
    click("Button64");
    EXPECT_EQ(progress_, 100);
    EXPECT_EQ(image().Head[3], 0);  // the whole image is read afresh

    shownMessages().clear();
    // The program is written a second time from the saved copy, then the image is zeroed and read
    // back. It must equal the written image byte for byte.
    image() = copy;
    click("WriteButton46");
    std::memset(&image(), 0, sizeof(visual::TarifTemplateFile));
    click("Button64");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Запись произведена успешно!", "Чтение произведено успешно!"}));
    EXPECT_EQ(std::memcmp(&image(), &written, sizeof written), 0);
}

TEST_F(TariffPages, TheReportReadsTheMeterProgramIntoItsOwnImage) {
    connectMeter({2, 1, 8, 1});
    visual::addPoint(image().Days[0][1], 60, 2, visual::kNrRules);
    ASSERT_TRUE(open("Шаблоны"));
    click("WriteButton46");  // the meter holds 01:00/2
    // Changes the plug-in's image after the write, so the meter and the image now differ.
    visual::addPoint(image().Days[0][1], 120, 3, visual::kNrRules);  // an edit not written yet
    const visual::TarifTemplateFile edited = image();

    auto report = std::make_unique<visual::TarifTemplateFile>();
    // Reads into a separate image: the report sees only the meter's single point, and the
    // plug-in's edited image is left untouched.
    EXPECT_EQ(readTariffProgram(plugin_.tariffLink(), *report), kResultOk);
    EXPECT_EQ(visual::listedPoints(report->Days[0][1], 16), 1u);
    EXPECT_EQ(std::memcmp(&image(), &edited, sizeof edited), 0);
}

TEST_F(TariffPages, AFailedStepEndsTheReadKeepingWhatWasRead) {
    connectMeter({2, 1, 8, 1});
    visual::addPoint(image().Days[0][1], 60, 2, visual::kNrRules);
    ASSERT_TRUE(open("Шаблоны"));
    click("WriteButton46");
    // The write above logs 39 calls, as the test before shows, so call 42 is the third call of the
    // read that follows.
    fake_.resolve(fake_meter::kFailTariffCall)(39 + 3);  // the third read of the next pass
    shownMessages().clear();
    click("Button64");
    // The log ends with the two reads made before the failing call, so the pass stops at the
    // failure.
    EXPECT_EQ(tariffCalls().substr(tariffCalls().size() - 12), "L 1 1;L 2 1;");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
    // The point read before the failure stays in the image, and the progress never reaches 100.
    EXPECT_EQ(visual::listedPoints(image().Days[0][1], 16), 1u);  // read before the failure
    EXPECT_LT(progress_, 100);
}

TEST_F(TariffPages, TemplateFilesRoundTripAndABadFileKeepsTheProgram) {
    connectMeter({1, 1, 4, 1});
    visual::addPoint(image().Days[3][2], 8 * 60, 4, visual::kNrRules);
    // A byte in the head, so the round trip covers more than the schedules.
    image().Head[0] = 0x42;
    const visual::TarifTemplateFile edited = image();
    ASSERT_TRUE(open("Шаблоны"));

    // The answer has no extension; the file check below shows ".tp" is added.
    testing::answerFileDialogsWith(folder_.root() + "program");  // the dialog adds ".tp"
    click("Button120");
    ASSERT_TRUE(fs::exists(folder_.root() + "program.tp"));
    EXPECT_EQ(fs::file_size(folder_.root() + "program.tp"), visual::kTemplateFileSize);
    // The user is told where the template went.
    EXPECT_EQ(texts(), std::vector<std::string>{"Файл сохранен:\n" + folder_.root() + "program.tp"});
    shownMessages().clear();

    {
        // One byte short of a full template; the error text gives the full size, 18448 bytes.
        std::ofstream shortFile(folder_.root() + "short.tp", std::ios::binary);
        shortFile << std::string(visual::kTemplateFileSize - 1, '\0');
    }
    testing::answerFileDialogsWith(folder_.root() + "short.tp");
    click("Button34");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages()[0].text, "Файл \"" + folder_.root() + "short.tp\" слишком короткий для шаблона "
                                       "тарифной программы: шаблон занимает 18448 байт.");
    // The refused file leaves the image exactly as it was.
    EXPECT_EQ(std::memcmp(&image(), &edited, sizeof edited), 0);

    // Button39 clears only the dates, so Head[0] survives; Button38 then clears the day schedules.
    click("Button39");  // the dates only: days and head stay
    EXPECT_EQ(image().Head[0], 0x42);
    click("Button38");
    EXPECT_EQ(visual::listedPoints(image().Days[3][2], 16), 0u);
    EXPECT_EQ(texts().back(), "Очистка произведена успешно!");
    testing::answerFileDialogsWith(folder_.root() + "program.tp");
    // Opening the saved file brings back the edited image exactly.
    click("Button34");
    EXPECT_EQ(std::memcmp(&image(), &edited, sizeof edited), 0);
}

// The dialog names files in Windows-1251; the files themselves have UTF-8 names.
TEST_F(TariffPages, TemplatesInFoldersWithCyrillicNamesOpenAndSave) {
    connectMeter({1, 1, 4, 1});
    visual::addPoint(image().Days[3][2], 8 * 60, 4, visual::kNrRules);
    const visual::TarifTemplateFile edited = image();
    const std::string folder = folder_.root() + "Документы/";
    fs::create_directories(folder);
    ASSERT_TRUE(open("Шаблоны"));

    // The dialog answers in Windows-1251, while the file appears and is reported under its UTF-8
    // name.
    testing::answerFileDialogsWith(platform::utf8ToCp1251Lossy(folder + "зима"));
    click("Button120");
    EXPECT_EQ(texts(), std::vector<std::string>{"Файл сохранен:\n" + folder + "зима.tp"});
    ASSERT_TRUE(fs::exists(folder + "зима.tp"));
    shownMessages().clear();

    // The image is cleared before opening, so the comparison shows the file was really read.
    click("Button41");
    testing::answerFileDialogsWith(platform::utf8ToCp1251Lossy(folder + "зима.tp"));
    click("Button34");
    EXPECT_EQ(std::memcmp(&image(), &edited, sizeof edited), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Очистка произведена успешно!"}));
}

// A JX template keeps its dates month by month; the NR meter is sent only
// the year's list, so the user learns which dates it will not get.
TEST_F(TariffPages, AMonthlyTemplateNamesTheDatesTheMeterDoesNotTake) {
    connectMeter({2, 1, 8, 1});
    ASSERT_TRUE(open("Шаблоны"));
    visual::TarifTemplateFile monthly{};
    // Dates in months 2 and 3 are outside the year's list of month 1, which is what the meter
    // takes, so 29 Feb and 8 Mar are named in the warning.
    visual::datesOf(monthly, 1)[0] = {*visual::specialDate(1, 7), 1, {}};
    visual::datesOf(monthly, 2)[0] = {*visual::specialDate(2, 29), 2, {}};
    visual::datesOf(monthly, 3)[0] = {*visual::specialDate(3, 8), 3, {}};
    // Both dates sit in the month-1 list, so opening this file shows no warning.
    visual::TarifTemplateFile yearly{};
    visual::datesOf(yearly, 1)[0] = {*visual::specialDate(1, 7), 1, {}};
    visual::datesOf(yearly, 1)[1] = {*visual::specialDate(2, 29), 2, {}};
    struct Case {
        const char* file;
        const visual::TarifTemplateFile* image;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"monthly.tp", &monthly,
         {"Шаблон содержит особые даты, записанные по месяцам, как их хранят счетчики JX: 29 Фев, 8 Мар. "
          "Этот счетчик хранит особые даты года одним списком и этих дат не получит. Нужные даты добавьте "
          "на странице \"Особые даты\"."}},
        {"yearly.tp", &yearly, {}},
    };
    for (const Case& c : cases) {
        const std::string path = folder_.root() + c.file;
        std::ofstream(path, std::ios::binary) << visual::imageBytes(*c.image);
        shownMessages().clear();
        testing::answerFileDialogsWith(path);
        click("Button34");
        EXPECT_EQ(texts(), c.told) << c.file;
        if (!c.told.empty()) EXPECT_EQ(shownMessages()[0].caption, "Внимание!");
        // The file is opened as it is either way.
        EXPECT_EQ(std::memcmp(&image(), c.image, sizeof *c.image), 0) << c.file;
    }
}

// The entry is zeroed first and strncpy copies at most size - 1 bytes, so the last byte of Text
// stays zero.
JournalEntry line(DateTime time, const char* text) {
    JournalEntry entry{};
    entry.Time = time;
    std::strncpy(entry.Text, text, sizeof entry.Text - 1);
    return entry;
}

class JournalPages : public TariffPages {
protected:
    // The fake writes the journal numbers it was asked for, in order, and returns their count; 64
    // bounds the buffer.
    std::vector<uint8_t> journalCalls() {
        std::vector<uint8_t> numbers(64);
        const int32_t count = fake_.resolve(fake_meter::kJournalCalls)(numbers.data(), 64);
        numbers.resize(static_cast<std::size_t>(count));
        return numbers;
    }
    void setJournal(uint8_t number, const std::vector<JournalEntry>& lines) {
        // Loads a journal into the fake meter with kResultOk as the result its read will report.
        fake_.resolve(fake_meter::kSetJournal)(number, lines.data(), static_cast<int32_t>(lines.size()), kResultOk);
    }
};

TEST_F(JournalPages, AllJournalReadingsAskForTheJournalsOfTheMeter) {
    struct Case {
        uint8_t core, model;
        const char* button;
        std::vector<uint8_t> calls;
    };
    // Button70 reads in number order, while Button84 reads 11 first and 10 last. Core 1 model 1
    // skips 4, 5 and 13; core 2 model 4 skips 10 and 13.
    const std::vector<Case> cases = {
        {1, 1, "Button70", {1, 2, 3, 6, 7, 8, 9, 10, 11, 12}},
        {2, 3, "Button70", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {2, 4, "Button70", {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}},
        {2, 3, "Button84", {11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10}},
        {1, 1, "Button84", {11, 1, 2, 3, 6, 7, 8, 9, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " core " + std::to_string(c.core) + " model " + std::to_string(c.model));
        fake_.resolve(fake_meter::kResetTariff)();
        connectMeter({c.core, c.model, 4, 1});
        ASSERT_TRUE(open("Журнал счетчика"));
        click(c.button);
        EXPECT_EQ(journalCalls(), c.calls);
    }
}

TEST_F(JournalPages, MergedRowsKeepJournalOrderForEqualTimesAndGroupedRowsHaveHeaders) {
    connectMeter({2, 3, 4, 1});
    const DateTime morning = visual::fromQDateTime(QDateTime(QDate(2024, 3, 1), QTime(7, 5, 9)));
    // Journal 2 holds b1, a day later, and b0 at the same moment as a0 in journal 1.
    setJournal(2, {line(morning + 1, "b1"), line(morning, "b0")});
    setJournal(1, {line(morning, "a0")});
    std::vector<JournalEntry> full;
    // 51 entries of journal 12, all about ten days earlier, 0.01 day apart; only 50 of them are
    // listed.
    for (int i = 0; i < 51; ++i) full.push_back(line(morning - 10 + i / 100.0, "full"));
    setJournal(12, full);

    ASSERT_TRUE(open("Журнал счетчика"));
    click("Button70");
    Rows merged = rows("ListView5");
    // 50 from journal 12, one from journal 1 and two from journal 2 give 53. At equal times a0
    // comes before b0 because journal 1 precedes journal 2.
    ASSERT_EQ(merged.size(), 53u);
    EXPECT_EQ(merged[50], "01.03.2024|07:05:09|a0");
    EXPECT_EQ(merged[51], "01.03.2024|07:05:09|b0");
    EXPECT_EQ(merged[52], "02.03.2024|07:05:09|b1");
    EXPECT_TRUE(plugin_.form()->findChild<QWidget*>("MeterJournalPage") != nullptr);

    click("Button84");
    const Rows grouped = rows("ListView5");
    // The grouped view adds one header row for each of the 13 journals this model reads.
    ASSERT_EQ(grouped.size(), 13u + 53u);
    EXPECT_EQ(grouped[0], "||-* Самодиагностика *-");
    EXPECT_EQ(grouped[1], "||-* Несанкционированный доступ *-");
    EXPECT_EQ(grouped[2], "01.03.2024|07:05:09|a0");
    EXPECT_EQ(grouped.back(), "||-* Перезагрузка счетчика при аварии *-");

    // One journal: 51 lines list 50.
    control<QTabWidget>("PageControl2")->setCurrentIndex(2);
    EXPECT_TRUE(rows("ListView5").empty());
    control<visual::RadioGroup>("RadioGroup9")->setItemIndex(0);
    shownMessages().clear();
    click("Button55");
    EXPECT_EQ(rows("ListView5").size(), 50u);
    EXPECT_EQ(journalCalls().back(), 12);
    EXPECT_EQ(texts(), std::vector<std::string>{"Чтение произведено успешно!"});
}

TEST_F(JournalPages, TheEventJournalListsTheNewestHundred) {
    connectMeter({2, 1, 4, 1});
    // 101 events are added and only the newest 100 are listed. The newest, number 100, comes
    // first.
    for (int i = 0; i < 101; ++i) plugin_.addEventJournal(platform::utf8ToCp1251Lossy("событие " + std::to_string(i)));
    ASSERT_TRUE(open("Журнал событий"));
    const Rows events = rows("ListView10");
    ASSERT_EQ(events.size(), 100u);
    EXPECT_TRUE(events.front().ends_with("|событие 100")) << events.front();
}

}  // namespace
}  // namespace varkell::nr_visual
