/*
 * Reads the XML of written office files back into plain strings so tests can compare what a reader
 * would show. Each function builds a QXmlStreamReader over a copy of the bytes and walks it
 * forward once, matching elements by their qualified names, so the files must use the prefixes
 * written here (text:, table:, or none for the workbook parts). OpenDocument cells go through
 * elementText and ParagraphText, which rebuild each paragraph's visible text from character runs
 * and spacing elements. Workbook cells are resolved against the list sharedStrings returns and the
 * style-to-format table built from styles.xml, keyed by the references cellReference produces.
 */
#include "outside/report/tests/office_cells.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace varkell::report::testing {

namespace {

// The reader keeps its own QByteArray copy, so the returned reader does not depend on the lifetime
// of the std::string.
QXmlStreamReader readerOf(const std::string& xml) {
    return QXmlStreamReader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
}

// Compares the qualified name, prefix included, not the namespace URI: "text:p" only matches when
// the file uses that prefix.
bool isStart(const QXmlStreamReader& xml, QStringView name) {
    return xml.tokenType() == QXmlStreamReader::StartElement && xml.qualifiedName() == name;
}
bool isEnd(const QXmlStreamReader& xml, QStringView name) {
    return xml.tokenType() == QXmlStreamReader::EndElement && xml.qualifiedName() == name;
}

// The text of a paragraph as an OpenDocument reader shows it: runs of
// white space in the XML collapse to one blank and vanish at the start and
// the end; <text:s text:c="n"/>, tabs and line breaks are kept.
class ParagraphText {
public:
    // Blanks, tabs, CR and LF in the XML are all white space; a run adds at most one blank, and
    // none while nothing has been collected yet, so leading white space is dropped.
    void characters(QStringView text) {
        for (const QChar c : text) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                if (!text_.isEmpty() && !collapsibleBlank_) {
                    text_ += QLatin1Char(' ');
                    collapsibleBlank_ = true;
                }
            } else {
                text_ += c;
                collapsibleBlank_ = false;
            }
        }
    }
    // Text from <text:s>, <text:tab> or <text:line-break> is appended as is and ends any pending
    // blank, so white space after it adds a fresh single blank.
    void kept(const QString& text) {
        text_ += text;
        collapsibleBlank_ = false;
    }
    // A run of white space at the end has left exactly one trailing blank, which is removed here.
    QString finished() {
        if (collapsibleBlank_) text_.chop(1);
        return text_;
    }

private:
    QString text_;
    // True while the last character appended is a blank that came from collapsed white space.
    bool collapsibleBlank_ = false;
};

// The text of the element the reader stands on, up to its end: its
// paragraphs joined by '\n'; white space between the elements is not text.
std::string elementText(QXmlStreamReader& xml, QStringView element) {
    // Characters outside a <text:p> or <text:h> are skipped, and a new paragraph start replaces
    // any unfinished one.
    QStringList paragraphs;
    std::optional<ParagraphText> paragraph;
    while (!xml.atEnd()) {
        xml.readNext();
        // Returns with the reader on the element's own end tag, so the caller's loop continues
        // after the cell.
        if (isEnd(xml, element)) break;
        if (isStart(xml, u"text:p") || isStart(xml, u"text:h")) {
            paragraph.emplace();
        } else if (isEnd(xml, u"text:p") || isEnd(xml, u"text:h")) {
            if (paragraph) paragraphs << paragraph->finished();
            paragraph.reset();
        } else if (!paragraph) {
            continue;
        } else if (isStart(xml, u"text:s")) {
            // A missing text:c means one blank; a value that does not parse gives toInt() == 0 and
            // so no blank.
            const QStringView count = xml.attributes().value(QStringLiteral("text:c"));
            paragraph->kept(QString(count.isEmpty() ? 1 : count.toInt(), QLatin1Char(' ')));
        } else if (isStart(xml, u"text:tab")) {
            paragraph->kept(QStringLiteral("\t"));
        } else if (isStart(xml, u"text:line-break")) {
            paragraph->kept(QStringLiteral("\n"));
        } else if (xml.isCharacters()) {
            paragraph->characters(xml.text());
        }
    }
    return paragraphs.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A row is only recorded once a table has started, and a cell once its table has a row; anything
// before that is ignored.
std::vector<CellTable> openDocumentTables(const std::string& contentXml) {
    std::vector<CellTable> tables;
    QXmlStreamReader xml = readerOf(contentXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (isStart(xml, u"table:table")) {
            tables.emplace_back();
        } else if (isStart(xml, u"table:table-row") && !tables.empty()) {
            tables.back().emplace_back();
        } else if ((isStart(xml, u"table:table-cell") || isStart(xml, u"table:covered-table-cell")) &&
                   !tables.empty() && !tables.back().empty()) {
            const QString name = xml.qualifiedName().toString();
            // A missing or unparsable repeat count reads as 0 and is raised to 1; with "3" the
            // same text is pushed three times. Covered cells take a column too, so the columns
            // line up under merged cells.
            const int repeated = std::max(1, xml.attributes().value(QStringLiteral("table:number-columns-repeated")).toInt());
            // Consumes the whole cell, nested paragraphs included, up to the end tag of the same
            // name.
            const std::string text = elementText(xml, name);
            for (int n = 0; n < repeated; ++n) tables.back().back().push_back(text);
        }
    }
    return tables;
}

// One entry per <si>, even one without any <t>, so indices stay aligned with the s-type cells that
// refer to them; the texts of all its <t> runs are joined.
std::vector<std::string> sharedStrings(const std::string& sharedStringsXml) {
    std::vector<std::string> strings;
    QXmlStreamReader xml = readerOf(sharedStringsXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (isStart(xml, u"si")) {
            QString text;
            // The comma expression reads the next token before testing it for </si>, so the loop
            // stops on the matching end tag.
            while (!xml.atEnd() && !(xml.readNext(), isEnd(xml, u"si"))) {
                if (isStart(xml, u"t")) text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            strings.push_back(text.toStdString());
        }
    }
    return strings;
}

// Every <c> element gets an entry, an empty one when it has no <v> or <t>; a reference seen twice
// keeps its last value.
std::map<std::string, std::string> worksheetCells(const std::string& sheetXml, const std::vector<std::string>& shared) {
    std::map<std::string, std::string> cells;
    QXmlStreamReader xml = readerOf(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isStart(xml, u"c")) continue;
        const std::string reference = xml.attributes().value(QStringLiteral("r")).toString().toStdString();
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        QString value;
        while (!xml.atEnd() && !(xml.readNext(), isEnd(xml, u"c"))) {
            if (isStart(xml, u"v") || isStart(xml, u"t")) {
                value += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        }
        if (type == QStringLiteral("s")) {
            // For t="s" the value is an index into shared; an index past the end gives an empty
            // text.
            const auto index = static_cast<std::size_t>(value.toULongLong());
            cells[reference] = index < shared.size() ? shared[index] : std::string();
        } else {
            cells[reference] = value.toStdString();
        }
    }
    return cells;
}

// Numbers in styles.xml: numFmt entries map format ids to codes, and the xf entries inside
// cellXfs, in order, map a cell's s index to a format id.
std::map<std::string, std::string> worksheetNumberFormats(const std::string& sheetXml, const std::string& stylesXml) {
    // The formats every reader knows without their code in the file.
    std::map<int, std::string> codes = {{0, "General"}, {1, "0"}, {2, "0.00"}};
    std::vector<int> styleFormats;
    QXmlStreamReader styles = readerOf(stylesXml);
    bool inCellStyles = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (isStart(styles, u"numFmt")) {
            // A numFmt with one of the ids above replaces that code.
            codes[styles.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                styles.attributes().value(QStringLiteral("formatCode")).toString().toStdString();
        } else if (isStart(styles, u"cellXfs")) {
            inCellStyles = true;
        } else if (isEnd(styles, u"cellXfs")) {
            inCellStyles = false;
        } else if (inCellStyles && isStart(styles, u"xf")) {
            styleFormats.push_back(styles.attributes().value(QStringLiteral("numFmtId")).toInt());
        }
    }
    std::map<std::string, std::string> formats;
    QXmlStreamReader xml = readerOf(sheetXml);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!isStart(xml, u"c")) continue;
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        // Only numeric cells are listed: no t attribute, or t="n".
        if (!type.isEmpty() && type != QStringLiteral("n")) continue;
        const auto style = static_cast<std::size_t>(xml.attributes().value(QStringLiteral("s")).toInt());
        // A missing s attribute reads as style 0; a style past the cellXfs list falls back to
        // format 0 ("General"). For s="3" with styleFormats[3] == 164 and numFmt 164 "0.0000", the
        // cell maps to "0.0000".
        const int format = style < styleFormats.size() ? styleFormats[style] : 0;
        const auto code = codes.find(format);
        // A format id that no numFmt defines and that is not among the three above shows as "?".
        formats[xml.attributes().value(QStringLiteral("r")).toString().toStdString()] =
            code == codes.end() ? std::string("?") : code->second;
    }
    return formats;
}

std::string cellReference(int row, int column) {
    std::string letters;
    // Letters in bijective base 26, zero-based input: column 27 gives c = 28, first 'B' ((28 - 1)
    // % 26 == 1), then c = 1 gives 'A', so "AB"; column 25 gives "Z".
    for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

}  // namespace varkell::report::testing
