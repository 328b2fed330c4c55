#pragma once
// The bars and rows of a running profile read on their way to the chart and
// the list. They arrive a record at a time but reach the view a few times a
// second: redrawing the chart for every record would cost more than the line
// itself and keep the window from the user's clicks.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

#include "visual-common/controls/date_bar_chart.h"

namespace varkell::visual {

class ProfileShowQueue final : public QObject {
public:
    // Shows into series 0 of `chart` and the top level of `list`.
    ProfileShowQueue(DateBarChartView* chart, QTreeWidget* list, int intervalMs = 1000);
    ~ProfileShowQueue() override;
    ProfileShowQueue(const ProfileShowQueue&) = delete;
    ProfileShowQueue& operator=(const ProfileShowQueue&) = delete;

    // One record: its bar (none for a record that is not charted) and its
    // row, which has no parent yet and belongs to the queue until shown.
    void add(std::optional<QPointF> bar, QTreeWidgetItem* row);
    // Everything waiting reaches the chart and the list now.
    void flush();
    // Everything waiting is dropped (the list and the chart were emptied).
    void discard();

private:
    DateBarChartView* chart_;
    QTreeWidget* list_;
    QList<QPointF> bars_;
    QList<QTreeWidgetItem*> rows_;
    QTimer timer_;
};

}  // namespace varkell::visual
