#include "outside/report/workbook_writer.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "outside/report/workbook_numbers.h"
#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::report {

namespace {

// More digits than a double keeps exactly would change the text.
constexpr std::size_t kMostDigits = 15;
// The largest workbook read back from its private folder to be saved.
constexpr std::size_t kLargestWorkbook = std::size_t{1} << 30;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Sheet {
public:
    Sheet(lxw_workbook* book, lxw_worksheet* sheet, lxw_format* bold) : book_(book), sheet_(sheet), bold_(bold) {}

    void text(lxw_col_t column, const std::string& value, lxw_format* format = nullptr) {
        if (!value.empty()) worksheet_write_string(sheet_, row_, column, value.c_str(), format);
    }
    void value(lxw_col_t column, const std::string& value) {
        if (const std::optional<SheetNumber> number = sheetNumber(value)) {
            worksheet_write_number(sheet_, row_, column, number->value, decimals(number->decimals));
            std::array<char, 32> reference{};
            lxw_rowcol_to_cell(reference.data(), row_, column);
            numbers_.emplace(reference.data(), exactNumberText(number->value));
        } else {
            text(column, value);
        }
    }
    void line(const std::vector<std::string>& cells, bool bold) {
        for (std::size_t c = 0; c < cells.size(); ++c) text(static_cast<lxw_col_t>(c), cells[c], bold ? bold_ : nullptr);
        ++row_;
    }
    void row(const ReportTable& table, const std::vector<std::string>& cells) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (table.holdsValues(c)) value(static_cast<lxw_col_t>(c), cells[c]);
            else text(static_cast<lxw_col_t>(c), cells[c]);
        }
        ++row_;
    }
    void skip() { ++row_; }
    const SheetNumberTexts& numbers() const { return numbers_; }

private:
    // The number format that shows `count` decimals ("0", "0.0000"); the
    // reader's own decimal separator stands in for the point.
    lxw_format* decimals(int count) {
        lxw_format*& format = decimals_[static_cast<std::size_t>(count)];
        if (format == nullptr) {
            format = workbook_add_format(book_);
            const std::string code = count == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(count), '0');
            format_set_num_format(format, code.c_str());
        }
        return format;
    }

    lxw_workbook* book_;
    lxw_worksheet* sheet_;
    lxw_format* bold_;
    std::array<lxw_format*, kMostDigits + 1> decimals_{};
    lxw_row_t row_ = 0;
    SheetNumberTexts numbers_;
};

// The numbers written, by cell, as the sheet is to keep them.
SheetNumberTexts fillSheet(lxw_workbook* book, const ReportContent& content) {
    lxw_worksheet* worksheet = workbook_add_worksheet(book, "Отчет");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::size_t widest = 2;
    for (const ReportTable& table : content.tables) widest = std::max(widest, table.headers.size());
    worksheet_set_column(worksheet, 0, static_cast<lxw_col_t>(widest - 1), 22, nullptr);

    Sheet sheet(book, worksheet, bold);
    sheet.line({content.heading}, true);
    if (!content.subtitle.empty()) sheet.line({content.subtitle}, false);
    for (const auto& [caption, value] : content.facts) sheet.line({caption, value}, false);
    for (const ReportTable& table : content.tables) {
        sheet.skip();
        if (!table.caption.empty()) sheet.line({table.caption}, true);
        sheet.line(table.headers, true);
        for (const std::vector<std::string>& row : table.rows) sheet.row(table, row);
    }
    return sheet.numbers();
}

bool failed(std::string* error, const std::string& path) {
    if (error) *error = platform::fileProblemText(platform::FileUse::Write, path, errno != 0 ? errno : EIO);
    return false;
}

}  // namespace

std::optional<SheetNumber> sheetNumber(const std::string& text) {
    std::size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t integerStart = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    const std::size_t integerDigits = at - integerStart;
    // "007" and "01.11" are codes and dates: a number shows no leading zero.
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) return std::nullopt;
    int decimals = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        while (at < text.size() && isDigit(text[at])) {
            ++at;
            ++decimals;
        }
        if (decimals == 0) return std::nullopt;
    }
    if (at != text.size() || integerDigits + static_cast<std::size_t>(decimals) > kMostDigits) return std::nullopt;
    std::string plain = text;
    for (char& c : plain) {
        if (c == ',') c = '.';
    }
    const double value = std::strtod(plain.c_str(), nullptr);
    // A sheet shows no negative zero.
    if (value == 0.0 && text[0] == '-') return std::nullopt;
    // The proof: the number shown with its decimals is the text.
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.*f", decimals, value);
    if (plain != shown) return std::nullopt;
    return SheetNumber{value, decimals};
}

bool writeWorkbook(const ReportContent& content, const std::string& path, std::string* error) {
    // The library writes to a path of its own choosing: a folder only this
    // process can enter holds the workbook and the library's scratch files;
    // the finished workbook then replaces the chosen file like any other.
    errno = 0;
    QTemporaryDir scratch;
    if (!scratch.isValid()) return failed(error, path);
    const std::string built = scratch.filePath(QStringLiteral("built.xlsx")).toStdString();
    const std::string exact = scratch.filePath(QStringLiteral("report.xlsx")).toStdString();
    std::string tmpdir = scratch.path().toStdString();
    // Rows are written in order, so the library may flush each row to its
    // scratch file at once: a profile of 18,001 rows stays small in memory.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(built.c_str(), &options);
    if (book == nullptr) return failed(error, path);
    const SheetNumberTexts numbers = fillSheet(book, content);
    if (workbook_close(book) != LXW_NO_ERROR) return failed(error, path);
    if (!copyWithExactNumbers(built, exact, "xl/worksheets/sheet1.xml", numbers)) return failed(error, path);
    std::string readError;
    const std::optional<std::string> bytes =
        platform::readWholeFile(exact, kLargestWorkbook, nullptr, &readError, /*followLinks=*/false);
    if (!bytes) return failed(error, path);
    return platform::saveChosenFile(path, *bytes, error);
}

}  // namespace varkell::report
