#pragma once
// What a reader of a written office file sees in its cells: the tables of an
// OpenDocument text's content.xml, cell by cell, and the cells of a
// workbook's sheet by their references ("A1", "C12").

#include <map>
#include <string>
#include <vector>

namespace varkell::report::testing {

// One table: rows of cell texts (UTF-8; the paragraphs of a cell joined by '\n').
using CellTable = std::vector<std::vector<std::string>>;

// Every table of an OpenDocument text's content.xml, in document order.
std::vector<CellTable> openDocumentTables(const std::string& contentXml);

// Every cell of a worksheet's XML that holds something, by reference; texts
// (inline or shared) as written, numbers as the sheet stores them ("12.5").
std::map<std::string, std::string> worksheetCells(const std::string& sheetXml,
                                                  const std::vector<std::string>& sharedStrings = {});

// The numeric cells of a worksheet's XML, by reference, with the number
// format each is shown with ("0.0000"; "General" without one), from the
// workbook's xl/styles.xml.
std::map<std::string, std::string> worksheetNumberFormats(const std::string& sheetXml, const std::string& stylesXml);

// The strings of a workbook's xl/sharedStrings.xml, in index order.
std::vector<std::string> sharedStrings(const std::string& sharedStringsXml);

// The reference of a cell ("A1" for row 0, column 0).
std::string cellReference(int row, int column);

}  // namespace varkell::report::testing
