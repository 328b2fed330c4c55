#pragma once
// What a page keeps with the rows of its lists besides their texts: the
// date-time a row stands for, so that reports take it from the row instead
// of reading the caption back.

#include <QTreeWidgetItem>
#include <QVariant>

#include <optional>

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

}  // namespace varkell::visual
