/*
 * Sets the enabled state of root and of its descendants whose object names contain "Write" from
 * writeControlsEnabled.
 */
#include "visual-common/write_controls.h"

namespace varkell::visual {

void applyWriteControlRule(QWidget* root, uint8_t userLevel) {
    if (root == nullptr) return;
    const bool enabled = writeControlsEnabled(userLevel);
    const QLatin1String mark("Write");
    // findChildren returns only descendants, so root is checked apart.
    if (root->objectName().contains(mark)) root->setEnabled(enabled);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->objectName().contains(mark)) widget->setEnabled(enabled);
    }
}

}  // namespace varkell::visual
