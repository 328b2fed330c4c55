#include "outside/report/page_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::report {

namespace {

QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A text broken into the lines it takes in a width: between words where it
// can, anywhere inside a word wider than the width. Nothing is cut off.
class WrappedText {
public:
    WrappedText(const QString& text, const QFont& font, QPaintDevice& device, double width)
        : layout_(text, font, &device) {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.setCacheEnabled(true);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }

    double height() const { return height_; }
    int lineCount() const { return layout_.lineCount(); }
    void draw(QPainter& painter, QPointF topLeft) const { layout_.draw(&painter, topLeft); }

private:
    QTextLayout layout_;
    double height_ = 0;
};

class PageWriter {
public:
    PageWriter(QPagedPaintDevice& device, QPainter& painter)
        : device_(device), painter_(painter), width_(device.width()), height_(device.height()) {
        body_.setPointSizeF(9);
        bold_ = body_;
        bold_.setBold(true);
        heading_ = bold_;
        heading_.setPointSizeF(14);
    }

    // A text across the page, on as many lines as it needs.
    void line(const QString& text, const QFont& font) {
        const WrappedText wrapped(text, font, device_, width_);
        room(wrapped.height());
        painter_.setFont(font);
        wrapped.draw(painter_, QPointF(0, y_));
        y_ += wrapped.height();
    }

    void gap() { y_ += QFontMetricsF(body_, &device_).lineSpacing() / 2; }

    void table(const ReportTable& table) {
        const std::size_t columns = table.headers.size();
        if (columns == 0) return;
        const std::vector<double> widths = columnWidths(table);
        const double pad = padding();
        const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
        const double lineSpacing = QFontMetricsF(body_, &device_).lineSpacing();
        // Room above and below the text of a row: a one-line row is 1.3 lines high.
        const double rowMargin = lineSpacing * 0.3;
        // A cell wider than its column takes more lines; the row is as high
        // as its tallest cell.
        const auto rowHeight = [&](const std::vector<std::string>& cells, const QFont& font) {
            const QFontMetricsF metrics(font, &device_);
            double height = metrics.lineSpacing();
            for (std::size_t c = 0; c < columns && c < cells.size(); ++c) {
                if (cells[c].empty()) continue;
                const QString text = qt(cells[c]);
                const double room = textRoom(widths[c]);
                if (metrics.horizontalAdvance(text) <= room) continue;
                height = std::max(height, WrappedText(text, font, device_, room).height());
            }
            return height + rowMargin;
        };
        const double headerHeight = rowHeight(table.headers, bold_);
        // The caption and the header row never stand alone at the bottom of
        // a page: they go with the first row (or with nothing, when there is none).
        const double captionHeight =
            table.caption.empty() ? 0.0 : WrappedText(qt(table.caption), bold_, device_, width_).height();
        room(captionHeight + headerHeight + (table.rows.empty() ? 0.0 : rowHeight(table.rows.front(), body_)));
        if (!table.caption.empty()) line(qt(table.caption), bold_);
        // The grid as lines: one under each row, and per page the verticals
        // and the top line of the part of the table on that page.
        double segmentTop = 0;
        const auto closeSegment = [&] {
            painter_.drawLine(QPointF(0, segmentTop), QPointF(tableWidth, segmentTop));
            double x = 0;
            painter_.drawLine(QPointF(x, segmentTop), QPointF(x, y_));
            for (double width : widths) {
                x += width;
                painter_.drawLine(QPointF(x, segmentTop), QPointF(x, y_));
            }
        };
        const auto drawRow = [&](const std::vector<std::string>& cells, const QFont& font, double height) {
            painter_.setFont(font);
            const QFontMetricsF metrics(font, &device_);
            const double top = y_ + rowMargin / 2;
            double x = 0;
            for (std::size_t c = 0; c < columns; ++c) {
                if (c < cells.size() && !cells[c].empty()) {
                    const double room = textRoom(widths[c]);
                    const QString text = qt(cells[c]);
                    if (metrics.horizontalAdvance(text) <= room) {
                        painter_.drawText(QPointF(x + pad, top + metrics.ascent()), text);
                    } else {
                        WrappedText(text, font, device_, room).draw(painter_, QPointF(x + pad, top));
                    }
                }
                x += widths[c];
            }
            y_ += height;
            painter_.drawLine(QPointF(0, y_), QPointF(tableWidth, y_));
        };
        segmentTop = y_;
        drawRow(table.headers, bold_, headerHeight);
        for (const std::vector<std::string>& row : table.rows) {
            const double height = rowHeight(row, body_);
            if (y_ + height > height_) {
                closeSegment();
                newPage();
                segmentTop = y_;
                drawRow(table.headers, bold_, headerHeight);
            }
            drawRow(row, body_, height);
        }
        closeSegment();
    }

    const QFont& heading() const { return heading_; }
    const QFont& bold() const { return bold_; }
    const QFont& body() const { return body_; }

private:
    double padding() const { return QFontMetricsF(body_, &device_).averageCharWidth() / 2; }
    // The width a column leaves its text: at least a character, however many
    // columns share the page.
    double textRoom(double columnWidth) const { return std::max(columnWidth - 2 * padding(), 2 * padding()); }

    void room(double height) {
        if (y_ > 0 && y_ + height > height_) newPage();
    }

    void newPage() {
        device_.newPage();
        y_ = 0;
    }

    // Each column as wide as its widest text while the page has room. When
    // it has not, the narrow columns (dates, times, values) keep their width
    // and the wide ones share what is left, their texts taking more lines.
    std::vector<double> columnWidths(const ReportTable& table) const {
        const QFontMetricsF metrics(body_, &device_);
        const QFontMetricsF boldMetrics(bold_, &device_);
        std::vector<double> widths(table.headers.size());
        for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = boldMetrics.horizontalAdvance(qt(table.headers[c]));
        for (const std::vector<std::string>& row : table.rows) {
            for (std::size_t c = 0; c < widths.size() && c < row.size(); ++c) {
                if (!row[c].empty()) widths[c] = std::max(widths[c], metrics.horizontalAdvance(qt(row[c])));
            }
        }
        for (double& width : widths) width += 3 * padding();
        return fitToPage(std::move(widths));
    }

    std::vector<double> fitToPage(std::vector<double> widths) const {
        std::vector<bool> kept(widths.size(), false);
        double keptWidth = 0;
        for (bool settled = false; !settled;) {
            settled = true;
            const std::size_t shared = static_cast<std::size_t>(std::count(kept.begin(), kept.end(), false));
            if (shared == 0) return widths;
            const double share = (width_ - keptWidth) / static_cast<double>(shared);
            for (std::size_t c = 0; c < widths.size(); ++c) {
                if (!kept[c] && widths[c] <= share) {
                    kept[c] = true;
                    keptWidth += widths[c];
                    settled = false;
                }
            }
            if (settled) {
                for (std::size_t c = 0; c < widths.size(); ++c) {
                    if (!kept[c]) widths[c] = share;
                }
            }
        }
        return widths;
    }

    QPagedPaintDevice& device_;
    QPainter& painter_;
    double width_;
    double height_;
    double y_ = 0;
    QFont body_;
    QFont bold_;
    QFont heading_;
};

}  // namespace

void paintReport(const ReportContent& content, QPagedPaintDevice& device) {
    QPainter painter(&device);
    if (!painter.isActive()) return;
    // A pen of a fixed width in device pixels (about 0.2 mm): much cheaper
    // for the PDF engine than the default cosmetic pen.
    QPen pen(Qt::black, device.logicalDpiX() / 127.0);
    pen.setCosmetic(false);
    painter.setPen(pen);
    PageWriter pages(device, painter);
    pages.line(qt(content.heading), pages.heading());
    if (!content.subtitle.empty()) pages.line(qt(content.subtitle), pages.bold());
    pages.gap();
    for (const auto& [caption, value] : content.facts) pages.line(qt(caption) + QStringLiteral(": ") + qt(value), pages.body());
    for (const ReportTable& table : content.tables) {
        pages.gap();
        pages.table(table);
    }
}

QPageLayout reportPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

bool writePdf(const ReportContent& content, const std::string& path, std::string* error) {
    return writePdf(content, path, reportPageLayout(), error);
}

bool writePdf(const ReportContent& content, const std::string& path, const QPageLayout& layout, std::string* error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(kReportResolution);
        paintReport(content, writer);
    }
    // QPdfWriter reports nothing; no bytes means nothing was written.
    if (bytes.isEmpty()) {
        if (error) *error = platform::fileProblemText(platform::FileUse::Write, path, EIO);
        return false;
    }
    return platform::saveChosenFile(path, bytes.toStdString(), error);
}

}  // namespace varkell::report
