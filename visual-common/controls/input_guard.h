#pragma once
// Keeping the window alive during a long device operation without letting
// the user start anything else: the operation pumps events through
// pumpEventsRefusingInput(), which paints and runs timers but drops every
// mouse, keyboard and close event that arrives meanwhile (except for widgets
// an operation explicitly lets through, such as its own cancel button).
// OperationScope marks a running operation so that entry points of the
// plug-in (page opening, a second click) can refuse to start another.

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace varkell::visual {

// Processes pending events with user input refused.
void pumpEventsRefusingInput();

// While one exists, user input is refused during pumps except for the given
// widget and its children.
class InputAllowance {
public:
    explicit InputAllowance(QWidget* widget);
    ~InputAllowance();
    InputAllowance(const InputAllowance&) = delete;
    InputAllowance& operator=(const InputAllowance&) = delete;

private:
    QPointer<QWidget> widget_;
};

// A running operation of this plug-in. Nested scopes count.
class OperationScope {
public:
    OperationScope();
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    static bool isRunning();
};

// Runs `body` as an operation of this plug-in, unless one runs already (a
// click that arrives while a device call pumps events starts nothing).
template <typename Body>
void runExclusiveOperation(Body&& body) {
    if (OperationScope::isRunning()) return;
    OperationScope scope;
    body();
}

// The event filter behind pumpEventsRefusingInput (exposed for tests).
class InputRefusal final : public QObject {
public:
    static bool isRefused(QObject* target, QEvent::Type type);
protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace varkell::visual
