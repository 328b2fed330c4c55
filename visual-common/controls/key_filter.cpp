/*
 * Swallows every key press and shortcut override a watched widget gets, except Tab and Backtab, so
 * focus still moves.
 */
#include "visual-common/controls/key_filter.h"

#include <QKeyEvent>

namespace varkell::visual {

bool KeyRefusal::refuses(int key) { return key != Qt::Key_Tab && key != Qt::Key_Backtab; }

bool KeyRefusal::eventFilter(QObject* watched, QEvent* event) {
    // Events of any other type pass on unfiltered.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    return refuses(static_cast<QKeyEvent*>(event)->key());
}

}  // namespace varkell::visual
