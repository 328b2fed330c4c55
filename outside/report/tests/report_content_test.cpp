// The report library's reading of a block and what each kind of report shows.

#include <gtest/gtest.h>

#include <cstring>

#include "outside/report/report_content.h"
#include "outside/report/report_input.h"
#include "outside/report/tests/report_blocks.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::report {
namespace {

using testing::BlockWithCells;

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
        BlockWithCells block(ReportKind::EnergyProfile, ReportTarget::Print, c.rows > 0 && !c.nullCells ? c.rows : 0, 0);
        block.block->ReportKind = c.kind;
        block.block->OutputTarget = static_cast<uint8_t>(c.target);
        block.block->RowCount = c.rows;
        block.block->ColumnCount = c.columns;
        if (c.nullCells) block.block->Cells = nullptr;
        std::string refusal;
        EXPECT_EQ(readReportBlock(block.block.get(), &refusal), nullptr) << c.what;
        EXPECT_FALSE(refusal.empty()) << c.what;
    }
    std::string refusal;
    EXPECT_EQ(readReportBlock(nullptr, &refusal), nullptr);
}

TEST(ReportBlock, SettingsReportsNeedNoCells) {
    // VisualJX6 sends no rows; VisualJX4 sends its journal's row count with
    // empty cells; the NR plug-in sends none and no table.
    BlockWithCells jx6(ReportKind::Settings, ReportTarget::Print, 0, 0);
    EXPECT_NE(readReportBlock(jx6.block.get(), nullptr), nullptr);
    BlockWithCells jx4(ReportKind::SettingsJx4, ReportTarget::Excel, 12, 4);
    const auto input = readReportBlock(jx4.block.get(), nullptr);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->rows.size(), 12u);
}

TEST(ReportBlock, CopiesTextsCutToTheirFields) {
    BlockWithCells block(ReportKind::MeterJournal, ReportTarget::Word, 1, 3);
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
    EXPECT_EQ(input->rows[0][2], "");
}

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
    EXPECT_EQ(headersOf(ReportKind::PowerMaxima, 4), (H{"Дата", "Время", "Тариф", "Мощность, кВт"}));
    EXPECT_EQ(headersOf(ReportKind::EventJournal, 3), (H{"Дата", "Время", "Событие"}));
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
            EXPECT_EQ(table.holdsValues(column), c.values[column]) << static_cast<int>(c.kind) << " column " << column;
        }
    }
    BlockWithCells settings(ReportKind::Settings, ReportTarget::Excel, 0, 0);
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
    BlockWithCells block(ReportKind::Settings, ReportTarget::Print, 0, 0);
    block.block->MeterFamily = 2;
    block.block->ConfigCopy[0] = 3;
    block.block->ConfigCopy[6] = 2;
    block.block->TariffEnergy[0] = 12.5;
    block.block->TariffEnergy[2] = 0.25;
    block.block->KT = 40;
    block.block->TariffImage.Days[0][1].Points[0] = {0.0, 1, {}};
    block.block->TariffImage.Days[0][1].Points[1] = {7.0 / 24.0, 2, {}};
    block.block->TariffImage.Dates[0][0] = {36'526.0 + 6.0, 3, {}};
    auto input = readReportBlock(block.block.get(), nullptr);
    const ReportContent content = buildContent(std::move(*input));
    ASSERT_EQ(content.tables.size(), 4u);
    EXPECT_EQ(content.tables[1].rows,
              (std::vector<std::vector<std::string>>{{"Т1", "12.500"}, {"Т2", "0.000"}, {"Т3", "0.250"}}));
    EXPECT_EQ(content.tables[2].rows,
              (std::vector<std::vector<std::string>>{{"Январь", "Рабочие дни", "00:00 Т1; 07:00 Т2"}}));
    EXPECT_EQ(content.tables[3].rows, (std::vector<std::vector<std::string>>{{"07.01", "Воскресные дни"}}));
    bool hasKt = false;
    for (const auto& fact : content.facts) hasKt |= fact == std::pair<std::string, std::string>{"Коэффициент трансформации", "40"};
    EXPECT_TRUE(hasKt);
}

TEST(ReportContent, Jx4SettingsReportListsTheMeterJournalItCarries) {
    visual::testing::application();
    BlockWithCells block(ReportKind::SettingsJx4, ReportTarget::Print, 3, 4);
    block.block->MeterFamily = 4;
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
    EXPECT_EQ(content.tables[4].rows, (std::vector<std::vector<std::string>>{
                                          {"07.11", "08:05", "Вскрытие крышки"}, {"06.11", "22:58", "Включение питания"}}));
    // Without journal rows there is no journal table.
    BlockWithCells empty(ReportKind::SettingsJx4, ReportTarget::Print, 12, 4);
    auto emptyInput = readReportBlock(empty.block.get(), nullptr);
    EXPECT_EQ(buildContent(std::move(*emptyInput)).tables.size(), 4u);
}

TEST(ReportContent, TariffCountIsBoundedAndJxSendsTheCode) {
    const auto energyRows = [](uint8_t family, uint8_t byte0, ReportKind kind) {
        BlockWithCells block(kind, ReportTarget::Print, 0, 0);
        block.block->MeterFamily = family;
        block.block->ConfigCopy[0] = byte0;
        auto input = readReportBlock(block.block.get(), nullptr);
        return buildContent(std::move(*input)).tables.at(1).rows.size();
    };
    visual::testing::application();
    EXPECT_EQ(energyRows(1, 4, ReportKind::Settings), 4u);
    EXPECT_EQ(energyRows(1, 200, ReportKind::Settings), 8u);
    EXPECT_EQ(energyRows(1, 0, ReportKind::Settings), 1u);
    EXPECT_EQ(energyRows(kFamilyJx6, 2, ReportKind::Settings), 3u);
    EXPECT_EQ(energyRows(kFamilyJx4, 3, ReportKind::SettingsJx4), 4u);
}

}  // namespace
}  // namespace varkell::report
