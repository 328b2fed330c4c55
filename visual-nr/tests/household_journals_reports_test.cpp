// End to end on the journal pages and the reports: the household meter's
// journals listed one by one, merged and grouped; the program's own journal;
// the settings report and a list report written by the real report library
// as OpenDocument text and Excel workbook, read back for the meter's values.

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "outside/report/tests/zip_reader.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"
#include "visual-common/values/qt_date_time.h"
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
        EXPECT_NE(text.find(">" + shown(energy) + "<"), std::string::npos) << t;  // as the pages write it
        EXPECT_NE(sheet.find("<v>" + shown(energy) + "</v>"), std::string::npos) << t;
    }
}

// The program's locale, made the default as the program starts, for a test
// that compares texts with its separator.
class ProgramLocale {
public:
    ProgramLocale() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~ProgramLocale() { QLocale::setDefault(before_); }
    ProgramLocale(const ProgramLocale&) = delete;
    ProgramLocale& operator=(const ProgramLocale&) = delete;

private:
    const QLocale before_;
};

std::string pdfText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QBuffer buffer;
    buffer.setData(file.readAll());
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page) text += document.getAllText(page).text();
    return text.toStdString();
}

QDate listedDate(const std::string& row) {
    return QDate::fromString(QString::fromStdString(row.substr(0, row.find('|'))), QStringLiteral("dd.MM.yyyy"));
}

// The energies of the settings report read as the energy page shows the
// same registers: the program's separator, the meter's decimals; the
// workbook keeps them as numbers.
TEST_F(HouseholdReports, TheSettingsReportWritesEnergiesAsTheEnergyPageShowsThem) {
    const ProgramLocale russian;
    ASSERT_TRUE(open("Текущее значение энергии"));
    std::vector<std::string> shownEnergies;
    for (const auto& [button, label] : {std::pair{"Button4", "Label2"}, std::pair{"Button8", "Label7"},
                                        std::pair{"Button9", "Label15"}, std::pair{"Button10", "Label16"}}) {
        ASSERT_TRUE(click(button));
        shownEnergies.push_back(control<QLabel>(label)->text().toStdString());
    }
    ASSERT_TRUE(std::any_of(shownEnergies.begin(), shownEnergies.end(),
                            [](const std::string& energy) { return energy.find(',') != std::string::npos; }))
        << "no register with decimals to compare";

    ASSERT_TRUE(open("Отчет о настройках"));
    ASSERT_TRUE(report("Button110"));
    ASSERT_TRUE(report("Button112"));
    ASSERT_TRUE(report("Button109"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::string paper = pdfText(QDir(out_.path()).filePath(QStringLiteral("report.pdf")));
    const std::string text = member("report.odt", "content.xml");
    const std::string sheet = member("report.xlsx", "xl/worksheets/sheet1.xml");
    for (const std::string& energy : shownEnergies) {
        EXPECT_NE(paper.find(energy), std::string::npos) << energy;
        EXPECT_NE(text.find(">" + energy + "<"), std::string::npos) << energy;
        // A number cell (no shared or inline string) holding the same value.
        std::string value = energy;
        std::replace(value.begin(), value.end(), ',', '.');
        EXPECT_NE(sheet.find("><v>" + value + "</v></c>"), std::string::npos) << energy;
    }
}

// The daily values are days: the report's period names the first and the
// last day listed, without a time of day.
TEST_F(HouseholdReports, TheDailyReportsPeriodIsTheDaysListed) {
    ASSERT_TRUE(open("Суточные значения энергии"));
    ASSERT_TRUE(click("Button42"));
    const std::vector<std::string> listed = rows("ListView7");
    ASSERT_EQ(listed.size(), 45u);
    const std::string period = "с " + listed.back().substr(0, 10) + " по " + listed.front().substr(0, 10);
    ASSERT_TRUE(report("MSWord3"));
    ASSERT_TRUE(report("MSExcel3"));
    ASSERT_TRUE(report("N3"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    for (const std::string& document : {member("report.odt", "content.xml"), member("report.xlsx", "xl/worksheets/sheet1.xml"),
                                        pdfText(QDir(out_.path()).filePath(QStringLiteral("report.pdf")))}) {
        EXPECT_NE(document.find(period), std::string::npos) << period;
        EXPECT_EQ(document.find("00:00:00"), std::string::npos);
    }
}

// A month's maxima fall on different days by tariff: the newest month's
// first tariff peaked early in February, its second late, so the list's
// first row is not its latest date. The period runs over every date listed.
TEST_F(HouseholdReports, TheMonthMaximaReportsPeriodSpansEveryDateListed) {
    simulator().update([](sim::Nr210State& state) {
        state.monthlyMaxima.at({1, 0}).day = 3;
        state.monthlyMaxima.at({1, 1}).day = 27;
    });
    ASSERT_TRUE(open("Максимумы за месяцы"));
    ASSERT_TRUE(click("Button61"));
    const std::vector<std::string> listed = rows("ListView8");
    ASSERT_FALSE(listed.empty());
    QDate earliest = listedDate(listed.front());
    QDate latest = earliest;
    for (const std::string& row : listed) {
        const QDate date = listedDate(row);
        ASSERT_TRUE(date.isValid()) << row;
        earliest = std::min(earliest, date);
        latest = std::max(latest, date);
    }
    ASSERT_NE(latest, listedDate(listed.front()));
    ASSERT_TRUE(report("MSWord5"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::string period = "с " + earliest.toString(QStringLiteral("dd.MM.yyyy")).toStdString() + " по " +
                               latest.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    EXPECT_NE(member("report.odt", "content.xml").find(period), std::string::npos) << period;
}

// The meter answers its special dates in the order they were written; read
// with the whole program they are in date order on the page, in a template
// saved then and in the settings report alike.
TEST_F(HouseholdReports, SpecialDatesReadWithTheWholeProgramAreInDateOrderEverywhere) {
    simulator().update([](sim::Nr210State& state) {
        state.specialDates = {};
        state.specialDates[0] = {0x29, 0x02, 0};
        state.specialDates[1] = {0x31, 0x12, 3};
        state.specialDates[2] = {0x08, 0x03, 0};
    });
    ASSERT_TRUE(open("Шаблоны"));
    ASSERT_TRUE(click("Button64"));
    const std::string saved = out_.filePath(QStringLiteral("read.tp")).toStdString();
    answerFileDialogsWith(saved);
    ASSERT_TRUE(click("Button120"));
    visual::TarifTemplateFile image{};
    ASSERT_EQ(visual::readTemplateFile(saved, image), visual::TemplateFault::None);
    std::vector<std::string> savedDates;
    for (const SpecialDateEntry& entry : visual::datesOf(image, 1)) {
        if (entry.Date == 0.0) break;
        savedDates.push_back(visual::toQDateTime(entry.Date).toString(QStringLiteral("dd.MM")).toStdString());
    }
    EXPECT_EQ(savedDates, (std::vector<std::string>{"29.02", "08.03", "31.12"}));

    ASSERT_TRUE(open("Особые даты"));
    EXPECT_EQ(rows("ListView6"), (std::vector<std::string>{"29 Фев|Особая", "8 Мар|Особая", "31 Дек|Воскресная"}));

    ASSERT_TRUE(open("Отчет о настройках"));
    ASSERT_TRUE(report("Button112"));
    EXPECT_TRUE(errors().empty()) << errors().front();
    const std::string text = member("report.odt", "content.xml");
    const std::size_t february = text.find(">29.02<");
    const std::size_t march = text.find(">08.03<");
    const std::size_t december = text.find(">31.12<");
    ASSERT_NE(february, std::string::npos);
    ASSERT_NE(march, std::string::npos);
    ASSERT_NE(december, std::string::npos);
    EXPECT_LT(february, march);
    EXPECT_LT(march, december);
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
