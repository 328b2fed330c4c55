#include "outside/report/page_painter.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>
#include <vector>

#include "platform/atomic_file.h"

namespace varkell::report {

namespace {

QString qt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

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

    void line(const QString& text, const QFont& font) {
        const QFontMetricsF metrics(font, &device_);
        room(metrics.lineSpacing());
        painter_.setFont(font);
        painter_.drawText(QRectF(0, y_, width_, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, width_));
        y_ += metrics.lineSpacing();
    }

    void gap() { y_ += QFontMetricsF(body_, &device_).lineSpacing() / 2; }

    void table(const ReportTable& table) {
        const std::size_t columns = table.headers.size();
        if (columns == 0) return;
        const double rowHeight = QFontMetricsF(body_, &device_).lineSpacing() * 1.3;
        // The caption and the header row never stand alone at the bottom of
        // a page: they go with the first row (or with nothing, when there is none).
        const double captionHeight = table.caption.empty() ? 0.0 : QFontMetricsF(bold_, &device_).lineSpacing();
        room(captionHeight + rowHeight * (table.rows.empty() ? 1 : 2));
        if (!table.caption.empty()) line(qt(table.caption), bold_);
        const std::vector<double> widths = columnWidths(table);
        const double pad = padding();
        const double tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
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
        const auto drawRow = [&](const std::vector<std::string>& cells, const QFont& font) {
            painter_.setFont(font);
            const QFontMetricsF metrics(font, &device_);
            const double baseline = y_ + (rowHeight - metrics.height()) / 2 + metrics.ascent();
            double x = 0;
            for (std::size_t c = 0; c < columns; ++c) {
                if (c < cells.size() && !cells[c].empty()) {
                    const double room = widths[c] - 2 * pad;
                    QString text = qt(cells[c]);
                    if (metrics.horizontalAdvance(text) > room) text = metrics.elidedText(text, Qt::ElideRight, room);
                    painter_.drawText(QPointF(x + pad, baseline), text);
                }
                x += widths[c];
            }
            y_ += rowHeight;
            painter_.drawLine(QPointF(0, y_), QPointF(tableWidth, y_));
        };
        segmentTop = y_;
        drawRow(table.headers, bold_);
        for (const std::vector<std::string>& row : table.rows) {
            if (y_ + rowHeight > height_) {
                closeSegment();
                newPage();
                segmentTop = y_;
                drawRow(table.headers, bold_);
            }
            drawRow(row, body_);
        }
        closeSegment();
    }

    const QFont& heading() const { return heading_; }
    const QFont& bold() const { return bold_; }
    const QFont& body() const { return body_; }

private:
    double padding() const { return QFontMetricsF(body_, &device_).averageCharWidth() / 2; }

    void room(double height) {
        if (y_ > 0 && y_ + height > height_) newPage();
    }

    void newPage() {
        device_.newPage();
        y_ = 0;
    }

    // Each column as wide as its widest text, shrunk together to the page.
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
        const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
        if (total > width_) {
            for (double& width : widths) width *= width_ / total;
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
        if (error) *error = "cannot write the PDF file";
        return false;
    }
    return platform::saveChosenFile(path, bytes.toStdString(), error);
}

}  // namespace varkell::report
