/*
 * Shows the meter's network address from the description and writes a new one. The value is
 * checked against 1…65534 before anything is sent. Only after the meter accepts it are the store's
 * NewAddress and the description's MeterAddress both set.
 */
#include "visual-nr/pages/meter_address_page.h"

#include <QFormLayout>
#include <QPushButton>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/values/typed_number.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {
constexpr int64_t kLastAddress = 65534;  // 65535 addresses every meter
}  // namespace

MeterAddressPage::MeterAddressPage(QWidget* parent)
    : NrPage(kMeterAddressPage, "MeterAddressPage", parent), edit16_(new QLineEdit(this)) {
    edit16_->setObjectName(QStringLiteral("Edit16"));
    // Entry is limited to a whole number of up to five digits; the range itself is checked on
    // write.
    platform::shapeField(edit16_, platform::FieldShape::wholeNumber(5));
    auto* writeButton1 = makeButton(this, "WriteButton1", QStringLiteral("Установить новый адрес"));
    connect(writeButton1, &QPushButton::clicked, this, [this] { writeAddress(); });
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Адрес счетчика"), edit16_);
    layout->addRow(QString(), writeButton1);
}

void MeterAddressPage::prepare(const PageContext& context) {
    edit16_->setText(QString::number(context.meter.MeterAddress));
}

// The range check comes before the export lookup, so a refused value reaches neither the library
// nor the meter.
void MeterAddressPage::writeAddress() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<int64_t> address = visual::typedNumber(edit16_->text(), 1, kLastAddress);
    if (!address) {
        visual::showInputError("Адрес счетчика должен быть задан в интервале от 1 до 65534");
        return;
    }
    auto* write = action.find(device_api::nr::kWriteAddresMetter);
    if (write == nullptr) return;
    // If the meter refuses, neither the store nor the description changes.
    if (!action.check(write(static_cast<int32_t>(*address)))) return;
    action.services().store().NewAddress = static_cast<int32_t>(*address);
    // The narrowing cast keeps the value, since the range check caps it at 65534.
    action.services().meter().MeterAddress = static_cast<uint16_t>(*address);
    action.progress(100);
    action.correctionLine();
    visual::showPlainMessage("Запись произведена успешно! Адрес счетчика изменен!");
}

}  // namespace varkell::nr_visual
