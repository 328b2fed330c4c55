#include "outside/report/text_document.h"

#include <QBuffer>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <QTextTableFormat>

#include <cerrno>

#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::report {

namespace {

QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QTextCharFormat boldFormat(int pointSize = 0) {
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    if (pointSize > 0) format.setFontPointSize(pointSize);
    return format;
}

void insertTable(QTextCursor& cursor, const ReportTable& table) {
    const int columns = static_cast<int>(table.headers.size());
    if (columns == 0) return;
    if (!table.caption.empty()) {
        cursor.insertBlock();
        cursor.insertText(qt(table.caption), boldFormat());
    }
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    // Across the text width: Qt's ODF writer writes any width as points (a
    // percentage of 100 would become 100pt), so the table is aligned to both
    // margins instead and carries no width.
    format.setAlignment(Qt::AlignJustify);
    QTextTable* cells = cursor.insertTable(static_cast<int>(table.rows.size()) + 1, columns, format);
    // Each text goes to its cell by position: inside an edit block the
    // cursor's NextCell does not move, and every text would land in the
    // first cell.
    const auto put = [cells](int row, int column, const std::string& text, const QTextCharFormat& look) {
        if (text.empty()) return;
        QTextCursor cell = cells->cellAt(row, column).firstCursorPosition();
        cell.insertText(qt(text), look);
    };
    const QTextCharFormat bold = boldFormat();
    for (int c = 0; c < columns; ++c) put(0, c, table.headers[static_cast<std::size_t>(c)], bold);
    const QTextCharFormat plain;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < row.size(); ++c) {
            put(static_cast<int>(r) + 1, c, row[static_cast<std::size_t>(c)], plain);
        }
    }
    cursor.movePosition(QTextCursor::End);
}

}  // namespace

bool writeOpenDocument(const ReportContent& content, const std::string& path, std::string* error) {
    QTextDocument document;
    // Nobody undoes a report: without the undo stack a profile of 18,001
    // rows builds in far less time and memory.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(qt(content.heading), boldFormat(14));
    if (!content.subtitle.empty()) {
        cursor.insertBlock();
        cursor.insertText(qt(content.subtitle), boldFormat());
    }
    for (const auto& [caption, value] : content.facts) {
        cursor.insertBlock();
        cursor.insertText(qt(caption) + QStringLiteral(": "), boldFormat());
        cursor.insertText(qt(value), QTextCharFormat());
    }
    for (const ReportTable& table : content.tables) {
        cursor.insertBlock();
        insertTable(cursor, table);
    }
    cursor.endEditBlock();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&buffer, QByteArrayLiteral("odf"));
    if (!writer.write(&document)) {
        if (error) *error = platform::fileProblemText(platform::FileUse::Write, path, EIO);
        return false;
    }
    buffer.close();
    return platform::saveChosenFile(path, bytes.toStdString(), error);
}

}  // namespace varkell::report
