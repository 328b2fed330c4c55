#include "platform/qt_window_fit.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace varkell::platform {

namespace {

// The start of a span of `length` moved into [low, high]: in from the far
// edge first, so that a span longer than the room keeps its start (the
// title bar, the menu) in sight.
int placeWithin(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length + 1));
}

bool isPlaced(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->isExposed();
}

}  // namespace

QRect fitWindowGeometry(const QRect& room, const QRect& wanted, const QMargins& frame) {
    const QSize most = room.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize inside = wanted.size().boundedTo(most).expandedTo(QSize(1, 1));
    QRect outer(wanted.topLeft() - QPoint(frame.left(), frame.top()), inside.grownBy(frame));
    outer.moveLeft(placeWithin(outer.left(), outer.width(), room.left(), room.right()));
    outer.moveTop(placeWithin(outer.top(), outer.height(), room.top(), room.bottom()));
    return outer.marginsRemoved(frame);
}

QRect screenRoomOf(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QMargins windowFrameOf(const QWidget* window) {
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    if (!isPlaced(window)) return kLikelyWindowFrame;
    const QRect inside = window->geometry();
    const QRect outer = window->frameGeometry();
    return {inside.left() - outer.left(), inside.top() - outer.top(), outer.right() - inside.right(),
            outer.bottom() - inside.bottom()};
}

QSize fittedWindowSize(const QWidget* window, const QSize& wanted) {
    const QRect room = screenRoomOf(window);
    if (room.isEmpty()) return wanted;
    return fitWindowGeometry(room, QRect(room.topLeft(), wanted), windowFrameOf(window)).size();
}

void fitWindowToScreen(QWidget* window) {
    const QRect room = screenRoomOf(window);
    if (room.isEmpty()) return;
    const QMargins frame = windowFrameOf(window);
    // move() places a window by its frame's corner.
    const QRect outer = isPlaced(window) ? window->frameGeometry() : QRect(window->pos(), window->size().grownBy(frame));
    const QRect fitted = fitWindowGeometry(room, outer.marginsRemoved(frame), frame);
    if (fitted.size() != window->size()) window->resize(fitted.size());
    const QPoint corner = fitted.topLeft() - QPoint(frame.left(), frame.top());
    if (corner != outer.topLeft()) window->move(corner);
}

void waitUntilPlaced(QWidget* window, int milliseconds) {
    if (window == nullptr || !window->isVisible() || window->isMinimized() || isPlaced(window)) return;
    // Only what the window system says is let through: the user's clicks
    // wait for the window to be there.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop, window] {
        if (isPlaced(window)) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // What the window manager sent with the window's showing (its place,
    // its frame) is taken in before anyone asks for it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace varkell::platform
