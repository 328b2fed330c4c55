// The report library's reading of a block and what each kind of report shows.

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "outside/report/report_content.h"
#include "outside/report/report_input.h"
#include "outside/report/tests/report_blocks.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::report {
namespace {

using testing::BlockWithCells;

// One block that readReportBlock must refuse: raw kind and target numbers, the row and column
// counts, and whether Cells is null.
struct BadBlockCase {
    const char* what;
    int kind, target, rows, columns;
    bool nullCells;
};

TEST(ReportBlock, RefusesBlocksItCannotReadSafely) {
    const std::vector<BadBlockCase> cases = {
        {"null cells", 0, 0, 3, 4, true},
        {"300 columns", 0, 0, 1, 300, false},
        {"negative rows", 0, 0, -1, 4, false},
        {"negative columns", 0, 0, 1, -2, false},
        {"more rows than a profile holds", 0, 0, kMaxReportRows + 1, 4, true},
        {"unknown kind", 8, 0, 0, 0, false},
        {"negative kind", -1, 0, 0, 0, false},
        {"unknown target", 1, 3, 0, 0, false},
    };
    for (const BadBlockCase& c : cases) {
        // The buffer holds real rows only when the case has positive rows and wants cells; the bad
        // values are then written over the fields, so the block's counts do not match what was
        // allocated.
        BlockWithCells block(ReportKind::EnergyProfile, ReportTarget::Print, c.rows > 0 && !c.nullCells ? c.rows : 0, 0);
        block.block->ReportKind = c.kind;
        block.block->OutputTarget = static_cast<uint8_t>(c.target);
        block.block->RowCount = c.rows;
        block.block->ColumnCount = c.columns;
        // The too-many-rows case also sets null cells, so no huge buffer is allocated and the
        // count alone must not be what gets read.
        if (c.nullCells) block.block->Cells = nullptr;
        std::string refusal;
        EXPECT_EQ(readReportBlock(block.block.get(), &refusal), nullptr) << c.what;
        EXPECT_FALSE(refusal.empty()) << c.what;
    }
    std::string refusal;
    // A null block is refused as well; only the null result is checked here.
    EXPECT_EQ(readReportBlock(nullptr, &refusal), nullptr);
}

TEST(ReportBlock, SettingsReportsNeedNoCells) {
    // VisualJX6 sends no rows; VisualJX4 sends its journal's row count with
    // empty cells; the NR plug-in sends none and no table.
    BlockWithCells jx6(ReportKind::Settings, ReportTarget::Print, 0, 0);
    // A null refusal pointer is accepted when the block is readable.
    EXPECT_NE(readReportBlock(jx6.block.get(), nullptr), nullptr);
    BlockWithCells jx4(ReportKind::SettingsJx4, ReportTarget::Excel, 12, 4);
    const auto input = readReportBlock(jx4.block.get(), nullptr);
    ASSERT_NE(input, nullptr);
    // The JX4 block's empty cells still give one row each.
    EXPECT_EQ(input->rows.size(), 12u);
}

TEST(ReportBlock, CopiesTextsCutToTheirFields) {
    BlockWithCells block(ReportKind::MeterJournal, ReportTarget::Word, 1, 3);
    // The Cyrillic title goes through the block as Windows-1251 and must read back as the same
    // UTF-8.
    block.title("(Журнал программирования)");
    block.designation("NR 210  S6  145  AR1S");
    // A cell without its NUL ends at 255 characters, not in the next cell.
    std::memset(block.cells.data(), 'x', kReportCellSize);
    block.cell(0, 1, "12:30:00");
    platform::copyToField(block.block->FactoryNumber, kReportTextSize, "01234567");
    const auto input = readReportBlock(block.block.get(), nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->title, "(Журнал программирования)");
    EXPECT_EQ(input->designation, "NR 210  S6  145  AR1S");
    EXPECT_EQ(input->factoryNumber, "01234567");
    ASSERT_EQ(input->rows.size(), 1u);
    EXPECT_EQ(input->rows[0][0], std::string(255, 'x'));
    EXPECT_EQ(input->rows[0][1], "12:30:00");
    // The third cell was never written and stays zeroed, so it reads as empty.
    EXPECT_EQ(input->rows[0][2], "");
}

// Headers of the first table built from a one-row block of the given kind and width; the result of
// readReportBlock is used unchecked, so the kind must be one it accepts.
std::vector<std::string> headersOf(ReportKind kind, int columns) {
    BlockWithCells block(kind, ReportTarget::Print, 1, columns);
    auto input = readReportBlock(block.block.get(), nullptr);
    return buildContent(std::move(*input)).tables.at(0).headers;
}

TEST(ReportContent, ColumnHeadersFollowTheKind) {
    using H = std::vector<std::string>;
    EXPECT_EQ(headersOf(ReportKind::MonthEnergy, 2), (H{"Дата", "Энергия, кВт*ч"}));
    EXPECT_EQ(headersOf(ReportKind::DailyEnergy, 6),
              (H{"Дата", "Т1, кВт*ч", "Т2, кВт*ч", "Т3, кВт*ч", "Т4, кВт*ч", "Сумма, кВт*ч"}));
    EXPECT_EQ(headersOf(ReportKind::EnergyProfile, 4), (H{"Дата", "Время", "Энергия, кВт*ч", "Статус"}));
    // The JX6 maxima list: the month and its maximum.
    EXPECT_EQ(headersOf(ReportKind::PowerMaxima, 2), (H{"Дата", "Мощность, кВт"}));
    // PowerMaxima takes its headers from the column count: two columns give date and power, four
    // add time and tariff.
    EXPECT_EQ(headersOf(ReportKind::PowerMaxima, 4), (H{"Дата", "Время", "Тариф", "Мощность, кВт"}));
    EXPECT_EQ(headersOf(ReportKind::EventJournal, 3), (H{"Дата", "Время", "Событие"}));
    // A fourth MeterJournal column gets an empty header.
    EXPECT_EQ(headersOf(ReportKind::MeterJournal, 4), (H{"Дата", "Время", "Описание", ""}));
}

// Which columns hold values that a workbook may keep as numbers.
TEST(ReportContent, OnlyEnergiesPowersAndCountsAreValues) {
    struct Case {
        ReportKind kind;
        int columns;
        std::vector<bool> values;
    };
    const std::vector<Case> cases = {
        {ReportKind::MonthEnergy, 2, {false, true}},
        {ReportKind::DailyEnergy, 5, {false, true, true, true, true}},
        {ReportKind::EnergyProfile, 4, {false, false, true, false}},
        {ReportKind::PowerMaxima, 4, {false, false, false, true}},
        {ReportKind::PowerMaxima, 2, {false, true}},
        {ReportKind::MeterJournal, 3, {false, false, false}},
        {ReportKind::EventJournal, 3, {false, false, false}},
    };
    for (const Case& c : cases) {
        BlockWithCells block(c.kind, ReportTarget::Excel, 1, c.columns);
        auto input = readReportBlock(block.block.get(), nullptr);
        const ReportTable table = buildContent(std::move(*input)).tables.at(0);
        for (std::size_t column = 0; column < c.values.size(); ++column) {
            // The kind is printed as its number so a failing case can be told apart.
            EXPECT_EQ(table.holdsValues(column), c.values[column]) << static_cast<int>(c.kind) << " column " << column;
        }
    }
    BlockWithCells settings(ReportKind::Settings, ReportTarget::Excel, 0, 0);
    // A settings report of family 2 with no rows still builds its settings tables.
    settings.block->MeterFamily = 2;
    auto input = readReportBlock(settings.block.get(), nullptr);
    for (const ReportTable& table : buildContent(std::move(*input)).tables) {
        const bool valued = table.caption == "Конфигурация" || table.caption == "Энергия по тарифам";
        EXPECT_FALSE(table.holdsValues(0)) << table.caption;
        EXPECT_EQ(table.holdsValues(1), valued) << table.caption;  // never the special dates' "08.03"
    }
}

TEST(ReportContent, SettingsReportShowsTariffsProgramAndDates) {
    visual::testing::application();
    // Energies as the pages write them, in the program's locale.
    const QLocale before;
    // The energies below are expected with a decimal comma, so the default locale is Russian while
    // the content is built.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    BlockWithCells block(ReportKind::Settings, ReportTarget::Print, 0, 0);
    block.block->MeterFamily = 2;
    // With family 2 the first configuration byte gives three tariffs, so three energy rows follow;
    // TariffEnergy[1] is left zero and shows as "0".
    block.block->ConfigCopy[0] = 3;
    block.block->ConfigCopy[6] = 2;
    block.block->TariffEnergy[0] = 12.5;
    block.block->TariffEnergy[2] = 0.25;
    block.block->KT = 40;
    // Times of day are fractions of a day (7/24 gives 07:00); Days[0][1] is January's "Рабочие
    // дни" program.
    block.block->TariffImage.Days[0][1].Points[0] = {0.0, 1, {}};
    block.block->TariffImage.Days[0][1].Points[1] = {7.0 / 24.0, 2, {}};
    // The date entry's day number plus its day type 3 is expected back as the row "07.01",
    // "Воскресные дни".
    block.block->TariffImage.Dates[0][0] = {36'526.0 + 6.0, 3, {}};
    auto input = readReportBlock(block.block.get(), nullptr);
    const ReportContent content = buildContent(std::move(*input));
    // Restored before the assertions so that a failing ASSERT, which returns at once, cannot leave
    // the Russian locale in place for later tests.
    QLocale::setDefault(before);
    // Four settings tables: configuration, tariff energies, program, special dates.
    ASSERT_EQ(content.tables.size(), 4u);
    EXPECT_EQ(content.tables[1].rows,
              (std::vector<std::vector<std::string>>{{"Т1", "12,5"}, {"Т2", "0"}, {"Т3", "0,25"}}));
    EXPECT_EQ(content.tables[2].rows,
              (std::vector<std::vector<std::string>>{{"Январь", "Рабочие дни", "00:00 Т1; 07:00 Т2"}}));
    EXPECT_EQ(content.tables[3].rows, (std::vector<std::vector<std::string>>{{"07.01", "Воскресные дни"}}));
    bool hasKt = false;
    // The transformation ratio appears among the facts, not in a table.
    for (const auto& fact : content.facts) hasKt |= fact == std::pair<std::string, std::string>{"Коэффициент трансформации", "40"};
    EXPECT_TRUE(hasKt);
}

// A day's zones read from its first time of day in every family's report,
// whether the meter stores 00:00 first (NR) or last (JX6, JX4).
TEST(ReportContent, EachDayOfTheProgramStartsAtItsFirstTimeOfDay) {
    // Constructs the test Qt application before any content is built.
    visual::testing::application();
    struct Case {
        const char* family;
        ReportKind kind;
        uint8_t meterFamily;
        // Hours of day converted below into fractions of a day.
        std::vector<std::pair<double, uint8_t>> stored;  // hours, tariff
    };
    const Case cases[] = {
        {"NR, 00:00 first", ReportKind::Settings, 2, {{0.0, 1}, {7.0, 2}, {23.0, 1}}},
        {"JX6, 00:00 last", ReportKind::Settings, 3, {{7.0, 2}, {10.0, 3}, {23.0, 1}, {0.0, 1}}},
        {"JX4, 00:00 last", ReportKind::SettingsJx4, 4, {{7.0, 2}, {10.0, 3}, {23.0, 1}, {0.0, 1}}},
    };
    const std::string nr = "00:00 Т1; 07:00 Т2; 23:00 Т1";
    const std::string jx = "00:00 Т1; 07:00 Т2; 10:00 Т3; 23:00 Т1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        BlockWithCells block(c.kind, ReportTarget::Print, 0, 0);
        block.block->MeterFamily = c.meterFamily;
        block.block->ConfigCopy[0] = 3;
        for (std::size_t i = 0; i < c.stored.size(); ++i) {
            // Days[5][1] is June's "Рабочие дни", expected in the "Июнь" row.
            block.block->TariffImage.Days[5][1].Points[i] = {c.stored[i].first / 24.0, c.stored[i].second, {}};
        }
        auto input = readReportBlock(block.block.get(), nullptr);
        ASSERT_TRUE(input);
        const ReportContent content = buildContent(std::move(*input));
        const auto program = std::find_if(content.tables.begin(), content.tables.end(),
                                          [](const ReportTable& table) { return table.caption == "Тарифная программа"; });
        ASSERT_NE(program, content.tables.end());
        EXPECT_EQ(program->rows, (std::vector<std::vector<std::string>>{
                                     {"Июнь", "Рабочие дни", c.stored.size() == 3 ? nr : jx}}));
    }
}

TEST(ReportContent, Jx4SettingsReportListsTheMeterJournalItCarries) {
    visual::testing::application();
    BlockWithCells block(ReportKind::SettingsJx4, ReportTarget::Print, 3, 4);
    block.block->MeterFamily = 4;
    // Three rows are allocated but only two are filled; the empty third row is left out of the
    // journal.
    block.cell(0, 0, "07.11");
    block.cell(0, 1, "08:05");
    block.cell(0, 2, "Вскрытие крышки");
    block.cell(1, 0, "06.11");
    block.cell(1, 1, "22:58");
    block.cell(1, 2, "Включение питания");
    auto input = readReportBlock(block.block.get(), nullptr);
    const ReportContent content = buildContent(std::move(*input));
    ASSERT_EQ(content.tables.size(), 5u);
    EXPECT_EQ(content.tables[4].caption, "Журнал счетчика");
    // Only three of the four columns appear in each journal row.
    EXPECT_EQ(content.tables[4].rows, (std::vector<std::vector<std::string>>{
                                          {"07.11", "08:05", "Вскрытие крышки"}, {"06.11", "22:58", "Включение питания"}}));
    // Without journal rows there is no journal table.
    BlockWithCells empty(ReportKind::SettingsJx4, ReportTarget::Print, 12, 4);
    auto emptyInput = readReportBlock(empty.block.get(), nullptr);
    // Twelve empty rows give no journal, so only the four settings tables remain.
    EXPECT_EQ(buildContent(std::move(*emptyInput)).tables.size(), 4u);
}

TEST(ReportContent, TariffCountIsBoundedAndJxSendsTheCode) {
    // Number of rows in the second table (the tariff energies) for a settings block with the given
    // family and first configuration byte.
    const auto energyRows = [](uint8_t family, uint8_t byte0, ReportKind kind) {
        BlockWithCells block(kind, ReportTarget::Print, 0, 0);
        block.block->MeterFamily = family;
        block.block->ConfigCopy[0] = byte0;
        auto input = readReportBlock(block.block.get(), nullptr);
        return buildContent(std::move(*input)).tables.at(1).rows.size();
    };
    visual::testing::application();
    EXPECT_EQ(energyRows(1, 4, ReportKind::Settings), 4u);
    // For family 1 the byte is the count itself, kept between 1 and 8: 200 gives 8 rows and 0
    // gives 1.
    EXPECT_EQ(energyRows(1, 200, ReportKind::Settings), 8u);
    EXPECT_EQ(energyRows(1, 0, ReportKind::Settings), 1u);
    // The JX families send a code one below the count: 2 gives three rows for JX6, 3 gives four
    // for JX4.
    EXPECT_EQ(energyRows(kFamilyJx6, 2, ReportKind::Settings), 3u);
    EXPECT_EQ(energyRows(kFamilyJx4, 3, ReportKind::SettingsJx4), 4u);
}

// "(none)" marks an absent fact, so a failing comparison shows that it was missing rather than
// empty.
std::string factOf(const ReportContent& content, const std::string& caption) {
    for (const auto& [name, value] : content.facts) {
        if (name == caption) return value;
    }
    return "(none)";
}

// The meter address a report prints: a JX meter answers at the low byte of
// its address word; the bits above hold its divider or the subnet and flags.
TEST(ReportContent, PrintsTheAddressTheMeterAnswersAt) {
    struct Case {
        uint8_t family;
        uint32_t word;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {1, 145, "145"},
        {2, 65'534, "65534"},
        {kFamilyJx6, 257, "1"},        // divider 1, address 1
        {kFamilyJx6, 40 * 256 + 254, "254"},
        {kFamilyJx4, 65'537, "1"},     // "address only" written on the address-and-subnet page
        {kFamilyJx4, 5 + 3 * 256, "5"},  // address 5 in subnet 3
        {kFamilyJx4, 7, "7"},
    };
    for (const Case& c : cases) {
        // Each address is checked in an energy report and in a settings report, which must agree.
        for (const ReportKind kind : {ReportKind::MonthEnergy, ReportKind::Settings}) {
            BlockWithCells block(kind, ReportTarget::Print, 0, 0);
            block.block->MeterFamily = c.family;
            block.block->Address = c.word;
            auto input = readReportBlock(block.block.get(), nullptr);
            EXPECT_EQ(factOf(buildContent(std::move(*input)), "Адрес"), c.printed)
                << int{c.family} << " " << c.word;
        }
    }
}

// 2026-11-27 20:00:00 and 2025-11-22 19:30:00 as the pages store them.
constexpr DateTime kNewest = 46'353.0 + 20.0 / 24.0;
constexpr DateTime kOldest = 45'983.0 + 19.5 / 24.0;
// 2026-11-27 07:28:23 and 2026-11-28 00:00:18.
constexpr DateTime kPickedFrom = 46'353.0 + (7 * 3600 + 28 * 60 + 23) / 86'400.0;
// The seconds of both picked times must not show: 07:28:23 prints as 07:28 and 00:00:18 as 00:00.
constexpr DateTime kPickedTo = 46'354.0 + 18 / 86'400.0;

TEST(ReportContent, PeriodReadsFromOldestToNewest) {
    visual::testing::application();
    struct Case {
        const char* what;
        ReportKind kind;
        int columns;
        DateTime from, to;
        const char* period;
    };
    // Days, month ends and the days of maxima print as days.
    const std::vector<Case> cases = {
        {"13 months of maxima, newest row first", ReportKind::PowerMaxima, 4, kNewest, kOldest,
         "с 22.11.2025 по 27.11.2026"},
        {"JX6 maxima", ReportKind::PowerMaxima, 2, kNewest, kOldest, "с 22.11.2025 по 27.11.2026"},
        {"month energy, oldest first", ReportKind::MonthEnergy, 2, kOldest, kNewest, "с 22.11.2025 по 27.11.2026"},
        {"daily energy, newest row first", ReportKind::DailyEnergy, 5, 46'369.0, 46'325.0,
         "с 30.10.2026 по 13.12.2026"},
        // The profile's pickers show hours and minutes, and the read uses no more.
        {"profile period", ReportKind::EnergyProfile, 4, kPickedFrom, kPickedTo, "с 27.11.2026 07:28 по 28.11.2026 00:00"},
        {"one-day profile", ReportKind::EnergyProfile, 4, 46'353.0, 46'354.0, "с 27.11.2026 00:00 по 28.11.2026 00:00"},
    };
    for (const Case& c : cases) {
        BlockWithCells block(c.kind, ReportTarget::Print, 1, c.columns);
        block.block->PeriodFrom = c.from;
        block.block->PeriodTo = c.to;
        auto input = readReportBlock(block.block.get(), nullptr);
        EXPECT_EQ(factOf(buildContent(std::move(*input)), "Период"), c.period) << c.what;
    }
}

// The block's title is printed once: where it names what the heading names
// (and perhaps more), it stands in the heading's place.
TEST(ReportContent, TitleIsPrintedOnce) {
    struct Case {
        ReportKind kind;
        const char* title;
        const char* heading;
        const char* subtitle;
    };
    const std::vector<Case> cases = {
        {ReportKind::DailyEnergy, "Суточные значения энергии", "Суточные значения энергии", ""},
        {ReportKind::PowerMaxima, "Максимумы получасовых мощностей за прошедшие 13 месяцев",
         "Максимумы получасовых мощностей за прошедшие 13 месяцев", ""},
        {ReportKind::MonthEnergy, "Показание энергии по месяцам", "Энергия за месяц", "Показание энергии по месяцам"},
        {ReportKind::MeterJournal, "(Журнал программирования)", "Журнал счетчика", "(Журнал программирования)"},
        {ReportKind::EventJournal, "", "Журнал событий", ""},
    };
    for (const Case& c : cases) {
        BlockWithCells block(c.kind, ReportTarget::Print, 1, 3);
        block.title(c.title);
        auto input = readReportBlock(block.block.get(), nullptr);
        const ReportContent content = buildContent(std::move(*input));
        EXPECT_EQ(content.heading, c.heading) << c.title;
        EXPECT_EQ(content.subtitle, c.subtitle) << c.title;
    }
}

// Every settings report lists the switches its configuration page shows.
TEST(ReportContent, SettingsReportListsTheConfigurationSwitches) {
    visual::testing::application();
    for (const auto& [family, kind] : {std::pair{uint8_t{1}, ReportKind::Settings},
                                       std::pair{kFamilyJx6, ReportKind::Settings},
                                       std::pair{kFamilyJx4, ReportKind::SettingsJx4}}) {
        BlockWithCells block(kind, ReportTarget::Print, 0, 0);
        block.block->MeterFamily = family;
        // The other configuration bytes set here are expected back, in order, as "Да" for summer
        // time, "Нет" for external tariffs and "Да" for weekend tariffs.
        block.block->ConfigCopy[0] = family == 1 ? 4 : 3;  // four tariffs: the JX plug-ins send the code
        block.block->ConfigCopy[1] = 1;
        block.block->ConfigCopy[2] = 0;
        block.block->ConfigCopy[5] = 1;
        auto input = readReportBlock(block.block.get(), nullptr);
        const ReportTable configuration = buildContent(std::move(*input)).tables.at(0);
        ASSERT_EQ(configuration.caption, "Конфигурация");
        const std::vector<std::vector<std::string>> first(configuration.rows.begin(),
                                                          configuration.rows.begin() + std::min<std::size_t>(4, configuration.rows.size()));
        EXPECT_EQ(first, (std::vector<std::vector<std::string>>{{"Количество тарифов", "4"},
                                                                {"Автоматический переход на летнее время", "Да"},
                                                                {"Внешняя тарификация", "Нет"},
                                                                {"Тарификация выходных дней", "Да"}}))
            << int{family};
    }
}

}  // namespace
}  // namespace varkell::report
