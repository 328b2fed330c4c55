#include "host/program_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace varkell::host {

ProgramShortcuts::ProgramShortcuts(QWidget* window) : QObject(window), window_(window) {
    // The field that has the focus is asked first whether it wants the key
    // (a shortcut override), so only a filter in front of every widget can
    // answer for it.
    QApplication::instance()->installEventFilter(this);
}

bool ProgramShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != window_) return false;  // a dialog's fields keep their keys
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isProgramShortcut(*key)) return false;
    // Copying, pasting and undoing in a text field stay the field's: Ctrl+C
    // would otherwise start a search (and close the tariff-template editor)
    // instead of copying the text.
    if (widget->testAttribute(Qt::WA_InputMethodEnabled) && isClipboardKey(*key)) return false;
    // Not accepted: no widget takes the key, and the shortcut runs.
    key->ignore();
    return true;
}

bool ProgramShortcuts::isClipboardKey(const QKeyEvent& key) {
    for (const QKeySequence::StandardKey standard :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
          QKeySequence::Redo, QKeySequence::SelectAll}) {
        if (key.matches(standard)) return true;
    }
    return false;
}

bool ProgramShortcuts::isProgramShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
    for (const QAction* action : window_->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) return true;
    }
    return false;
}

}  // namespace varkell::host
