#pragma once
// Windows are held to the screen: a stored or wished-for size larger than
// the screen's free area, or a place off its edges, would leave the title
// bar, the status bar or the close button out of reach (and a window of
// 32767 x 32767 pixels takes the X server gigabytes to draw).

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace varkell::platform {

// The frame a window manager puts around a window that has not been shown
// yet (title bar and borders of common desktops); the real one is known
// once the window is placed.
inline constexpr QMargins kLikelyWindowFrame{8, 32, 8, 8};

// Where a window whose inside is `wanted` and whose frame is `frame` goes
// within `room` (the screen's free area): the inside shrinks until the frame
// fits the room (never below 1 x 1), then the framed window moves in from
// every edge it crosses. A window that fits stays as it is.
QRect fitWindowGeometry(const QRect& room, const QRect& wanted, const QMargins& frame);

// The free area (without panels and docks) of the screen `window` shows on,
// or of the primary screen; empty without any screen.
QRect screenRoomOf(const QWidget* window);

// The frame around the top-level `window`: the window manager's once it is
// shown, kLikelyWindowFrame before; nothing for a frameless window.
QMargins windowFrameOf(const QWidget* window);

// `wanted` no larger than `window` can have on its screen, frame included.
QSize fittedWindowSize(const QWidget* window, const QSize& wanted);

// Shrinks and moves the top-level `window` into its screen's free area,
// by its real frame once it is placed.
void fitWindowToScreen(QWidget* window);

// Lets events run until the window manager has shown (and so placed) the
// top-level `window`, for at most `milliseconds`: before that its place is
// the one it asked for, usually the screen's corner.
void waitUntilPlaced(QWidget* window, int milliseconds = 2000);

}  // namespace varkell::platform
