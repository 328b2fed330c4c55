// The report block a plug-in fills, its list menus and the preview of a
// saved prepared report.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScreen>
#include <QTemporaryDir>

#include "platform/cp1251.h"
#include "visual-common/controls/list_rows.h"
#include "visual-common/report/report_block.h"
#include "visual-common/report/report_menu.h"
#include "visual-common/report/report_preview.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/qt_own_leaks.h"

namespace varkell::visual {
namespace {

std::string cp1251(const char* utf8) { return platform::utf8ToCp1251Lossy(utf8); }

QTreeWidget* listWith(int rows, QWidget* parent = nullptr) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    for (int r = 0; r < rows; ++r) {
        auto* row = new QTreeWidgetItem(list, {QStringLiteral("0%1.03.2024").arg(r + 1), QStringLiteral("Т%1").arg(r),
                                               QString(300, QLatin1Char('x'))});
        setRowDate(*row, 45'362.0 + r);
    }
    return list;
}

// A saved report of `pages` pages, the first one titled.
void writeReportPdf(const QString& path, int pages) {
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Отчет о настройках"));
    for (int page = 1; page < pages; ++page) writer.newPage();
}

// A report's period is the span of the dates its rows stand for, in
// whatever order the list holds them; rows without a date do not count.
TEST(ListRows, TheDateSpanIsTheEarliestAndTheLatestRowDate) {
    testing::application();
    struct Case {
        const char* what;
        std::vector<double> dates;  // 0: a row without a date
        std::optional<std::pair<DateTime, DateTime>> span;
    };
    const std::vector<Case> cases = {
        {"newest first, a later one inside", {46'353.0, 46'354.8, 45'983.8}, std::pair{45'983.8, 46'354.8}},
        {"oldest first", {45'983.0, 46'000.0}, std::pair{45'983.0, 46'000.0}},
        {"an empty row is left out", {0.0, 46'000.5, 0.0}, std::pair{46'000.5, 46'000.5}},
        {"no dated row", {0.0}, std::nullopt},
        {"no row", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        QTreeWidget list;
        for (double date : c.dates) {
            auto* row = new QTreeWidgetItem(&list);
            if (date != 0.0) setRowDate(*row, date);
        }
        EXPECT_EQ(rowDateSpan(list), c.span) << c.what;
    }
}

TEST(ReportBlock, ListRowsBecomeCellsCutToTheirSize) {
    testing::application();
    std::unique_ptr<QTreeWidget> list(listWith(2));
    ReportBlock report;
    report.reset(ReportTarget::Excel);
    ASSERT_TRUE(report.copyList(*list, 3));
    const TReportMeter& block = report.block();
    EXPECT_EQ(block.OutputTarget, 2);
    EXPECT_EQ(block.RowCount, 2);
    EXPECT_EQ(block.ColumnCount, 3);
    ASSERT_NE(block.Cells, nullptr);
    EXPECT_EQ(std::string(block.Cells + kReportRowSize), "02.03.2024");
    EXPECT_EQ(std::string(block.Cells + kReportRowSize + kReportCellSize), cp1251("Т1"));
    EXPECT_EQ(report.cell(0, 2), std::string(255, 'x'));
    EXPECT_EQ(report.cell(0, 3), "");
    EXPECT_EQ(rowDate(list->topLevelItem(1)), 45'363.0);
}

TEST(ReportBlock, EveryReportStartsFromAZeroedBlock) {
    testing::application();
    ReportBlock report;
    report.setTitle("Суточные значения энергии");
    report.block().KT = 40;
    report.block().TariffEnergy[7] = 1.0;
    report.reset(ReportTarget::Word);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&report.block());
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < sizeof(TReportMeter); ++i) nonZero += bytes[i] != 0 && i != offsetof(TReportMeter, OutputTarget);
    EXPECT_EQ(nonZero, 0u);
    EXPECT_EQ(report.block().OutputTarget, 1);

    ASSERT_TRUE(report.setRows(0, 4));
    EXPECT_EQ(report.block().Cells, nullptr);
    EXPECT_EQ(report.block().RowCount, 0);
    // Out of the table nothing is written.
    report.setCell(5, 0, "x");
    EXPECT_EQ(report.cell(5, 0), "");
}

TEST(ReportBlock, AFullProfileTableIsTakenLazily) {
    testing::application();
    ReportBlock report;
    // 18,001 rows of 64 KiB (1.18 GB of address space): only touched cells count.
    ASSERT_TRUE(report.setRows(kMaxReportRows, 4));
    report.setCell(kMaxReportRows - 1, 3, "v");
    EXPECT_EQ(report.cell(kMaxReportRows - 1, 3), "v");
    EXPECT_EQ(report.cell(9'000, 0), "");
    ASSERT_TRUE(report.setRows(kMaxReportRows + 10, 300));
    EXPECT_EQ(report.block().RowCount, kMaxReportRows);
    EXPECT_EQ(report.block().ColumnCount, 256);
}

TEST(ReportMenu, PrintAndExportOnlyWhileTheListHasRows) {
    testing::application();
    QWidget page;
    QTreeWidget* list = listWith(0, &page);
    std::vector<ReportTarget> runs;
    QMenu* menu = makeReportMenu(&page, list, {"PopupMenu4", "N6", "Export4", "MSWord4", "MSExcel4", "ASKP1"},
                                 [&runs](ReportTarget target) { runs.push_back(target); }, [] {});
    auto* print = menu->findChild<QAction*>(QStringLiteral("N6"));
    auto* exports = menu->findChild<QMenu*>(QStringLiteral("Export4"));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(exports, nullptr);
    emit menu->aboutToShow();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(exports->menuAction()->isEnabled());
    new QTreeWidgetItem(list, {QStringLiteral("01.03.2024")});
    emit menu->aboutToShow();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(exports->menuAction()->isEnabled());
    print->trigger();
    exports->findChild<QAction*>(QStringLiteral("MSWord4"))->trigger();
    exports->findChild<QAction*>(QStringLiteral("MSExcel4"))->trigger();
    EXPECT_EQ(runs, (std::vector<ReportTarget>{ReportTarget::Print, ReportTarget::Word, ReportTarget::Excel}));
    EXPECT_NE(exports->findChild<QAction*>(QStringLiteral("ASKP1")), nullptr);
}

TEST(ReportPreview, ShowsASavedReportAndIgnoresOtherFiles) {
    testing::application();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    writeReportPdf(pdf, 2);
    const varkell::testing::QtOwnLeaks qtPdf;
    QDialog* preview = showReportFile(pdf);
    ASSERT_NE(preview, nullptr);
    auto* document = preview->findChild<QPdfDocument*>(QStringLiteral("ReportDocument"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pageCount(), 2);
    // A page's height only where the screen has room for it. (No events run
    // here: the view would start rendering pages in its own thread.)
    const QSize room = preview->screen()->availableGeometry().size();
    EXPECT_LE(preview->width(), room.width());
    EXPECT_LE(preview->height(), room.height()) << preview->height() << " on a screen of " << room.height();
    delete preview;

    const QString other = folder.filePath(QStringLiteral("old.fp3"));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a report");
    file.close();
    EXPECT_EQ(showReportFile(other), nullptr);
    EXPECT_EQ(showReportFile(folder.filePath(QStringLiteral("missing.pdf"))), nullptr);

    // A pipe chosen in the dialog is refused at once, not waited for.
    const QString pipe = folder.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(pipe.toStdString().c_str(), 0600), 0);
    std::atomic<bool> answered{false};
    auto release = std::async(std::launch::async, [&] {
        for (int i = 0; i < 300 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Lets a reader that waits for a writer go, so that the test ends either way.
        if (!answered) ::close(::open(pipe.toStdString().c_str(), O_WRONLY | O_NONBLOCK));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(showReportFile(pipe), nullptr);
    answered = true;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    release.wait();

    // A file far larger than any report is refused before it is read.
    const QString huge = folder.filePath(QStringLiteral("huge.pdf"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64{1} << 30));  // sparse: costs no disk
    }
    const auto hugeStart = std::chrono::steady_clock::now();
    EXPECT_EQ(showReportFile(huge), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - hugeStart, std::chrono::seconds(2));
}

// The reader gets the bytes read once: a report replaced after it was shown
// does not change what the preview holds.
TEST(ReportPreview, ReadsTheFileOnce) {
    testing::application();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    writeReportPdf(pdf, 1);
    const varkell::testing::QtOwnLeaks qtPdf;
    QDialog* preview = showReportFile(pdf);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QFile::remove(pdf));
    auto* document = preview->findChild<QPdfDocument*>(QStringLiteral("ReportDocument"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_FALSE(document->render(0, QSize(100, 140)).isNull());
    delete preview;
}

}  // namespace
}  // namespace varkell::visual
