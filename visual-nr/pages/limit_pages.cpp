#include "visual-nr/pages/limit_pages.h"

#include <QGridLayout>

#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

const LimitBoxNames kEnergyLimitBoxes = {
    {"GroupBox68", "GroupBox69", "GroupBox70", "GroupBox71", "GroupBox72", "GroupBox73", "GroupBox74",
     "GroupBox75"},
    "GroupBox76"};
const LimitBoxNames kPowerLimitBoxes = {
    {"GroupBox53", "GroupBox92", "GroupBox93", "GroupBox94", "GroupBox95", "GroupBox96", "GroupBox97",
     "GroupBox98"},
    "GroupBox99"};

}  // namespace

LimitBoxesPage::LimitBoxesPage(int index, const char* objectName, const LimitBoxNames& names, QWidget* parent)
    : NrPage(index, objectName, parent), allBox_(makeGroupBox(this, names.all, QString())) {
    auto* layout = new QGridLayout(this);
    for (int n = 0; n < 8; ++n) {
        QGroupBox* box = makeGroupBox(this, names.tariffs[static_cast<std::size_t>(n)],
                                      QStringLiteral(" Тариф %1 ").arg(n + 1));
        tariffBoxes_[static_cast<std::size_t>(n)] = box;
        layout->addWidget(box, n / 2, n % 2);
    }
    layout->addWidget(allBox_, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
}

void LimitBoxesPage::prepare(const PageContext& context) {
    const LimitBoxes shown = limitBoxes(tariffsInUse(context.meter));
    for (int n = 0; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->setVisible(n < shown.tariffBoxes);
    allBox_->setVisible(shown.allBox);
}

EnergyLimitsPage::EnergyLimitsPage(QWidget* parent)
    : LimitBoxesPage(kEnergyLimitsPage, "EnergyLimitsPage", kEnergyLimitBoxes, parent) {}

PowerLimitsPage::PowerLimitsPage(QWidget* parent)
    : LimitBoxesPage(kPowerLimitsPage, "PowerLimitsPage", kPowerLimitBoxes, parent) {}

}  // namespace varkell::nr_visual
