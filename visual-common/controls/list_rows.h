#pragma once
// What a page keeps with the rows of its lists besides their texts: the
// date-time a row stands for, so that reports take it from the row instead
// of reading the caption back.

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>

#include "interfaces/records.h"

namespace varkell::visual {

inline constexpr int kRowDateRole = Qt::UserRole;

inline void setRowDate(QTreeWidgetItem& row, DateTime when) { row.setData(0, kRowDateRole, when); }

inline std::optional<DateTime> rowDate(const QTreeWidgetItem* row) {
    if (row == nullptr) return std::nullopt;
    const QVariant value = row->data(0, kRowDateRole);
    if (!value.isValid()) return std::nullopt;
    return value.toDouble();
}

// The earliest and the latest date-time the rows of a list stand for, in
// whatever order the list holds them (rows without one are left out);
// nullopt when no row has one.
inline std::optional<std::pair<DateTime, DateTime>> rowDateSpan(const QTreeWidget& list) {
    std::optional<std::pair<DateTime, DateTime>> span;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        const std::optional<DateTime> when = rowDate(list.topLevelItem(r));
        if (!when || *when == 0.0) continue;
        if (!span) {
            span.emplace(*when, *when);
        } else {
            span->first = std::min(span->first, *when);
            span->second = std::max(span->second, *when);
        }
    }
    return span;
}

}  // namespace varkell::visual
