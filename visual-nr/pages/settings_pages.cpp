/*
 * Builds two small meter pages. The first reads one flag byte from the meter and shows it as text.
 * The second reads and writes the battery resource byte. Each handler opens a PageAction, looks up
 * the library export, passes the call's result to action.check and, on success, adds a read or
 * correction line and sets progress to 100. The battery byte is mirrored in the shared store's
 * Battery field, so the store always holds the last value read or written here.
 */
#include "visual-nr/pages/settings_pages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/values/typed_number.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {
// The layout is installed on the page itself and aligned to the top, so the widgets stay packed at
// the top instead of spreading over the page height.
QVBoxLayout* stack(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}
}  // namespace

ProtectionPage::ProtectionPage(QWidget* parent)
    : NrPage(kProtectionPage, "ProtectionPage", parent), label25_(makeLabel(this, "Label25", QString())) {
    auto* button18 = makeButton(this, "Button18", QStringLiteral("Считать"));
    connect(button18, &QPushButton::clicked, this, [this] { readFlag(); });
    QVBoxLayout* layout = stack(this);
    layout->addWidget(label25_);
    layout->addWidget(button18);
}

// Lets the label paint its own background, which a palette background colour needs in order to
// show.
void ProtectionPage::prepare(const PageContext&) { label25_->setAutoFillBackground(true); }

void ProtectionPage::readFlag() {
    PageAction action(*this);
    // When the action converts to false, the handler stops before any export lookup or progress
    // change.
    if (!action) return;
    auto* read = action.find(device_api::kReadMeterFlag);
    if (read == nullptr) return;
    uint8_t flag = 0;
    // Only the values 0 and 1 change the label; any other byte leaves the previous text but still
    // counts as a read line. Progress goes to 100 whether or not the check passed.
    if (action.check(read(&flag))) {
        if (flag == 0) label25_->setText(QStringLiteral("Установлен"));
        if (flag == 1) label25_->setText(QStringLiteral("Отсутствует"));
        action.readLine();
    }
    action.progress(100);
}

namespace {
// The byte value the read returns when the meter has no resource set.
constexpr uint8_t kNoBatteryResource = 255;
// The meter keeps the resource in months, in one byte below 255.
constexpr int64_t kMostBatteryYears = 21;
}  // namespace

BatteryPage::BatteryPage(QWidget* parent)
    : NrPage(kBatteryPage, "BatteryPage", parent),
      groupBox51_(makeGroupBox(this, "GroupBox51", QStringLiteral(" Установка ресурса батареи "))),
      gauge1_(new QProgressBar(this)),
      comboBox15_(new QComboBox(groupBox51_)) {
    gauge1_->setObjectName(QStringLiteral("Gauge1"));
    gauge1_->setRange(0, 100);
    gauge1_->setValue(0);
    comboBox15_->setObjectName(QStringLiteral("ComboBox15"));
    // Years listed or typed; a typed value is taken as typed: no completion
    // from the list ("1" is not "10"), no typed value added to the list.
    comboBox15_->setEditable(true);
    comboBox15_->setCompleter(nullptr);
    comboBox15_->setInsertPolicy(QComboBox::NoInsert);
    comboBox15_->addItems({QStringLiteral("Выкл."), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("10"),
                           QStringLiteral("12"), QStringLiteral("16")});
    platform::shapeField(comboBox15_->lineEdit(), platform::FieldShape::wholeNumber(2));
    // Nothing chosen until the user chooses: the write would send it.
    comboBox15_->setCurrentIndex(-1);
    auto* button52 = makeButton(this, "Button52", QStringLiteral("Считать"));
    auto* writeButton129 = makeButton(groupBox51_, "WriteButton129", QStringLiteral("Записать"));
    connect(button52, &QPushButton::clicked, this, [this] { readBattery(); });
    connect(writeButton129, &QPushButton::clicked, this, [this] { writeBattery(); });
    auto* setting = new QHBoxLayout(groupBox51_);
    setting->addWidget(comboBox15_);
    setting->addWidget(writeButton129);
    QVBoxLayout* layout = stack(this);
    layout->addWidget(gauge1_);
    layout->addWidget(button52);
    layout->addWidget(groupBox51_);
}

void BatteryPage::readBattery() {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::kReadPowerBattery);
    if (read == nullptr) return;
    // This is a reference into the store. The value is copied into a local first and written back
    // only after the check passes, so a failed read leaves the store unchanged.
    uint8_t& battery = action.services().store().Battery;
    uint8_t value = battery;
    if (!action.check(read(&value))) return;
    battery = value;
    if (value == kNoBatteryResource) {
        gauge1_->setValue(0);
        visual::showPlainMessage("У счетчика не задан ресурс батареи!");
    } else {
        // The gauge range is 0..100, so larger bytes are clipped: for example, 120 shows as 100.
        // The value 255 was already handled above.
        gauge1_->setValue(std::min<int>(value, 100));
    }
    action.progress(100);
    action.readLine();
}

void BatteryPage::writeBattery() {
    PageAction action(*this);
    if (!action) return;
    // "Выкл." switches the resource off; otherwise the years listed or typed.
    const QString text = comboBox15_->currentText();
    // The first item ("Выкл.") maps to 0. Any other text must parse as a whole number from 0 to
    // 21: "16" gives 16, while "25" or an empty text gives no value and shows the input error.
    const std::optional<int64_t> years =
        text == comboBox15_->itemText(0) ? std::optional<int64_t>(0) : visual::typedNumber(text, 0, kMostBatteryYears);
    if (!years) {
        return visual::showInputError(
            "Ресурс батареи должен быть задан в годах в интервале от 0 до 21 (0 или «Выкл.» - ресурс не задан)");
    }
    auto* write = action.find(device_api::kWritePowerBattery);
    if (write == nullptr) return;
    // At most 21 here, so the value fits in one byte.
    const auto value = static_cast<uint8_t>(*years);
    if (!action.check(write(value))) return;
    action.services().store().Battery = value;
    action.progress(100);
    // The gauge shows full for any nonzero number of years and empty for 0; it does not show the
    // years themselves.
    gauge1_->setValue(value != 0 ? 100 : 0);
    action.correctionLine();
    visual::showWriteSuccess();
}

void BatteryPage::prepare(const PageContext& context) {
    const uint8_t core = context.meter.Identity.CoreType;
    // Core type 2 always hides the setting, and core type 1 hides it below user level 3. Nothing
    // here shows the group again once it is hidden.
    if (core == 2 || (core == 1 && context.userLevel < 3)) groupBox51_->hide();
}

}  // namespace varkell::nr_visual
