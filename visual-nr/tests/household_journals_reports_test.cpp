// End to end on the journal pages and the reports: the household meter's
// journals listed one by one, merged and grouped; the program's own journal;
// the settings report and a list report written by the real report library
// as OpenDocument text and Excel workbook, read back for the meter's values.

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "outside/report/tests/zip_reader.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/qt_own_leaks.h"
#include "visual-nr/tests/household_session.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {
namespace {

using namespace std::chrono;

const std::string kRead = "Чтение произведено успешно!";

// The events the meter keeps in its journals 1..12 (a model-1 meter has no 13th).
std::size_t eventsOf(const sim::Nr210State& state) {
    std::size_t count = 0;
    for (std::size_t j = 0; j < 12; ++j) {
        count += static_cast<std::size_t>(std::count_if(state.journals[j].begin(), state.journals[j].end(),
                                                        [](const auto& record) { return record[7] != 0; }));
    }
    return count;
}

// "dd.MM.yyyy|hh:mm:ss|..." as yyyyMMddhhmmss.
std::string sortKey(const std::string& row) {
    return row.substr(6, 4) + row.substr(3, 2) + row.substr(0, 2) + row.substr(11, 2) + row.substr(14, 2) +
           row.substr(17, 2);
}

bool contains(const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

class HouseholdJournals : public HouseholdSession {};

TEST_F(HouseholdJournals, OneJournalAllMergedAndAllGroupedAreTheMetersEvents) {
    ASSERT_NO_FATAL_FAILURE(connect());
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Журнал счетчика"));

    // "Несанкционированный доступ": three wrong passwords and the lock.
    control<QTabWidget>("PageControl2")->setCurrentIndex(0);
    control<visual::RadioGroup>("RadioGroup7")->buttons()->button(1)->click();
    ASSERT_TRUE(click("Button55"));
    EXPECT_EQ(rows("ListView5"), (std::vector<std::string>{
                                     "26.02.2026|09:14:05|Неверный ввод пароля",
                                     "26.02.2026|09:14:40|Неверный ввод пароля",
                                     "26.02.2026|09:15:02|Неверный ввод пароля",
                                     "26.02.2026|09:15:02|Блокировка интерфейса, пароль введен неверно более 3 раз",
                                 }));

    // All journals in time order.
    ASSERT_TRUE(click("Button70"));
    const std::vector<std::string> merged = rows("ListView5");
    EXPECT_EQ(merged.size(), eventsOf(state));
    EXPECT_TRUE(std::is_sorted(merged.begin(), merged.end(),
                               [](const std::string& a, const std::string& b) { return sortKey(a) < sortKey(b); }));
    EXPECT_TRUE(contains(merged, "09.03.2026|18:30:12|Отключение нагрузки по интерфейсу (пароль 2)"));
    EXPECT_TRUE(contains(merged, "09.03.2026|19:05:40|Включение нагрузки по интерфейсу (пароль 2)"));
    EXPECT_TRUE(contains(merged, "15.03.2026|13:04:12|Отключение счетчика"));
    EXPECT_TRUE(contains(merged, "15.03.2026|14:27:40|Включение счетчика"));
    EXPECT_TRUE(contains(merged, "15.03.2026|20:12:00|Превышение лимита по энергии по тарифу 1"));
    EXPECT_TRUE(contains(merged, "04.03.2026|00:00:05|Самодиагностика прошла успешно"));
    EXPECT_NE(merged.front().find("Коррекция даты/времени (пароль 1)"), std::string::npos);

    // All journals grouped, each under its heading, the empty one too.
    ASSERT_TRUE(click("Button84"));
    const std::vector<std::string> grouped = rows("ListView5");
    std::vector<std::string> headings;
    for (const std::string& row : grouped) {
        if (row.rfind("||", 0) == 0) headings.push_back(row.substr(2));
    }
    EXPECT_EQ(headings, (std::vector<std::string>{
                            "-* Самодиагностика *-", "-* Несанкционированный доступ *-", "-* Обнуление данных *-",
                            "-* Переход на зимнее/летнее время *-", "-* Команды управления нагрузкой *-",
                            "-* Превышения лимитов *-", "-* Изменение конфигурации счетчика *-",
                            "-* Изменение данных *-", "-* Коррекция времени *-", "-* Синхронизация времени *-",
                            "-* Откючение или включение питания *-", "-* Перезагрузка счетчика при аварии *-"}));
    EXPECT_EQ(grouped.size(), eventsOf(state) + headings.size());
    EXPECT_EQ(grouped.back().substr(10), "|04:13:27|Перезагрузка счетчика (WDT)");
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, kRead));

    // The program's journal lists the reads.
    ASSERT_TRUE(open("Журнал событий"));
    const std::vector<std::string> program = rows("ListView10");
    const auto reads = std::count_if(program.begin(), program.end(), [](const std::string& row) {
        return row.find("|Произведено чтение: \"Журнал счетчика\"") != std::string::npos;
    });
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(errors().empty());
}

// The report library writes into a folder of the test.
class HouseholdReports : public HouseholdSession {
protected:
    void SetUp() override {
        ASSERT_TRUE(out_.isValid());
        setenv("VARKELL_REPORT_OUT", out_.path().toUtf8().constData(), 1);
        ASSERT_NO_FATAL_FAILURE(connect());
        ASSERT_FALSE(line().folder.copy(std::string(VARKELL_STAGE) + "/Reports/Report.so", "Reports", "Report.so").empty());
    }
    void TearDown() override { unsetenv("VARKELL_REPORT_OUT"); }

    std::string member(const char* file, const char* name) {
        const std::optional<std::string> text =
            report::testing::readZipMember(QDir(out_.path()).filePath(QString::fromLatin1(file)).toStdString(), name);
        EXPECT_TRUE(text.has_value()) << file << " " << name;
        return text.value_or(std::string());
    }
    // Runs a report: Qt's OpenDocument and PDF writers keep blocks they never free.
    ::testing::AssertionResult report(const char* control) {
        [[maybe_unused]] const varkell::testing::QtOwnLeaks qtWriters;
        return click(control);
    }

    QTemporaryDir out_;
};

TEST_F(HouseholdReports, TheSettingsReportCarriesTheMetersNumbersAndRegisters) {
    const sim::Nr210State state = meter();
    ASSERT_TRUE(open("Отчет о настройках"));
    ASSERT_TRUE(report("Button110"));  // "Сформировать отчет"
    EXPECT_TRUE(QFile::exists(QDir(out_.path()).filePath(QStringLiteral("report.pdf"))));
    ASSERT_TRUE(report("Button112"));
    ASSERT_TRUE(report("Button109"));
    EXPECT_TRUE(errors().empty()) << errors().front();

    const std::string text = member("report.odt", "content.xml");
    const std::string sheet = member("report.xlsx", "xl/worksheets/sheet1.xml");
    for (const std::string& document : {text, sheet}) {
        EXPECT_NE(document.find("21004517"), std::string::npos);
        EXPECT_NE(document.find("7700123"), std::string::npos);
    }
    for (std::size_t t = 1; t <= 4; ++t) {
        const double energy = state.monthRegisters[t][0] / 100.0;
        EXPECT_NE(text.find(QString::number(energy, 'f', 3).toStdString()), std::string::npos) << t;
        EXPECT_NE(sheet.find("<v>" + shown(energy) + "</v>"), std::string::npos) << t;
    }
}

TEST_F(HouseholdReports, TheMonthMaximaListGoesIntoTheDocumentsAsShown) {
    ASSERT_TRUE(open("Максимумы за месяцы"));
    ASSERT_TRUE(click("Button61"));
    const std::vector<std::string> listed = rows("ListView8");
    ASSERT_EQ(listed.size(), 52u);
    ASSERT_TRUE(report("MSWord5"));
    ASSERT_TRUE(report("MSExcel5"));
    EXPECT_TRUE(errors().empty()) << errors().front();

    const std::string text = member("report.odt", "content.xml");
    const std::string sheet = member("report.xlsx", "xl/worksheets/sheet1.xml");
    for (const std::string& document : {text, sheet}) {
        EXPECT_NE(document.find("Максимумы получасовых мощностей за прошедшие 13 месяцев"), std::string::npos);
        EXPECT_NE(document.find("21004517"), std::string::npos);
    }
    // Each row's date, time and power; the workbook keeps powers as numbers.
    for (const std::string& row : listed) {
        const QStringList cells = QString::fromStdString(row).split(QLatin1Char('|'));
        for (const QString& cell : {cells[0], cells[1], cells[3]}) {
            EXPECT_NE(text.find(cell.toStdString()), std::string::npos) << row;
        }
        EXPECT_NE(sheet.find(cells[0].toStdString()), std::string::npos) << row;
        EXPECT_NE(sheet.find("<v>" + cells[3].toStdString() + "</v>"), std::string::npos) << row;
    }
}

}  // namespace
}  // namespace varkell::nr_visual::testing
