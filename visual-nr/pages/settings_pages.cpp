#include "visual-nr/pages/settings_pages.h"

#include <QVBoxLayout>

#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {
QVBoxLayout* stack(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}
}  // namespace

ProtectionPage::ProtectionPage(QWidget* parent)
    : NrPage(kProtectionPage, "ProtectionPage", parent), label25_(makeLabel(this, "Label25", QString())) {
    stack(this)->addWidget(label25_);
}

void ProtectionPage::prepare(const PageContext&) { label25_->setAutoFillBackground(true); }

BatteryPage::BatteryPage(QWidget* parent)
    : NrPage(kBatteryPage, "BatteryPage", parent),
      groupBox51_(makeGroupBox(this, "GroupBox51", QStringLiteral(" Установка ресурса батареи "))) {
    stack(this)->addWidget(groupBox51_);
}

void BatteryPage::prepare(const PageContext& context) {
    const uint8_t core = context.meter.Identity.CoreType;
    if (core == 2 || (core == 1 && context.userLevel < 3)) groupBox51_->hide();
}

ServiceCommandsPage::ServiceCommandsPage(QWidget* parent)
    : NrPage(kServiceCommandsPage, "ServiceCommandsPage", parent) {}

void ServiceCommandsPage::prepare(const PageContext& context) {
    if (context.form == nullptr) return;
    if (auto* lock = context.form->findChild<QGroupBox*>(QStringLiteral("GroupBox22"))) {
        lock->setVisible(context.userLevel >= 2);
    }
}

}  // namespace varkell::nr_visual
