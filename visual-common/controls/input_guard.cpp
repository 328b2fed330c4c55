/*
 * Refuses user input while a device operation pumps events. pumpEventsRefusingInput installs an
 * InputRefusal filter on the application for a single processEvents call. The filter drops each
 * user-action event unless its target is a widget an InputAllowance has registered, or a child of
 * one. The allowances live in one shared list, and OperationScope keeps a separate count of
 * running operations.
 */
#include "visual-common/controls/input_guard.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace varkell::visual {

namespace {

int runningOperations = 0;
std::vector<QPointer<QWidget>>& allowedWidgets() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

bool isUserAction(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool isAllowed(QObject* target) {
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr) return false;
    return std::any_of(allowedWidgets().begin(), allowedWidgets().end(),
                       [widget](const QPointer<QWidget>& allowed) {
                           // A destroyed allowed widget leaves a null QPointer, which matches
                           // nothing.
                           return allowed && (allowed == widget || allowed->isAncestorOf(widget));
                       });
}

}  // namespace

bool InputRefusal::isRefused(QObject* target, QEvent::Type type) {
    return isUserAction(type) && !isAllowed(target);
}

bool InputRefusal::eventFilter(QObject* watched, QEvent* event) {
    if (!isRefused(watched, event->type())) return false;
    // Returning true stops the event before it reaches its target.
    event->ignore();
    return true;
}

void pumpEventsRefusingInput() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) return;
    InputRefusal refusal;
    application->installEventFilter(&refusal);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    application->removeEventFilter(&refusal);
}

InputAllowance::InputAllowance(QWidget* widget) : widget_(widget) {
    allowedWidgets().push_back(widget_);
}

InputAllowance::~InputAllowance() {
    auto& widgets = allowedWidgets();
    auto found = std::find(widgets.begin(), widgets.end(), widget_);
    if (found != widgets.end()) widgets.erase(found);
    // Besides this allowance's own entry, entries whose widgets were destroyed meanwhile are swept
    // out here.
    widgets.erase(std::remove(widgets.begin(), widgets.end(), QPointer<QWidget>()), widgets.end());
}

OperationScope::OperationScope() { ++runningOperations; }
// Nested scopes stack on the shared count, so isRunning stays true until the outermost scope ends.
OperationScope::~OperationScope() { --runningOperations; }
bool OperationScope::isRunning() { return runningOperations > 0; }

}  // namespace varkell::visual
