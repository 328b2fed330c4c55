#pragma once
// What a report shows, independent of where it goes: a heading, the meter's
// facts and one or more tables. Built from the copied block; every output
// (paper or PDF, OpenDocument text, workbook) renders the same content.

#include <string>
#include <utility>
#include <vector>

#include "outside/report/report_input.h"

namespace varkell::report {

// What a column holds. Values (energies, powers, counts) may become numbers
// where an output keeps numbers; everything else (dates, times, codes,
// states) is text to be shown exactly as it is.
enum class ColumnKind { Text, Value };

struct ReportTable {
    std::string caption;  // empty for the list of a page report
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::vector<ColumnKind> kinds = {};  // per column; a column not listed is text

    bool holdsValues(std::size_t column) const {
        return column < kinds.size() && kinds[column] == ColumnKind::Value;
    }
};

struct ReportContent {
    std::string heading;   // the kind of report
    std::string subtitle;  // the block's title, when it has one
    std::vector<std::pair<std::string, std::string>> facts;
    std::vector<ReportTable> tables;
};

// Moves the rows out of `input`.
ReportContent buildContent(ReportInput&& input);

// "dd.MM.yyyy hh:mm:ss" of a date-time; empty for 0.
std::string dateTimeText(DateTime value);
// "dd.MM.yyyy" of a date-time; empty for 0.
std::string dayText(DateTime value);
// "dd.MM.yyyy hh:mm" of a date-time; empty for 0.
std::string dateMinuteText(DateTime value);

}  // namespace varkell::report
