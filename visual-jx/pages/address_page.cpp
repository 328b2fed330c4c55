/*
 * Writes the meter's network address. One box, with a single address edit, serves JX6 and JX4
 * single-address meters; another, with check boxes for address and subnet, serves the other JX4
 * versions. prepare shows one box and writeAddress picks its path by the same subnetShown test.
 * Input is checked before anything is sent through the device library. On success the JX6 path and
 * the ticked-address subnet path put the new address byte into the cached description; the JX4
 * single-address path leaves it as it was.
 */
#include "visual-jx/pages/address_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-jx/meter_device.h"

namespace varkell::jx_visual {

namespace {

// An address or a subnet address: 0..255 at most.
QLineEdit* makeNumberEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The 0..255 range is enforced by the input checks on write, not here.
    platform::shapeField(edit, platform::FieldShape::wholeNumber(3));
    return edit;
}

// The rules above the edits wrap on a narrow page area rather than cut.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

AddressPage::AddressPage(VisualJx& plugin)
    : JxPage(PageId::Address, "AddressPage", plugin),
      groupBox37_(visual::makeGroupBox(this, "GroupBox37", QString())),
      edit16_(makeNumberEdit(groupBox37_, "Edit16")),
      groupBox1_(visual::makeGroupBox(this, "GroupBox1", QString())),
      checkBox1_(new QCheckBox(QStringLiteral("Адрес счётчика "), groupBox1_)),
      edit3_(makeNumberEdit(groupBox1_, "Edit3")),
      checkBox2_(new QCheckBox(QStringLiteral("Адрес в группе"), groupBox1_)),
      edit4_(makeNumberEdit(groupBox1_, "Edit4")) {
    // The upper bound comes from the generation, so the text matches what checkSingleAddress
    // accepts for it.
    const QString range = QStringLiteral("Адрес счётчика должен находиться в пределах [1-%1]")
                              .arg(plugin.generation().highestAddress);
    auto* single = new QFormLayout(groupBox37_);
    single->addRow(wrappedLabel(range, groupBox37_));
    single->addRow(QStringLiteral("Адрес счётчика "), edit16_);

    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox2_->setObjectName(QStringLiteral("CheckBox2"));
    auto* both = new QFormLayout(groupBox1_);
    both->addRow(wrappedLabel(QStringLiteral("Адрес счётчика должен находиться в пределах [1-255]"), groupBox1_));
    both->addRow(wrappedLabel(
        QStringLiteral("Адрес подсети в которой находится счётчик должен задаваться в пределах [0-255]"),
        groupBox1_));
    both->addRow(checkBox1_, edit3_);
    both->addRow(checkBox2_, edit4_);
    // Hidden from the start, because prepare returns early on JX6 and relies on the single-address
    // box already being the one shown.
    groupBox1_->hide();

    auto* write = visual::makeButton(this, "WriteButton1", QStringLiteral("Установить новый адрес"));
    connect(write, &QPushButton::clicked, this, [this] { writeAddress(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox37_);
    layout->addWidget(groupBox1_);
    layout->addWidget(write, 0, Qt::AlignLeft);
    layout->addStretch();
}

bool AddressPage::subnetShown() const {
    return !plugin().generation().isJx6() && plugin().meter().VersionCode != kJx4SingleAddress;
}

void AddressPage::prepare() {
    if (plugin().generation().isJx6()) return;
    groupBox37_->setVisible(!subnetShown());
    groupBox1_->setVisible(subnetShown());
}

void AddressPage::writeAddress() {
    // Progress is reset before either path, including when input is refused.
    progress(0);
    if (subnetShown()) {
        writeAddressAndSubnet();
    } else {
        writeSingleAddress();
    }
}

void AddressPage::writeSingleAddress() {
    const InputCheck check = checkSingleAddress(plugin().generation(), edit16_->text().toStdString());
    // Refused input is reported and nothing is sent to the meter.
    if (!check.accepted()) return refuse(check);
    MeterDescriptionJx& meter = plugin().meter();
    if (plugin().generation().isJx6()) {
        auto* write = deviceExport(device_api::jx6::kWriteAddresMetter);
        // A missing export or a failed write returns early with the description untouched.
        if (write == nullptr || !succeeded(write(static_cast<uint8_t>(check.value)))) return;
        // Only the address bits change; KD above them stays the meter's.
        meter.KdAndAddress = withNetworkAddress(meter.KdAndAddress, static_cast<uint8_t>(check.value));
    } else {
        // The JX4 export takes the whole checked value and leaves the description as it was.
        auto* write = deviceExport(device_api::jx4::kWriteAddresMetter);
        if (write == nullptr || !succeeded(write(check.value))) return;
    }
    writeDone("Запись произведена успешно! Адрес счетчика изменен!");
}

void AddressPage::writeAddressAndSubnet() {
    const InputCheck check = checkAddressAndSubnet(checkBox1_->isChecked(), edit3_->text().toStdString(),
                                                   checkBox2_->isChecked(), edit4_->text().toStdString());
    // The check combines both edits and their check boxes into a single value.
    if (!check.accepted()) return refuse(check);
    auto* write = deviceExport(device_api::jx4::kWriteAddresMetter);
    if (write == nullptr || !succeeded(write(check.value))) return;
    // The value sent carries the subnet and two flag bits where the address
    // word keeps KD: of it only the new address goes into the word.
    if (checkBox1_->isChecked()) {
        // Reached only when the address box was ticked; a subnet-only write leaves the
        // description's address byte as it was.
        MeterDescriptionJx& meter = plugin().meter();
        meter.KdAndAddress = withNetworkAddress(meter.KdAndAddress, static_cast<uint8_t>(check.value & 0xFF));
    }
    writeDone("Запись произведена успешно! Адрес счетчика изменен!", false);
}

}  // namespace varkell::jx_visual
