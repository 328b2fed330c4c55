#pragma once
// The main window's size and state: taken from config.ini ([Programm]
// MainWidth, MainHeight, MainStyle) at start, held to the screen's free area,
// and saved back at close.

#include <QSize>

#include "host/connection_settings.h"

class QWidget;

namespace varkell::host {

class MainWindowGeometry {
public:
    // The size of the first start and of "По умолчанию".
    static constexpr QSize kDefaultSize{640, 480};

    // At creation: the stored size for the normal state, no larger than the
    // screen's free area; then the stored state.
    void restore(QWidget& window, const ProgramSettings& stored);
    // Once the window is shown: waits until the window manager has placed it,
    // then holds it, frame included, to the screen's free area. Dialogs
    // opened after this centre on the window where it really is.
    void settle(QWidget& window);
    // "По умолчанию": the normal state at the default size, as much of it as
    // the screen has room for.
    void setDefault(QWidget& window);
    // "Полный экран": maximised or back to normal, from the window's real
    // state (the window manager may have changed it).
    static void toggleMaximized(QWidget& window);
    // The window's size and state into `settings`. A size this program
    // fitted to the screen, and the user left as it was, is saved as the
    // file had it: on a larger screen the window gets it back.
    void save(const QWidget& window, ProgramSettings& settings) const;

private:
    void fitted(const QWidget& window);

    QSize stored_ = kDefaultSize;  // the normal size as config.ini has it
    QSize fitted_ = kDefaultSize;  // what it became on this screen
};

}  // namespace varkell::host
