#pragma once
// The user-level rule for controls that change the meter: every control
// whose object name contains "Write" (case-sensitive) is enabled only above
// level 0 (user).

#include <QWidget>

#include <cstdint>

namespace varkell::visual {

inline bool writeControlsEnabled(uint8_t userLevel) { return userLevel != 0; }

// Applies the rule to `root` and every widget below it.
void applyWriteControlRule(QWidget* root, uint8_t userLevel);

}  // namespace varkell::visual
