#pragma once
// The program's shortcuts win over a text field's own key bindings: with the
// cursor in a field of the main window (a page's address field, say), Ctrl+E
// still ends the program instead of moving the cursor to the end of the line,
// as the desktop's key scheme would have it. Only copying, cutting, pasting,
// undoing and selecting all stay the field's own.

#include <QObject>

class QKeyEvent;
class QWidget;

namespace varkell::host {

class ProgramShortcuts : public QObject {
public:
    // Watches the keys typed into any widget of `window`; the shortcuts are
    // those of the window's enabled actions.
    explicit ProgramShortcuts(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isProgramShortcut(const QKeyEvent& key) const;
    static bool isClipboardKey(const QKeyEvent& key);

    QWidget* window_;
};

}  // namespace varkell::host
