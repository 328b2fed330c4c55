// Reports/Report.so as the plug-ins load it, in test mode: each target
// produces a file that reads back, and bad blocks are refused.

#include <gtest/gtest.h>

#include <QString>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/report/report_content.h"
#include "outside/report/report_input.h"
#include "outside/report/report_output.h"
#include "outside/report/tests/office_cells.h"
#include "outside/report/tests/report_blocks.h"
#include "outside/report/tests/zip_reader.h"
#include "outside/report/workbook_writer.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/user_dialogs.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/qt_own_leaks.h"

namespace {
// The dialogs of the reports saved through the user's dialogs: the name the
// save dialog chooses (Windows-1251), and the texts shown (UTF-8).
std::string chosenName;
// Each test clears this before it calls the library, so afterwards it holds only the messages of
// that call, in the order they were shown.
std::vector<std::string> shownTexts;
}  // namespace

// Exported with C linkage and default visibility, so a lookup of this name from the loaded library
// finds it. Message boxes are recorded and answered with their default answer. Any other request
// is taken as a file-name request and answered with chosenName, or cancelled.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // A null text is recorded as an empty string. Giving back the request's default answer lets
    // the library go on as if the user had accepted.
    if (request->kind == VarkellMessageBox) {
        shownTexts.push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
        return request->defaultAnswer;
    }
    // Cancels when no test has set a name, or when the name and its terminating zero would not
    // fit. For example, with a capacity of 10, a 10-byte name needs 11 bytes, so size >= capacity
    // cancels it.
    if (chosenName.empty() || chosenName.size() >= request->fileNameCapacity) return VarkellAnswerCancel;
    // Copies size + 1 bytes so the terminating zero goes along; the check above guarantees they
    // fit.
    std::memcpy(request->fileName, chosenName.c_str(), chosenName.size() + 1);
    return VarkellAnswerOk;
}

namespace varkell::report {
namespace {

// Stands in for the desktop's application for the files it is handed.
class DesktopOpener : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were handed over; an empty vector means nothing was opened.
    std::vector<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler calls this slot by the method name "open" given at
    // registration, so renaming it silently breaks the handler.
    void open(const QUrl& url) { opened.push_back(url); }
};

using testing::BlockWithCells;
using testing::CellTable;

// The rows of a sheet, column A first; cells the sheet does not hold are empty.
CellTable sheetGrid(const std::map<std::string, std::string>& cells, int columns) {
    // Every row has exactly `columns` entries. Empty rows between filled ones are kept, so row
    // indices match the sheet's rows.
    CellTable grid;
    for (int row = 0;; ++row) {
        std::vector<std::string> line;
        bool any = false;
        for (int column = 0; column < columns; ++column) {
            const auto cell = cells.find(testing::cellReference(row, column));
            line.push_back(cell == cells.end() ? std::string() : cell->second);
            // Marks whether the row held at least one cell of the sheet.
            any |= cell != cells.end();
        }
        // Rows stop at the first empty row past the cell count. For example, with 10 cells, rows 0
        // to 10 are always kept and an empty row 11 ends the grid.
        if (!any && row > static_cast<int>(cells.size())) break;
        grid.push_back(std::move(line));
    }
    return grid;
}

// The row where `first` stands in the leading cells of the grid, or -1.
int rowStarting(const CellTable& grid, const std::vector<std::string>& first) {
    for (std::size_t row = 0; row < grid.size(); ++row) {
        // std::equal reads first.size() entries of the row, so `first` must be no longer than the
        // column count given to sheetGrid.
        if (std::equal(first.begin(), first.end(), grid[row].begin())) return static_cast<int>(row);
    }
    return -1;
}

// A sheet keeps plain decimal numbers as numbers ("12.5000" reads back as
// 12.5); any other text ("08.03", "007") reads back exactly as shown.
bool sameCell(const std::string& shown, const std::string& written) {
    // The first argument is the cell read from the sheet and the second is the expected text, as
    // sheetHasTable calls it.
    if (shown == written) return true;
    // When sheetNumber rejects the expected text, only an exact match passes, so "08.03" must read
    // back as "08.03".
    if (!sheetNumber(written)) return false;
    bool ok = false, okWritten = false;
    const double a = QString::fromStdString(shown).toDouble(&ok);
    const double b = QString::fromStdString(written).toDouble(&okWritten);
    // Both texts must parse and compare equal as doubles. For example, the sheet's "12.5" and the
    // expected "12.5000" both give 12.5 and pass.
    return ok && okWritten && a == b;
}

// The table under its header row, cell by cell, `rows` rows below `header`.
::testing::AssertionResult sheetHasTable(const CellTable& grid, const std::vector<std::string>& headers,
                                          const CellTable& rows, int searchFrom = 0) {
    int header = -1;
    // Takes the first row at or after searchFrom whose leading cells equal the headers. Callers
    // pass searchFrom so that tables with the same headers are told apart.
    for (int row = searchFrom; row < static_cast<int>(grid.size()); ++row) {
        if (std::equal(headers.begin(), headers.end(), grid[static_cast<std::size_t>(row)].begin())) {
            header = row;
            break;
        }
    }
    if (header < 0) return ::testing::AssertionFailure() << "no header row " << headers.front();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Data rows must follow the header directly, with no gap row.
        const std::size_t at = static_cast<std::size_t>(header) + 1 + r;
        if (at >= grid.size()) return ::testing::AssertionFailure() << "row " << r << " missing";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (!sameCell(grid[at][c], rows[r][c])) {
                return ::testing::AssertionFailure() << "row " << r << " column " << c << ": \"" << grid[at][c]
                                                     << "\" instead of \"" << rows[r][c] << "\"";
            }
        }
        // Cells to the right of the expected ones must be empty, so a value split over two cells,
        // or an extra column, fails.
        for (std::size_t c = rows[r].size(); c < grid[at].size(); ++c) {
            if (!grid[at][c].empty()) return ::testing::AssertionFailure() << "row " << r << " has more cells";
        }
    }
    return ::testing::AssertionSuccess();
}

const std::vector<std::string> kProfileHeaders = {"Дата", "Время", "Энергия, кВт*ч", "Статус"};
// The same rows that profileBlock writes. Sheets compare them through sameCell, while the text
// document must hold them exactly.
const CellTable kProfileRows = {{"31.01.2024", "10:30", "12.5000", " "},
                                {"31.01.2024", "11:00", "0.2500", "v"},
                                {"31.01.2024", "11:30", "0.0000", "Нет данных"}};

// Loads Report.so from the stage folder for each test and resolves its setReport entry. With the
// test-folder variable set, tests read output named report.* in the temporary folder; tests that
// unset it go through the dialog hook instead.
class ReportLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        ASSERT_TRUE(folder_.isValid());
        // The last argument 1 overwrites a value left from an earlier test.
        setenv(kTestFolderVariable, folder_.path().toUtf8().constData(), 1);
        library_ = platform::DynamicLibrary::open(std::string(VARKELL_STAGE) + "/Reports/Report.so");
        ASSERT_TRUE(library_.has_value());
        setReport_ = library_->resolve(report_api::kSetReport);
        ASSERT_NE(setReport_, nullptr);
    }
    // Qt lives in the library too: it stays loaded.
    void TearDown() override {
        if (library_) library_->release();
        // Removed so the variable does not reach later tests that depend on its absence.
        unsetenv(kTestFolderVariable);
    }

    std::string output(const char* name) const { return folder_.filePath(QString::fromUtf8(name)).toStdString(); }

    static BlockWithCells profileBlock(ReportTarget target) {
        // The 3 and 4 match the three rows and four cells filled below.
        BlockWithCells block(ReportKind::EnergyProfile, target, 3, 4);
        block.designation("NR 210  S6  145  AR1S");
        block.block->MeterFamily = 2;
        // One day apart; the Word test expects them shown as "с 31.01.2024 00:00 по 01.02.2024
        // 00:00".
        block.block->PeriodFrom = 45'322.0;
        block.block->PeriodTo = 45'323.0;
        block.row(0, {"31.01.2024", "10:30", "12.5000", " "});
        block.row(1, {"31.01.2024", "11:00", "0.2500", "v"});
        block.row(2, {"31.01.2024", "11:30", "0.0000", "Нет данных"});
        return block;
    }

    QTemporaryDir folder_;
    std::optional<platform::DynamicLibrary> library_;
    report_api::SetReport* setReport_ = nullptr;
};

// First searches the raw sheet XML for the texts, then checks the layout cell by cell through the
// grid.
TEST_F(ReportLibrary, ExcelTargetWritesAWorkbookThatReadsBack) {
    BlockWithCells block = profileBlock(ReportTarget::Excel);
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    const std::optional<std::string> sheet = testing::readZipMember(output("report.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_NE(sheet->find("Графики энергии"), std::string::npos);
    EXPECT_NE(sheet->find("Статус"), std::string::npos);
    EXPECT_NE(sheet->find("NR 210  S6  145  AR1S"), std::string::npos);
    EXPECT_NE(sheet->find("Нет данных"), std::string::npos);
    EXPECT_NE(sheet->find("31.01.2024"), std::string::npos);
    // Energies become numbers the sheet can add up.
    EXPECT_NE(sheet->find("<v>12.5</v>"), std::string::npos);
    EXPECT_NE(sheet->find("<v>0.25</v>"), std::string::npos);
    // Each value in its own cell, under its column's header.
    const CellTable grid = sheetGrid(testing::worksheetCells(*sheet), 6);
    EXPECT_EQ(grid.at(0).at(0), "Графики энергии");
    EXPECT_GE(rowStarting(grid, {"Счетчик", "NR 210  S6  145  AR1S"}), 0);
    EXPECT_TRUE(sheetHasTable(grid, kProfileHeaders, kProfileRows));
}

TEST_F(ReportLibrary, WordTargetWritesAnOpenDocumentText) {
    BlockWithCells block = profileBlock(ReportTarget::Word);
    {
        const varkell::testing::QtOwnLeaks odfWriter;
        ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    }
    const std::optional<std::string> mime = testing::readZipMember(output("report.odt"), "mimetype");
    ASSERT_TRUE(mime.has_value());
    // The mimetype member must hold exactly the OpenDocument text media type.
    EXPECT_EQ(*mime, "application/vnd.oasis.opendocument.text");
    const std::optional<std::string> text = testing::readZipMember(output("report.odt"), "content.xml");
    ASSERT_TRUE(text.has_value());
    for (const char* expected : {"Графики энергии", "Энергия, кВт*ч", "12.5000", "Нет данных", "с 31.01.2024 00:00 по 01.02.2024 00:00"}) {
        EXPECT_NE(text->find(expected), std::string::npos) << expected;
    }
    // Each value in its own cell, under its column's header; a reader shows
    // the lone blank as an empty cell.
    CellTable expected = {kProfileHeaders};
    expected.insert(expected.end(), kProfileRows.begin(), kProfileRows.end());
    // Row 1 is the first data row (row 0 holds the headers), and column 3 is its status " ".
    expected[1][3] = "";
    const std::vector<CellTable> tables = testing::openDocumentTables(*text);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(tables[0][r], expected[r]) << "row " << r;
}

// A report of several tables: every table of the content, every cell in place.
class SettingsReportCells : public ReportLibrary, public ::testing::WithParamInterface<ReportTarget> {
protected:
    // Fills configuration, tariff energies, day points and special dates, so that each of the four
    // tables has rows.
    static BlockWithCells settingsBlock(ReportTarget target) {
        BlockWithCells block(ReportKind::Settings, target, 0, 0);
        block.block->MeterFamily = 2;
        block.block->ConfigCopy[0] = 3;
        block.block->ConfigCopy[6] = 1;
        block.block->TariffEnergy[0] = 12.5;
        block.block->TariffEnergy[1] = 7.25;
        block.block->TariffEnergy[2] = 0.125;
        // Point times are fractions of a day: 0, 7.0 / 24.0 and 23.0 / 24.0.
        block.block->TariffImage.Days[0][1].Points[0] = {0.0, 1, {}};
        block.block->TariffImage.Days[0][1].Points[1] = {7.0 / 24.0, 2, {}};
        block.block->TariffImage.Days[5][3].Points[0] = {23.0 / 24.0, 3, {}};
        block.block->TariffImage.Dates[0][0] = {36'526.0 + 6.0, 3, {}};
        block.block->TariffImage.Dates[4][0] = {36'526.0 + 129.0, 2, {}};
        return block;
    }
    // Builds the expected tables in-process from the same block, so the file is checked against
    // that content rather than against fixed text.
    static std::vector<ReportTable> expectedTables(const BlockWithCells& block) {
        std::unique_ptr<ReportInput> input = readReportBlock(block.block.get(), nullptr);
        return buildContent(std::move(*input)).tables;
    }
};

TEST_P(SettingsReportCells, EveryTableHasEachValueInItsOwnCell) {
    BlockWithCells block = settingsBlock(GetParam());
    const std::vector<ReportTable> tables = expectedTables(block);
    // These checks guard the test itself: a table built empty would make the cell comparison below
    // check nothing.
    ASSERT_EQ(tables.size(), 4u);
    ASSERT_EQ(tables[1].rows.size(), 3u);  // the block is one that fills each table
    ASSERT_EQ(tables[2].rows.size(), 2u);
    ASSERT_EQ(tables[3].rows.size(), 2u);
    {
        const varkell::testing::QtOwnLeaks odfWriter;
        ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    }
    // The text document must hold the tables exactly, header row first. The sheet is searched per
    // table by caption and compared through sameCell.
    if (GetParam() == ReportTarget::Word) {
        const std::optional<std::string> text = testing::readZipMember(output("report.odt"), "content.xml");
        ASSERT_TRUE(text.has_value());
        const std::vector<CellTable> written = testing::openDocumentTables(*text);
        ASSERT_EQ(written.size(), tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            CellTable expected = {tables[t].headers};
            expected.insert(expected.end(), tables[t].rows.begin(), tables[t].rows.end());
            EXPECT_EQ(written[t], expected) << tables[t].caption;
        }
    } else {
        const std::optional<std::string> sheet = testing::readZipMember(output("report.xlsx"), "xl/worksheets/sheet1.xml");
        ASSERT_TRUE(sheet.has_value());
        const CellTable grid = sheetGrid(testing::worksheetCells(*sheet), 6);
        for (const ReportTable& table : tables) {
            // The caption stands alone in column A. Searching for the headers starts below it, so
            // each table is matched under its own caption.
            const int caption = rowStarting(grid, {table.caption});
            ASSERT_GE(caption, 0) << table.caption;
            EXPECT_TRUE(sheetHasTable(grid, table.headers, table.rows, caption + 1)) << table.caption;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OfficeTargets, SettingsReportCells, ::testing::Values(ReportTarget::Word, ReportTarget::Excel),
                         [](const ::testing::TestParamInfo<ReportTarget>& info) {
                             // Gives the instances readable names, Word and Excel, in the test
                             // output.
                             return info.param == ReportTarget::Word ? std::string("Word") : std::string("Excel");
                         });

TEST_F(ReportLibrary, PrintTargetSavesThePreparedReportAsPdf) {
    // A minimal settings block with no rows or columns is enough for the print target.
    BlockWithCells block(ReportKind::Settings, ReportTarget::Print, 0, 0);
    block.block->MeterFamily = 1;
    block.block->ConfigCopy[0] = 2;
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    std::ifstream pdf(output("report.pdf"), std::ios::binary);
    // Reads the five-byte PDF signature. A missing file leaves the string zero-filled, so the
    // check fails.
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");
}

TEST_F(ReportLibrary, BadBlocksAreRefusedWithoutAFile) {
    // Each block spoils one field of an otherwise good block. The last check confirms that no
    // refusal left a workbook behind.
    BlockWithCells nullCells = profileBlock(ReportTarget::Excel);
    nullCells.block->Cells = nullptr;
    EXPECT_EQ(setReport_(nullCells.block.get()), report_api::kBadBlock);
    BlockWithCells wide = profileBlock(ReportTarget::Excel);
    wide.block->ColumnCount = 300;
    EXPECT_EQ(setReport_(wide.block.get()), report_api::kBadBlock);
    BlockWithCells negative = profileBlock(ReportTarget::Excel);
    negative.block->RowCount = -5;
    EXPECT_EQ(setReport_(negative.block.get()), report_api::kBadBlock);
    EXPECT_EQ(setReport_(nullptr), report_api::kBadBlock);
    EXPECT_FALSE(std::filesystem::exists(output("report.xlsx")));
}

TEST_F(ReportLibrary, AFolderThatCannotBeWrittenIsAWriteFailure) {
    // The parent folders do not exist, so the write fails and returns kWriteFailed.
    setenv(kTestFolderVariable, (folder_.path().toStdString() + "/missing/folder").c_str(), 1);
    BlockWithCells block = profileBlock(ReportTarget::Word);
    const varkell::testing::QtOwnLeaks odfWriter;
    EXPECT_EQ(setReport_(block.block.get()), report_api::kWriteFailed);
}

// A report saved where the user chose: the user is told where it went, and
// that nothing opened it when no program on the computer opens such files.
TEST_F(ReportLibrary, ASavedReportSaysWhereItIsAndWhetherAProgramOpenedIt) {
    // Without the variable, the library asks for a file name, which the hook answers from
    // chosenName.
    unsetenv(kTestFolderVariable);
    const std::string folder = folder_.path().toStdString() + "/Отчеты";
    std::filesystem::create_directories(folder);
    // Given without an extension: the saved file is expected as "зима.xlsx".
    chosenName = platform::utf8ToCp1251Lossy(folder + "/зима");
    DesktopOpener opener;
    // File URLs now go to the opener's open slot. The handler is removed before the checks so it
    // does not outlive the opener.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    BlockWithCells block = profileBlock(ReportTarget::Excel);
    shownTexts.clear();
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_TRUE(std::filesystem::exists(folder + "/зима.xlsx"));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toLocalFile().toStdString(), folder + "/зима.xlsx");
    EXPECT_EQ(shownTexts, std::vector<std::string>{"Файл сохранен:\n" + folder + "/зима.xlsx"});

    // No handler here: the offscreen desktop opens nothing.
    shownTexts.clear();
    // A name that already ends in ".xlsx" is expected to be kept as it is, not doubled.
    chosenName = platform::utf8ToCp1251Lossy(folder + "/лето.xlsx");
    ASSERT_EQ(setReport_(block.block.get()), kResultOk);
    EXPECT_EQ(shownTexts, std::vector<std::string>{"Файл сохранен:\n" + folder +
                                                   "/лето.xlsx\nПрограмма для открытия файлов этого типа не найдена."});
    // Cleared so file dialogs in later tests are cancelled.
    chosenName.clear();
}

// A report that cannot be saved where the user chose says so at once, with
// the file and the reason, in one message; nothing is opened.
TEST_F(ReportLibrary, AFileThatCannotBeSavedIsToldWithItsNameAndReason) {
    unsetenv(kTestFolderVariable);
    // The parent folder does not exist, so every save here fails.
    const std::string missing = folder_.path().toStdString() + "/нет такой папки/отчет.odt";
    chosenName = platform::utf8ToCp1251Lossy(missing);
    DesktopOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    const varkell::testing::QtOwnLeaks odfWriter;
    for (const ReportTarget target : {ReportTarget::Word, ReportTarget::Excel}) {
        BlockWithCells block = profileBlock(target);
        // Excel gets ".xlsx" appended; the Word name already ends in ".odt".
        chosenName = platform::utf8ToCp1251Lossy(target == ReportTarget::Word ? missing : missing + ".xlsx");
        shownTexts.clear();
        // Told here with the name and the reason; the plug-in still hears of the failure.
        EXPECT_EQ(setReport_(block.block.get()), report_api::kWriteFailed);
        ASSERT_EQ(shownTexts.size(), 1u);
        // The message must name the chosen file, converted back to UTF-8 as the hook records it.
        EXPECT_NE(shownTexts[0].find(platform::cp1251ToUtf8(chosenName)), std::string::npos) << shownTexts[0];
        EXPECT_NE(shownTexts[0].find("файл или папка не найдены"), std::string::npos) << shownTexts[0];
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(opener.opened.empty());
    chosenName.clear();
}

// "Сохранить в PDF" in the print preview tells a failed save while the
// preview is still open, not after it closes.
TEST_F(ReportLibrary, APdfThePreviewCannotSaveIsToldAtOnce) {
    unsetenv(kTestFolderVariable);
    const std::string missing = folder_.path().toStdString() + "/нет такой папки/отчет.pdf";
    chosenName = platform::utf8ToCp1251Lossy(missing);
    shownTexts.clear();
    const varkell::testing::QtOwnLeaks qtPdf;
    bool previewOpenWhenTold = false;
    bool saved = false;
    // Waits for the preview, saves from it, then closes it.
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // Ticks do nothing until the preview is the active modal widget.
        if (preview == nullptr) return;
        if (!saved) {
            auto* save = preview->findChild<QAction*>(QStringLiteral("SavePdfAction"));
            // A failed assertion here leaves only the lambda. `saved` stays false, and the later
            // check on it fails the test.
            ASSERT_NE(save, nullptr);
            saved = true;
            save->trigger();
            // Checked right after the trigger returns: the message must already be recorded while
            // the preview is still visible.
            previewOpenWhenTold = !shownTexts.empty() && preview->isVisible();
        }
        // Each tick that finds the preview rejects it, which ends the modal loop so that setReport
        // returns.
        preview->reject();
    });
    driver.start(50);
    BlockWithCells block = profileBlock(ReportTarget::Print);
    EXPECT_EQ(setReport_(block.block.get()), report_api::kWriteFailed);
    // Stopped before the checks, so no tick runs while the results are read.
    driver.stop();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(previewOpenWhenTold);
    ASSERT_EQ(shownTexts.size(), 1u);
    // `missing` is already UTF-8, the form in which the hook stores texts.
    EXPECT_NE(shownTexts[0].find(missing), std::string::npos) << shownTexts[0];
    chosenName.clear();
}

}  // namespace
}  // namespace varkell::report

#include "report_plugin_test.moc"
