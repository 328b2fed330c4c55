#pragma once
// The numbers of a workbook as the pages show them. The workbook library
// writes every number with 16 significant digits, so 942.32 reaches the
// sheet as 942.3200000000001; the finished workbook is copied once more with
// each number cell holding the shortest text that reads back as its value.

#include <string>
#include <unordered_map>

namespace varkell::report {

// Cell reference ("B7") -> the text its <v> element is to hold.
using SheetNumberTexts = std::unordered_map<std::string, std::string>;

// The shortest fixed-point text that reads back as `value` ("942.32", "12.5").
std::string exactNumberText(double value);

// `sheetXml` with the value of every cell named in `numbers` replaced.
std::string withExactNumbers(const std::string& sheetXml, const SheetNumberTexts& numbers);

// Copies the workbook at `from` to `to`, entry by entry, with the numbers of
// the worksheet `sheetEntry` replaced. False when either zip container cannot
// be read or written.
bool copyWithExactNumbers(const std::string& from, const std::string& to, const std::string& sheetEntry,
                          const SheetNumberTexts& numbers);

}  // namespace varkell::report
