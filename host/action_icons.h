#pragma once
// Icons of the main window's actions: the desktop's icon theme where it has
// one for the action, else one of Qt's own standard icons, so that every
// tool-bar button has a picture on any desktop.

#include <QIcon>

class QStyle;

namespace varkell::host {

// The icon of the action with this objectName; a null icon for an action
// that has none.
QIcon actionIcon(const char* objectName, const QStyle& style);

}  // namespace varkell::host
