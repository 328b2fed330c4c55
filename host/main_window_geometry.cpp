#include "host/main_window_geometry.h"

#include <QWidget>

#include "platform/qt_window_fit.h"

namespace varkell::host {

namespace {

// The largest inside the screen's free area has, whatever the frame: the
// frame is known only once the window is placed (and there is none without
// a window manager).
QSize withinScreen(const QWidget& window, const QSize& wanted) {
    const QRect room = platform::screenRoomOf(&window);
    if (room.isEmpty()) return wanted;
    return platform::fitWindowGeometry(room, QRect(room.topLeft(), wanted), QMargins()).size();
}

QRect normalGeometryOf(const QWidget& window) {
    const QRect normal = window.normalGeometry();
    return normal.isValid() && !normal.isEmpty() ? normal : window.geometry();
}

}  // namespace

void MainWindowGeometry::restore(QWidget& window, const ProgramSettings& stored) {
    stored_ = QSize(stored.mainWidth, stored.mainHeight);
    window.resize(withinScreen(window, stored_));
    fitted(window);
    if (stored.mainStyle == 2) window.setWindowState(Qt::WindowMinimized);
    if (stored.mainStyle == 3) window.setWindowState(Qt::WindowMaximized);
}

void MainWindowGeometry::settle(QWidget& window) {
    platform::waitUntilPlaced(&window);
    if (window.windowState() != Qt::WindowNoState || !window.isVisible()) return;
    platform::fitWindowToScreen(&window);
    // What the window became once shown (its layout may not go below a
    // minimum) is still the stored size on this screen.
    fitted(window);
}

void MainWindowGeometry::setDefault(QWidget& window) {
    window.setWindowState(Qt::WindowNoState);
    stored_ = kDefaultSize;
    window.resize(window.isVisible() ? platform::fittedWindowSize(&window, kDefaultSize)
                                     : withinScreen(window, kDefaultSize));
    fitted(window);
}

void MainWindowGeometry::toggleMaximized(QWidget& window) {
    window.setWindowState(window.windowState() ^ Qt::WindowMaximized);
}

void MainWindowGeometry::save(const QWidget& window, ProgramSettings& settings) const {
    const QSize normal = normalGeometryOf(window).size();
    const QSize kept = normal == fitted_ ? stored_ : normal;
    settings.mainWidth = kept.width();
    settings.mainHeight = kept.height();
    settings.mainStyle = window.isMinimized() ? 2 : (window.isMaximized() ? 3 : 1);
}

void MainWindowGeometry::fitted(const QWidget& window) { fitted_ = normalGeometryOf(window).size(); }

}  // namespace varkell::host
