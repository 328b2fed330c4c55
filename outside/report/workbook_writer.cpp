#include "outside/report/workbook_writer.h"

#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace varkell::report {

namespace {

// A cell that is a plain decimal number ("12.5000", "-3", "0,25").
std::optional<double> numberIn(const std::string& text) {
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::string plain = text;
    int separators = 0;
    for (char& c : plain) {
        if (c == ',') c = '.';
        if (c == '.') ++separators;
        else if (!((c >= '0' && c <= '9') || (c == '-' && &c == &plain.front()))) return std::nullopt;
    }
    if (separators > 1 || plain == "-" || plain.front() == '.' || plain.back() == '.') return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(plain.c_str(), &end);
    if (end != plain.c_str() + plain.size()) return std::nullopt;
    return value;
}

class Sheet {
public:
    Sheet(lxw_worksheet* sheet, lxw_format* bold) : sheet_(sheet), bold_(bold) {}

    void text(lxw_col_t column, const std::string& value, lxw_format* format = nullptr) {
        if (!value.empty()) worksheet_write_string(sheet_, row_, column, value.c_str(), format);
    }
    void cell(lxw_col_t column, const std::string& value) {
        if (const std::optional<double> number = numberIn(value)) {
            worksheet_write_number(sheet_, row_, column, *number, nullptr);
        } else {
            text(column, value);
        }
    }
    void line(const std::vector<std::string>& cells, bool bold) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (bold) text(static_cast<lxw_col_t>(c), cells[c], bold_);
            else cell(static_cast<lxw_col_t>(c), cells[c]);
        }
        ++row_;
    }
    void skip() { ++row_; }
    lxw_format* bold() const { return bold_; }

private:
    lxw_worksheet* sheet_;
    lxw_format* bold_;
    lxw_row_t row_ = 0;
};

}  // namespace

bool writeWorkbook(const ReportContent& content, const std::string& path, std::string* error) {
    // Rows are written in order, so the library may flush each row to its
    // temporary file at once: a profile of 18,001 rows stays small in memory.
    std::string tmpdir = std::filesystem::temp_directory_path().string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr) {
        if (error) *error = "cannot create the workbook";
        return false;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(book, "Отчет");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    std::size_t widest = 2;
    for (const ReportTable& table : content.tables) widest = std::max(widest, table.headers.size());
    worksheet_set_column(worksheet, 0, static_cast<lxw_col_t>(widest - 1), 22, nullptr);

    Sheet sheet(worksheet, bold);
    sheet.line({content.heading}, true);
    if (!content.subtitle.empty()) sheet.line({content.subtitle}, false);
    for (const auto& [caption, value] : content.facts) {
        sheet.text(0, caption);
        sheet.text(1, value);
        sheet.skip();
    }
    for (const ReportTable& table : content.tables) {
        sheet.skip();
        if (!table.caption.empty()) sheet.line({table.caption}, true);
        sheet.line(table.headers, true);
        for (const std::vector<std::string>& row : table.rows) sheet.line(row, false);
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error) *error = lxw_strerror(result);
        return false;
    }
    return true;
}

}  // namespace varkell::report
