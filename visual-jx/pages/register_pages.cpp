/*
 * Shows the meter's energy registers and its instantaneous power. RegisterPage serves two pages,
 * chosen by its kind, which picks the page id and a table of five boxes: tariffs 1 to 4 and the
 * sum. Each box has a label and a read button that reads its tariff through either the current or
 * the day-start export. prepare() hides the boxes beyond the meter's tariff code. InstantPowerPage
 * reads the power into the plugin store and shows it in a read-only edit.
 */
#include "visual-jx/pages/register_pages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/controls/wrapping_group_box.h"

namespace varkell::jx_visual {

namespace {

// Tariff 0 stands for the sum, and its box comes last.
constexpr RegisterBoxes kCurrentBoxes = {{
    {1, "GroupBox30", "Button17", "Label33"},
    {2, "GroupBox29", "Button16", "Label32"},
    {3, "GroupBox28", "Button15", "Label31"},
    {4, "GroupBox27", "Button14", "Label30"},
    {0, "GroupBox26", "Button13", "Label29"},
}};
constexpr RegisterBoxes kDayStartBoxes = {{
    {1, "GroupBox59", "Button56", "Label57"},
    {2, "GroupBox60", "Button58", "Label58"},
    {3, "GroupBox61", "Button60", "Label59"},
    {4, "GroupBox62", "Button71", "Label60"},
    {0, "GroupBox63", "Button72", "Label61"},
}};

QString boxTitle(uint8_t tariff) {
    return tariff == 0 ? QStringLiteral(" Сумма тарифов ") : QStringLiteral(" Тариф №%1 ").arg(tariff);
}

}  // namespace

RegisterPage::RegisterPage(Kind kind, VisualJx& plugin)
    : JxPage(kind == Kind::CurrentEnergy ? PageId::CurrentEnergy : PageId::DayStartEnergy,
             kind == Kind::CurrentEnergy ? "CurrentEnergyPage" : "DayStartEnergyPage", plugin),
      kind_(kind),
      boxes_(kind == Kind::CurrentEnergy ? kCurrentBoxes : kDayStartBoxes) {
    auto* layout = new QVBoxLayout(this);
    for (std::size_t n = 0; n < boxes_.size(); ++n) {
        const RegisterBox& box = boxes_[n];
        groups_[n] = visual::makeGroupBox(this, box.box, boxTitle(box.tariff));
        values_[n] = visual::makeLabel(groups_[n], box.label, QString());
        QPushButton* button = visual::makeButton(groups_[n], box.button, QStringLiteral("Считать"));
        auto* row = new QHBoxLayout(groups_[n]);
        row->addWidget(values_[n], 1);
        row->addWidget(new QLabel(QStringLiteral("кВт*ч"), groups_[n]));
        row->addWidget(button);
        // The box index is captured by value and picks the tariff read and the label filled.
        connect(button, &QPushButton::clicked, this, [this, n] { read(n); });
        layout->addWidget(groups_[n]);
    }
    layout->addStretch();
}

void RegisterPage::prepare() {
    const int code = plugin().meter().Config.TariffCode;
    for (std::size_t n = 0; n < boxes_.size(); ++n) {
        const uint8_t tariff = boxes_[n].tariff;
        // Code 1 shows T1, T2 and the sum; code 0 shows T1 alone, with no sum box; code 3 shows
        // all five.
        groups_[n]->setVisible(tariff == 0 ? code > 0 : tariff <= code + 1);
    }
}

void RegisterPage::read(std::size_t box) {
    progress(0);
    const uint8_t tariff = boxes_[box].tariff;
    double value = 0.0;
    uint8_t result = 0;
    if (kind_ == Kind::CurrentEnergy) {
        auto* fn = deviceExport(device_api::kReadTarifValue);
        if (fn == nullptr) return;
        // The two exports are called with different second arguments: 0 here, and 1 for the
        // day-start read.
        result = fn(tariff, 0, &value);
    } else {
        auto* fn = deviceExport(device_api::kReadTarifValueOfDay);
        if (fn == nullptr) return;
        result = fn(tariff, 1, &value);
    }
    // A failed read leaves the label's former value.
    if (!succeeded(result)) return;
    values_[box]->setText(visual::energyText(value));
    // The current read ends with readDone; the day-start read ends with progress 100 alone.
    if (kind_ == Kind::CurrentEnergy) {
        readDone();
    } else {
        progress(100);
    }
}

InstantPowerPage::InstantPowerPage(VisualJx& plugin)
    : JxPage(PageId::InstantPower, "InstantPowerPage", plugin), edit15_(new QLineEdit(this)) {
    edit15_->setObjectName(QStringLiteral("Edit15"));
    // It shows the power read; nothing takes a typed text from it.
    edit15_->setReadOnly(true);
    // The title alone is about as wide as the page area of a 640 x 480
    // window: there it wraps rather than widen the page.
    QGroupBox* box =
        new visual::WrappingGroupBox(QStringLiteral(" Мгновенная мощность, рассчитанная за минутный интервал "), this);
    box->setObjectName(QStringLiteral("GroupBox14"));
    QPushButton* button = visual::makeButton(box, "Button22", QStringLiteral("Считать"));
    auto* row = new QHBoxLayout(box);
    row->addWidget(new QLabel(QStringLiteral("Значение мощности"), box));
    row->addWidget(edit15_, 1);
    row->addWidget(new QLabel(QStringLiteral(", кВт"), box));
    row->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
    connect(button, &QPushButton::clicked, this, [this] { read(); });
}

void InstantPowerPage::read() {
    progress(0);
    // Cleared first, so a failed read or a missing export leaves the edit empty.
    edit15_->clear();
    auto* fn = deviceExport(device_api::kReadMPower);
    if (fn == nullptr) return;
    // The export writes through a reference straight into the store's InstantPower field.
    double& power = plugin().store().InstantPower;
    if (!succeeded(fn(&power))) return;
    edit15_->setText(visual::powerText(power));
    readDone();
}

}  // namespace varkell::jx_visual
