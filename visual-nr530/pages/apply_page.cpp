/*
 * A single "Применить изменения" button. It runs apply through runExclusiveOperation, which looks
 * up the device's apply-change export and calls it. The progress bar moves from 0 to 100 and a
 * confirmation is shown only when checkDeviceResult accepts the result.
 */
#include "visual-nr530/pages/apply_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/nr530_device.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-nr530/converter_services.h"

namespace varkell::nr530_visual {

ApplyPage::ApplyPage(ConverterServices& services, QWidget* parent)
    : ConverterPage(services, "ApplyPage", parent) {
    auto* button = visual::makeButton(this, "Button1", QStringLiteral("Применить изменения"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(button, &QPushButton::clicked, this, [this] { visual::runExclusiveOperation([this] { apply(); }); });
}

void ApplyPage::apply() {
    services_.progressPosition(0);
    auto* applyChange = services_.device().find(device_api::nr530::kApplyChange);
    // A missing export ends the operation silently, with progress left at 0.
    if (applyChange == nullptr) return;
    // A rejected result stops here, so neither progress 100 nor the message follows.
    if (!services_.checkDeviceResult(applyChange())) return;
    services_.progressPosition(100);
    visual::showPlainMessage("Изменения произведены!");
}

}  // namespace varkell::nr530_visual
