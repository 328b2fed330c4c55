/*
 * Checks fitWindowGeometry against a table of rooms, wanted insides and frames, and checks that a
 * frame larger than its room still leaves a 1 x 1 inside.
 */
#include "platform/qt_window_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace varkell::platform {
namespace {

struct FitCase {
    const char* what;
    QRect room;
    QRect wanted;
    QMargins frame;
    QRect expected;
};

std::string text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

const QMargins kNoFrame;
// These are the same margins as kLikelyWindowFrame, so the cases follow how a window that has not
// been shown yet is fitted.
const QMargins kFrame{8, 32, 8, 8};
// A desktop whose top panel takes 24 pixels.
const QRect kSmall(0, 0, 640, 480);
// Its free area runs from y 24 to y 799, so the inside of a framed window can start no higher than
// 24 + 32 = 56.
const QRect kWide(0, 24, 1280, 776);

TEST(WindowFit, HoldsTheWindowToTheScreensFreeArea) {
    // Take the case "off the right edge": the framed window starts at 1000 - 8 = 992 and is 656
    // wide, and the room's last column is 1279, so it moves to 1279 - 656 + 1 = 624, which puts
    // the inside's left edge at 632.
    const FitCase cases[] = {
        {"fits: stays", kWide, QRect(100, 100, 640, 480), kFrame, QRect(100, 100, 640, 480)},
        {"fits exactly without a frame", kSmall, QRect(0, 0, 640, 480), kNoFrame, QRect(0, 0, 640, 480)},
        {"the default window and its frame on a 640 x 480 screen", kSmall, QRect(8, 32, 640, 480), kFrame,
         QRect(8, 32, 624, 440)},
        {"1 x 1 stays", kSmall, QRect(8, 32, 1, 1), kFrame, QRect(8, 32, 1, 1)},
        {"nothing is narrower than 1 x 1", kSmall, QRect(8, 32, 0, -5), kFrame, QRect(8, 32, 1, 1)},
        {"largest stored size, small screen", kSmall, QRect(8, 32, 32767, 32767), kFrame,
         QRect(8, 32, 624, 440)},
        {"largest stored size, wide screen", kWide, QRect(8, 56, 32767, 32767), kFrame,
         QRect(8, 56, 1264, 736)},
        {"largest stored size, no frame", kWide, QRect(0, 0, 32767, 32767), kNoFrame, QRect(0, 24, 1280, 776)},
        {"off the left edge", kWide, QRect(-500, 300, 640, 480), kFrame, QRect(8, 300, 640, 480)},
        {"off the right edge", kWide, QRect(1000, 100, 640, 480), kFrame, QRect(632, 100, 640, 480)},
        {"above the top (under the panel)", kWide, QRect(100, -300, 640, 480), kFrame, QRect(100, 56, 640, 480)},
        {"below the bottom", kWide, QRect(100, 700, 640, 480), kFrame, QRect(100, 312, 640, 480)},
        {"far off every edge at once", kSmall, QRect(-32000, 32000, 200, 100), kFrame, QRect(8, 372, 200, 100)},
        {"too large and off the corner", kSmall, QRect(5000, 5000, 32767, 32767), kFrame,
         QRect(8, 32, 624, 440)},
        {"a screen to the right of another", QRect(1280, 0, 640, 480), QRect(0, 0, 320, 200), kNoFrame,
         QRect(1280, 0, 320, 200)},
    };
    for (const FitCase& c : cases) {
        const QRect fitted = fitWindowGeometry(c.room, c.wanted, c.frame);
        EXPECT_EQ(fitted, c.expected) << c.what << ": got " << text(fitted) << ", expected " << text(c.expected);
        // Every fitted window, frame included, must also lie inside its room, whatever the
        // expected rectangle says.
        EXPECT_TRUE(c.room.contains(fitted.marginsAdded(c.frame))) << c.what;
    }
}

TEST(WindowFit, AFrameLargerThanTheScreenLeavesTheSmallestWindow) {
    // The frame takes 30 pixels on each axis of a 20-pixel room, so the size left for the inside
    // is negative and is raised to 1 x 1. The framed window is then 31 x 31 and cannot lie inside
    // the room, so only the size is checked.
    const QRect fitted = fitWindowGeometry(QRect(0, 0, 20, 20), QRect(0, 0, 640, 480), QMargins(15, 15, 15, 15));
    EXPECT_EQ(fitted.size(), QSize(1, 1));
}

}  // namespace
}  // namespace varkell::platform
