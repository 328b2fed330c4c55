/*
 * Gates the controls that change the meter by user level. A control counts as a write control by
 * its object name or by the property that markChangesMeter sets, and applyWriteControlRule gives
 * the root and all its descendants the same enabled state.
 */
#include "visual-common/controls/write_controls.h"

#include <QVariant>

namespace varkell::visual {

namespace {
constexpr const char* kChangesMeter = "varkellChangesMeter";
}  // namespace

void markChangesMeter(QWidget* control) {
    if (control != nullptr) control->setProperty(kChangesMeter, true);
}

bool isWriteControl(const QWidget* control) {
    return control->objectName().contains(QLatin1String("Write")) || control->property(kChangesMeter).toBool();
}

void applyWriteControlRule(QWidget* root, uint8_t userLevel) {
    if (root == nullptr) return;
    const bool enabled = writeControlsEnabled(userLevel);
    if (isWriteControl(root)) root->setEnabled(enabled);
    // findChildren searches recursively, so controls nested in frames or group boxes are gated
    // too.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (isWriteControl(widget)) widget->setEnabled(enabled);
    }
}

}  // namespace varkell::visual
