#pragma once
// The list of a load profile ("Дата", "Время", "Значение, кВт*ч",
// "Статус") as every profile page shows it: columns wide enough for their
// captions and their texts.

#include <QTreeWidget>

namespace varkell::visual {

QTreeWidget* makeProfileList(QWidget* parent, const char* name);

}  // namespace varkell::visual
