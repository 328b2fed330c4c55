// The user-level gate of the controls that change the meter.

#include <gtest/gtest.h>

#include <QPushButton>

#include "visual-common/tests/qt_application.h"
#include "visual-common/controls/write_controls.h"

namespace varkell::visual {
namespace {

// The marked button's name lacks the text "Write", so only markChangesMeter can bring it under the
// rule; "Button7" is neither named nor marked and must stay enabled at any level.
TEST(WriteControls, NamedAndMarkedControlsFollowTheUserLevel) {
    testing::application();
    QWidget root;
    auto* named = new QPushButton(&root);
    named->setObjectName(QStringLiteral("WriteButton1"));
    auto* marked = new QPushButton(&root);
    marked->setObjectName(QStringLiteral("WirteButton40"));
    markChangesMeter(marked);
    auto* reading = new QPushButton(&root);
    reading->setObjectName(QStringLiteral("Button7"));

    // Level 0 is the user level, which must disable both write controls; any nonzero level enables
    // them again.
    applyWriteControlRule(&root, 0);
    EXPECT_FALSE(named->isEnabled());
    EXPECT_FALSE(marked->isEnabled());
    EXPECT_TRUE(reading->isEnabled());
    applyWriteControlRule(&root, 1);
    EXPECT_TRUE(named->isEnabled());
    EXPECT_TRUE(marked->isEnabled());
}

}  // namespace
}  // namespace varkell::visual
