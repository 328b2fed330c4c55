/*
 * Freezes the meter's readings and reads back one stored value at a time. The radio group lists
 * eleven items: the fixing date/time, eight tariff readings and two powers. The chosen index is
 * passed to the library read as the item number. prepare keeps a copy of the context, and both
 * handlers return at once until it has been set. Results go to a read-only edit, with the unit in
 * the label beside it.
 */
#include "visual-nr/pages/stored_data_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/values/number_text.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace nr = device_api::nr;

QStringList dataKinds() {
    QStringList items{QStringLiteral("Дата/время фиксации")};
    // Item 0 is the date/time, items 1 to 8 are the tariffs T1..T8, and items 9 and 10 are the
    // powers, so the index sent ranges from 0 to 10.
    for (int n = 1; n <= 8; ++n) items << QStringLiteral("Показания по тарифу T%1").arg(n);
    items << QStringLiteral("Трехминутная мощность") << QStringLiteral("Предыдущая трехминутная мощность");
    return items;
}

}  // namespace

StoredDataPage::StoredDataPage(QWidget* parent)
    : NrPage(kStoredDataPage, "StoredDataPage", parent),
      radioGroup12_(new visual::RadioGroup(QStringLiteral("RadioGroup12"), QStringLiteral(" Тип данных "),
                                           dataKinds(), this)),
      edit45_(new QLineEdit(this)),
      label122_(makeLabel(this, "Label122", QString())) {
    edit45_->setObjectName(QStringLiteral("Edit45"));
    edit45_->setReadOnly(true);
    radioGroup12_->setItemIndex(0);
    QGroupBox* freeze = makeGroupBox(this, "GroupBox100",
                                     QStringLiteral(" Фиксирование паказаний в отдельной области памяти "));
    QPushButton* button80 = makeButton(freeze, "Button80", QStringLiteral("Фиксирование показаний"));
    (new QHBoxLayout(freeze))->addWidget(button80);
    QPushButton* button76 = makeButton(this, "Button76", QStringLiteral("Считать"));
    auto* value = new QHBoxLayout;
    value->addWidget(edit45_);
    value->addWidget(label122_);
    value->addWidget(button76);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(freeze);
    layout->addWidget(radioGroup12_);
    layout->addLayout(value);
    layout->addStretch();
    connect(button80, &QPushButton::clicked, this, [this] { button80Click(); });
    connect(button76, &QPushButton::clicked, this, [this] { button76Click(); });
}

void StoredDataPage::button80Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // A broadcast: nobody answers it, so its result says nothing.
    if (auto* fixData = context_->device->find(nr::kFixData)) fixData();
    context_->progress(100);
}

void StoredDataPage::button76Click() {
    const int item = radioGroup12_->itemIndex();
    // The index is negative when no item is selected, and then nothing is read.
    if (!context_ || item < 0) return;
    const visual::OperationScope operation;
    auto* read = context_->device->find(nr::kReadFixedData);
    if (read == nullptr) return;
    uint8_t kind = 0;
    double value = 0.0;
    // The meter answers with a kind byte that decides how the value is read, independent of the
    // item that was asked for.
    if (!context_->checkResult(read(static_cast<uint8_t>(item), &kind, &value))) return;
    // Kind 0 is a date/time. The unit is cleared, but the edit changes only for a valid, positive
    // value; otherwise it keeps the previous text.
    if (kind == 0) {
        label122_->clear();
        const QDateTime at = visual::toQDateTime(value);
        if (at.isValid() && value > 0.0) edit45_->setText(visual::dateText(value) + QStringLiteral(" ") + visual::timeText(value));
    } else if (kind <= 10) {
        edit45_->setText(kind <= 8 ? visual::energyText(value) : visual::powerText(value));
        label122_->setText(kind <= 8 ? QStringLiteral("кВт*ч") : QStringLiteral("кВт"));
    }
}

}  // namespace varkell::nr_visual
