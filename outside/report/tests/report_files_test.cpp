// The files the report library writes, read back: what the workbook keeps as
// numbers, how the pages break, the text's tables, and how a file replaces
// what stands at the chosen place.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/report/page_painter.h"
#include "outside/report/report_content.h"
#include "outside/report/report_output.h"
#include "outside/report/tests/office_cells.h"
#include "outside/report/tests/zip_reader.h"
#include "outside/report/text_document.h"
#include "outside/report/workbook_writer.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/qt_own_leaks.h"

namespace varkell::report {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        ASSERT_TRUE(folder_.isValid());
    }
    fs::path at(const char* name) const { return fs::path(folder_.path().toStdString()) / name; }

    QTemporaryDir folder_;
};

// --- Numbers in the workbook -------------------------------------------------

struct ValueCase {
    const char* text;
    const char* format;  // the number format it is shown with; nullptr: stays text
};

// A value column holds what the pages show: numbers become numeric cells
// that show the same text again; anything a number would change stays text.
TEST_F(ReportFiles, WorkbookKeepsNumbersOnlyWhereTheyShowTheSameText) {
    const std::vector<ValueCase> cases = {
        {"01.11", nullptr},  {"08.03", nullptr},    {"09.05", nullptr}, {"007", nullptr},
        {"12:30", nullptr},  {"12.5", "0.0"},       {"0,25", "0.00"},   {"3", "0"},
        {"12.5000", "0.0000"}, {"-3", "0"},         {"0", "0"},         {"0.0000", "0.0000"},
        {"-0", nullptr},     {"1e5", nullptr},      {"12.", nullptr},   {".5", nullptr},
        {" 3", nullptr},     {"1234567890123456", nullptr}, {"Да", nullptr}, {"1.2.3", nullptr},
    };
    ReportTable table{{}, {"Дата", "Значение"}, {}, {ColumnKind::Text, ColumnKind::Value}};
    for (const ValueCase& c : cases) table.rows.push_back({"12.11", c.text});
    ReportContent content{"Энергия за месяц", {}, {}, {table}};
    std::string error;
    ASSERT_TRUE(writeWorkbook(content, at("book.xlsx").string(), &error)) << error;

    const auto sheet = testing::readZipMember(at("book.xlsx").string(), "xl/worksheets/sheet1.xml");
    const auto styles = testing::readZipMember(at("book.xlsx").string(), "xl/styles.xml");
    ASSERT_TRUE(sheet && styles);
    const std::map<std::string, std::string> cells = testing::worksheetCells(*sheet);
    const std::map<std::string, std::string> numbers = testing::worksheetNumberFormats(*sheet, *styles);
    int header = -1;
    for (int row = 0; row < 10 && header < 0; ++row) {
        if (cells.count(testing::cellReference(row, 1)) && cells.at(testing::cellReference(row, 1)) == "Значение") {
            header = row;
        }
    }
    ASSERT_GE(header, 0);
    for (std::size_t r = 0; r < cases.size(); ++r) {
        const ValueCase& c = cases[r];
        const std::string date = testing::cellReference(header + 1 + static_cast<int>(r), 0);
        const std::string value = testing::cellReference(header + 1 + static_cast<int>(r), 1);
        // A date column stays text even where its text looks like a number.
        EXPECT_EQ(cells.at(date), "12.11");
        EXPECT_EQ(numbers.count(date), 0u) << c.text;
        if (c.format == nullptr) {
            EXPECT_EQ(numbers.count(value), 0u) << c.text << " became a number";
            EXPECT_EQ(cells.at(value), c.text);
            continue;
        }
        ASSERT_EQ(numbers.count(value), 1u) << c.text << " stayed text";
        EXPECT_EQ(numbers.at(value), c.format) << c.text;
        // What a reader shows: the number with the format's decimals, its own
        // decimal separator in place of the point.
        const std::string code = c.format;
        const int decimals = code.find('.') == std::string::npos ? 0 : static_cast<int>(code.size() - code.find('.') - 1);
        QString shown = QString::number(QString::fromStdString(cells.at(value)).toDouble(), 'f', decimals);
        EXPECT_EQ(shown, QString::fromUtf8(c.text).replace(QLatin1Char(','), QLatin1Char('.'))) << c.text;
    }
}

// A number cell holds the shortest text that reads back as the value shown,
// not the value with 16 digits of binary noise (942.3200000000001).
TEST_F(ReportFiles, WorkbookNumbersHoldTheirShortestExactText) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"942.32", "942.32"}, {"12.5000", "12.5"},  {"0.1", "0.1"},       {"0,3", "0.3"},
        {"-3.3", "-3.3"},     {"1234567.891", "1234567.891"},             {"0.0000", "0"},
        {"99999999.99", "99999999.99"},             {"4.35", "4.35"},     {"1000", "1000"},
    };
    ReportTable table{{}, {"Дата", "Значение"}, {}, {ColumnKind::Text, ColumnKind::Value}};
    for (const auto& [shown, stored] : cases) table.rows.push_back({"12.11", shown});
    ReportContent content{"Энергия за месяц", {}, {}, {table}};
    std::string error;
    ASSERT_TRUE(writeWorkbook(content, at("book.xlsx").string(), &error)) << error;
    const auto sheet = testing::readZipMember(at("book.xlsx").string(), "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    const std::map<std::string, std::string> cells = testing::worksheetCells(*sheet);
    const int header = 2;  // the heading, an empty row, the header row
    ASSERT_EQ(cells.at(testing::cellReference(header, 1)), "Значение");
    for (std::size_t r = 0; r < cases.size(); ++r) {
        EXPECT_EQ(cells.at(testing::cellReference(header + 1 + static_cast<int>(r), 1)), cases[r].second)
            << cases[r].first;
    }
    // The other members of the workbook came through the copy unchanged enough to read.
    EXPECT_TRUE(testing::readZipMember(at("book.xlsx").string(), "xl/styles.xml"));
    EXPECT_TRUE(testing::readZipMember(at("book.xlsx").string(), "[Content_Types].xml"));
}

// --- Pages -------------------------------------------------------------------

ReportContent profileOf(int rows) {
    ReportTable table{{}, {"Дата", "Время", "Энергия, кВт*ч", "Статус"}, {}, {}};
    for (int r = 0; r < rows; ++r) table.rows.push_back({"31.01.2024", "10:30", std::to_string(r) + ".5000", " "});
    return {"Графики энергии", {}, {{"Счетчик", "NR 210  S6  145  AR1S"}, {"Адрес", "145"}}, {table}};
}

std::unique_ptr<QPdfDocument> pdfOf(const fs::path& path, QBuffer& buffer) {
    buffer.setData(QByteArray::fromStdString(contentOf(path)));
    buffer.open(QIODevice::ReadOnly);
    auto document = std::make_unique<QPdfDocument>();
    document->load(&buffer);
    return document;
}

int previewPages(const ReportContent& content) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&content](QPrinter* target) { paintReport(content, *target); });
    preview.updatePreview();
    return preview.pageCount();
}

// The preview shows the pages the saved PDF has, also where one row spills
// over to a page of its own.
TEST_F(ReportFiles, PreviewHasThePagesOfThePdf) {
    const varkell::testing::QtOwnLeaks qtPdf;
    bool spilled = false;
    for (int rows = 40; rows <= 80; rows += 2) {
        const ReportContent content = profileOf(rows);
        std::string error;
        ASSERT_TRUE(writePdf(content, at("paper.pdf").string(), &error)) << error;
        QBuffer buffer;
        const auto pdf = pdfOf(at("paper.pdf"), buffer);
        ASSERT_EQ(pdf->status(), QPdfDocument::Status::Ready);
        EXPECT_EQ(previewPages(content), pdf->pageCount()) << rows << " rows";
        spilled |= pdf->pageCount() == 2;
    }
    EXPECT_TRUE(spilled) << "no report of the range spills to a second page";
}

// Whatever stands above it, a table's caption and header row start a page
// rather than end one.
TEST_F(ReportFiles, ATableHeaderNeverEndsAPage) {
    const varkell::testing::QtOwnLeaks qtPdf;
    for (int filler = 40; filler <= 60; ++filler) {
        ReportTable before{"Тарифная программа", {"Месяц", "Тип дня", "Тарифные зоны"}, {}, {}};
        for (int r = 0; r < filler; ++r) before.rows.push_back({"Январь", "Рабочие дни", "00:00 Т1"});
        const ReportTable dates{"Особые даты", {"Дата", "Тип дня"}, {{"08.03", "Особые дни"}, {"09.05", "Особые дни"}}, {}};
        const ReportContent content{"Отчет о настройках", {}, {}, {before, dates}};
        std::string error;
        ASSERT_TRUE(writePdf(content, at("settings.pdf").string(), &error)) << error;
        QBuffer buffer;
        const auto pdf = pdfOf(at("settings.pdf"), buffer);
        ASSERT_EQ(pdf->status(), QPdfDocument::Status::Ready);
        for (int page = 0; page + 1 < pdf->pageCount(); ++page) {
            const QString text = pdf->getAllText(page).text().trimmed();
            EXPECT_FALSE(text.endsWith(QStringLiteral("Тип дня")) || text.endsWith(QStringLiteral("Особые даты")))
                << filler << " rows before: page " << page + 1 << " ends with " << text.right(30).toStdString();
        }
    }
}

// Nothing the page shows is lost on paper: a text wider than its column
// (or than the page) goes on in more lines of the same cell.
TEST_F(ReportFiles, LongTextsWrapInsteadOfBeingCut) {
    const varkell::testing::QtOwnLeaks qtPdf;
    const std::string event =
        "Изменение параметров реле управления нагрузкой (пароль 3, уровень доступа 2, канал связи RS-485, "
        "интерфейс оптопорт) записано в журнал программирования счетчика";
    const std::string designation = "NR 210  S6  145  AR1S " + std::string(60, 'W') + " конец обозначения";
    ReportTable journal{{}, {"Дата", "Время", "Событие"}, {}, {}};
    for (int r = 0; r < 3; ++r) journal.rows.push_back({"27.11.2026", "20:00:00", event + " " + std::to_string(r)});
    const ReportContent content{"Журнал событий", {}, {{"Счетчик", designation}}, {journal}};
    std::string error;
    ASSERT_TRUE(writePdf(content, at("journal.pdf").string(), &error)) << error;
    QBuffer buffer;
    const auto pdf = pdfOf(at("journal.pdf"), buffer);
    ASSERT_EQ(pdf->status(), QPdfDocument::Status::Ready);
    QString text;
    for (int page = 0; page < pdf->pageCount(); ++page) text += pdf->getAllText(page).text();
    const auto squeezed = [](QString value) { return value.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString all = squeezed(text);
    EXPECT_FALSE(all.contains(QChar(0x2026))) << "a text was cut";
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(all.contains(squeezed(QString::fromStdString(event + " " + std::to_string(r))))) << r;
    }
    EXPECT_TRUE(all.contains(squeezed(QString::fromStdString(designation))));
    // The narrow columns keep their one line.
    EXPECT_TRUE(text.contains(QStringLiteral("27.11.2026"))) << text.toStdString();
}

// --- The OpenDocument text -----------------------------------------------------

TEST_F(ReportFiles, TextTablesSpanTheTextWidth) {
    const varkell::testing::QtOwnLeaks odfWriter;
    std::string error;
    ASSERT_TRUE(writeOpenDocument(profileOf(3), at("text.odt").string(), &error)) << error;
    const auto content = testing::readZipMember(at("text.odt").string(), "content.xml");
    ASSERT_TRUE(content.has_value());
    EXPECT_NE(content->find("table:align=\"margins\""), std::string::npos);
    EXPECT_EQ(content->find("style:width=\"100pt\""), std::string::npos);
}

// --- Replacing the chosen file -------------------------------------------------

using Writer = bool (*)(const ReportContent&, const std::string&, std::string*);

struct WriterCase {
    const char* name;
    Writer write;
};

class ChosenReportFile : public ReportFiles, public ::testing::WithParamInterface<WriterCase> {
protected:
    bool write(const fs::path& path, std::string* error) const { return GetParam().write(profileOf(3), path.string(), error); }
};

// A link at the chosen place is replaced by the report; the file it names
// (here an account store) stays as it was.
TEST_P(ChosenReportFile, ReplacesALinkInsteadOfWritingThroughIt) {
    const varkell::testing::QtOwnLeaks qtWriters;
    const fs::path store = at("users");
    std::ofstream(store) << "precious";
    fs::create_symlink(store, at("report"));
    std::string error;
    ASSERT_TRUE(write(at("report"), &error)) << error;
    EXPECT_EQ(contentOf(store), "precious");
    EXPECT_FALSE(fs::is_symlink(at("report")));
    EXPECT_TRUE(fs::is_regular_file(at("report")));
    EXPECT_GT(fs::file_size(at("report")), 100u);
}

// A report is a file of the user that others may read: 0644 less the umask.
TEST_P(ChosenReportFile, TakesTheModeOfUserFiles) {
    const varkell::testing::QtOwnLeaks qtWriters;
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
        const mode_t before = ::umask(mask);
        std::string error;
        const bool written = write(at("report"), &error);
        ::umask(before);
        ASSERT_TRUE(written) << error;
        struct stat info {};
        ASSERT_EQ(::lstat(at("report").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644 & ~mask) << std::oct << mask;
    }
}

// A write that fails on the way (here the file size limit) leaves the old
// report as it was, and nothing beside it.
TEST_P(ChosenReportFile, AFailedWriteKeepsTheOldFile) {
    const varkell::testing::QtOwnLeaks qtWriters;
    std::ofstream(at("report")) << "old report";
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool written = write(at("report"), &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    ::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(contentOf(at("report")), "old report");
    EXPECT_EQ(std::distance(fs::directory_iterator(at("")), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, ChosenReportFile,
                         ::testing::Values(WriterCase{"Pdf", &writePdf}, WriterCase{"Text", &writeOpenDocument},
                                           WriterCase{"Workbook", &writeWorkbook}),
                         [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varkell::report
