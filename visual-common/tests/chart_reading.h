#pragma once
// Reads a chart back as the user sees it: the axes' ranges and the labels
// under their ticks, and every text the laid-out chart shows.

#include <QChartView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QValueAxis>

#include <string>
#include <vector>

namespace varkell::visual::testing {

inline QDateTimeAxis* dateAxis(QChartView* view) {
    return qobject_cast<QDateTimeAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
}
inline QValueAxis* valueAxis(QChartView* view) {
    return qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
}

// The labels the date axis puts under its ticks, as Qt spaces them.
inline std::vector<std::string> tickLabels(QDateTimeAxis* axis) {
    std::vector<std::string> labels;
    const qint64 from = axis->min().toMSecsSinceEpoch();
    const qint64 to = axis->max().toMSecsSinceEpoch();
    for (int i = 0; i < axis->tickCount(); ++i) {
        const qint64 at = from + (to - from) * i / (axis->tickCount() - 1);
        labels.push_back(QDateTime::fromMSecsSinceEpoch(at).toString(axis->format()).toStdString());
    }
    return labels;
}

// Shows the chart's window with the chart at this size and lays it out.
inline void showAt(QChartView* view, QSize size) {
    view->window()->resize(size);
    view->resize(size);
    view->window()->show();
    QCoreApplication::processEvents();
}

// Every text the shown chart draws (labels, titles) after its layout.
inline std::vector<std::string> shownTexts(QChartView* view) {
    QCoreApplication::processEvents();
    std::vector<std::string> texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text != nullptr && text->isVisible()) {
            texts.push_back(text->toPlainText().toStdString());
        }
    }
    return texts;
}

// Qt cuts a label that does not fit to "..." (or "…").
inline bool cutShort(const std::string& text) {
    return text.find("...") != std::string::npos || text.find("…") != std::string::npos;
}

}  // namespace varkell::visual::testing
