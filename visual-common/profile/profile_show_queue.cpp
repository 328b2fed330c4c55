/*
 * Collects chart bars and list rows and hands them to the view in batches. add starts the
 * single-shot timer only when it is idle, so a burst of records gives one flush per interval.
 */
#include "visual-common/profile/profile_show_queue.h"

namespace varkell::visual {

ProfileShowQueue::ProfileShowQueue(DateBarChartView* chart, QTreeWidget* list, int intervalMs)
    : chart_(chart), list_(list) {
    timer_.setSingleShot(true);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { flush(); });
}

// Rows still waiting have no parent, so the queue deletes them itself.
ProfileShowQueue::~ProfileShowQueue() { qDeleteAll(rows_); }

void ProfileShowQueue::add(std::optional<QPointF> bar, QTreeWidgetItem* row) {
    if (bar) bars_.append(*bar);
    if (row != nullptr) rows_.append(row);
    if (!timer_.isActive()) timer_.start();
}

void ProfileShowQueue::flush() {
    timer_.stop();
    if (!bars_.isEmpty()) {
        chart_->appendBars(0, bars_);
        bars_.clear();
    }
    if (!rows_.isEmpty()) {
        // The list takes ownership of the rows, so the queue only forgets its pointers.
        list_->addTopLevelItems(rows_);
        rows_.clear();
    }
}

void ProfileShowQueue::discard() {
    timer_.stop();
    bars_.clear();
    qDeleteAll(rows_);
    rows_.clear();
}

}  // namespace varkell::visual
