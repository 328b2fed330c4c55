#include "visual-nr/pages/meter_address_page.h"

#include <QFormLayout>

#include "visual-common/key_filter.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

MeterAddressPage::MeterAddressPage(QWidget* parent)
    : NrPage(kMeterAddressPage, "MeterAddressPage", parent), edit16_(new QLineEdit(this)) {
    edit16_->setObjectName(QStringLiteral("Edit16"));
    edit16_->installEventFilter(visual::CharacterFilter::digits(edit16_));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Адрес счетчика"), edit16_);
}

void MeterAddressPage::prepare(const PageContext& context) {
    edit16_->setText(QString::number(context.meter.MeterAddress));
}

}  // namespace varkell::nr_visual
