#pragma once
// The user-level rule for controls that change the meter: every control
// whose object name contains "Write" (case-sensitive), and every control
// marked as changing the meter although its name lacks the word, is enabled
// only above level 0 (user).

#include <QWidget>

#include <cstdint>

namespace varkell::visual {

inline bool writeControlsEnabled(uint8_t userLevel) { return userLevel != 0; }

// Marks a control whose action changes the meter, so that the rule gates it
// like a "Write" control.
void markChangesMeter(QWidget* control);
bool isWriteControl(const QWidget* control);

// Applies the rule to `root` and every widget below it.
void applyWriteControlRule(QWidget* root, uint8_t userLevel);

}  // namespace varkell::visual
