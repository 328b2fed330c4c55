/*
 * The page shows the meter's configuration: the tariff count is shown read-only, followed by three
 * tariffing and clock check boxes and a decimal-point choice visible only above user level 2. On
 * JX6 the tariff count is a radio group that snaps back to the stored code; on JX4 it is a
 * disabled group of four radio buttons. prepare decides the decimal-point visibility and loads
 * every control from the meter's Config. writeConfiguration builds a MeterConfig from the controls
 * while keeping the stored tariff code. On success it copies the accepted fields back, recomputes
 * the store's decimal places and rebuilds the menu; on failure it reloads the controls from
 * Config.
 */
#include "visual-jx/pages/configuration_page.h"

#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-jx/meter_device.h"

namespace varkell::jx_visual {

namespace {
// The list index equals the tariff code: code 0 shows "T1" and code 3 shows "T1,T2,T3,T4".
const QStringList kTariffItems = {QStringLiteral("T1"), QStringLiteral("T1,T2"), QStringLiteral("T1,T2,T3"),
                                  QStringLiteral("T1,T2,T3,T4")};
}  // namespace

ConfigurationPage::ConfigurationPage(VisualJx& plugin)
    : JxPage(PageId::Configuration, "ConfigurationPage", plugin),
      checkBox3_(new QCheckBox(QStringLiteral("Автопереход на зимнее/летнее время"), this)),
      checkBox4_(new QCheckBox(QStringLiteral("Использовать внешнюю тарификацию"), this)),
      checkBox5_(new QCheckBox(QStringLiteral("Тарифицировать выходные дни"), this)),
      radioGroup2_(new visual::RadioGroup(QStringLiteral("RadioGroup2"), QStringLiteral(" Положение точки "),
                                          {QStringLiteral("00000000"), QStringLiteral("00000.000"),
                                           QStringLiteral("000000.00"), QStringLiteral("0000000.0")},
                                          this)) {
    auto* layout = new QVBoxLayout(this);
    const QString tariffTitle = QStringLiteral(" Количество действующих тарифов ");
    if (plugin.generation().isJx6()) {
        radioGroup1_ = new visual::RadioGroup(QStringLiteral("RadioGroup1"), tariffTitle, kTariffItems, this);
        // The count is the meter's: a click snaps back to it.
        for (auto* button : radioGroup1_->findChildren<QRadioButton*>()) {
            connect(button, &QRadioButton::clicked, this,
                    [this] { showTariffCode(this->plugin().meter().Config.TariffCode); });
        }
        layout->addWidget(radioGroup1_);
    } else {
        tariffBox_ = visual::makeGroupBox(this, "GroupBox2", tariffTitle);
        auto* tariffLayout = new QVBoxLayout(tariffBox_);
        // The buttons are named RadioButton1 to RadioButton4, matching codes 0 to 3.
        for (std::size_t n = 0; n < radioButtons_.size(); ++n) {
            radioButtons_[n] = new QRadioButton(kTariffItems[static_cast<int>(n)], tariffBox_);
            radioButtons_[n]->setObjectName(QStringLiteral("RadioButton%1").arg(n + 1));
            tariffLayout->addWidget(radioButtons_[n]);
        }
        // The whole JX4 group is disabled, so the count cannot be changed there.
        tariffBox_->setEnabled(false);
        layout->addWidget(tariffBox_);
    }
    checkBox3_->setObjectName(QStringLiteral("CheckBox3"));
    checkBox4_->setObjectName(QStringLiteral("CheckBox4"));
    checkBox5_->setObjectName(QStringLiteral("CheckBox5"));
    for (QWidget* widget : {static_cast<QWidget*>(checkBox3_), static_cast<QWidget*>(checkBox4_),
                            static_cast<QWidget*>(checkBox5_), static_cast<QWidget*>(radioGroup2_)}) {
        layout->addWidget(widget);
    }
    // The decimal choice stays hidden until prepare checks the user level.
    radioGroup2_->hide();
    auto* write = visual::makeButton(this, "WriteButton15", QStringLiteral("Записать"));
    connect(write, &QPushButton::clicked, this, [this] { writeConfiguration(); });
    layout->addWidget(write, 0, Qt::AlignLeft);
    layout->addStretch();
}

void ConfigurationPage::prepare() {
    // Visibility is decided at every prepare, and writeConfiguration reads it to choose whether
    // the chosen decimal code is sent at all.
    radioGroup2_->setVisible(plugin().userLevel() > 2);
    loadConfiguration();
}

void ConfigurationPage::showTariffCode(uint8_t code) {
    if (radioGroup1_ != nullptr) radioGroup1_->setItemIndex(code);
    // On JX4 exactly the button whose index equals the code is checked; a code above 3 leaves all
    // four unchecked.
    for (std::size_t n = 0; n < radioButtons_.size(); ++n) {
        if (radioButtons_[n] != nullptr) radioButtons_[n]->setChecked(n == code);
    }
}

void ConfigurationPage::loadConfiguration() {
    const MeterConfig& config = plugin().meter().Config;
    showTariffCode(config.TariffCode);
    checkBox3_->setChecked(config.SummerWinterSwitch != 0);
    checkBox4_->setChecked(config.ExternalTariffing != 0);
    checkBox5_->setChecked(config.WeekendTariffing != 0);
    radioGroup2_->setItemIndex(config.DecimalCode);
}

void ConfigurationPage::writeConfiguration() {
    progress(0);
    auto* write = deviceExport(device_api::jx6::kWriteConfiguration);
    if (write == nullptr) return;
    MeterConfig& stored = plugin().meter().Config;
    // For users at level 2 or below, the decimal group is hidden, and the meter's decimal code is
    // left alone.
    const bool decimalShown = !radioGroup2_->isHidden();
    MeterConfig config{};
    config.TariffCode = stored.TariffCode;  // the tariff pages change the count, never this page
    config.SummerWinterSwitch = checkBox3_->isChecked() ? 1 : 0;
    config.ExternalTariffing = checkBox4_->isChecked() ? 1 : 0;
    // When the group is hidden, kKeepDecimalCode is sent in place of a position index.
    config.DecimalCode = decimalShown ? static_cast<uint8_t>(radioGroup2_->itemIndex()) : kKeepDecimalCode;
    config.WeekendTariffing = checkBox5_->isChecked() ? 1 : 0;
    if (!succeeded(write(&config))) {
        // A refused write reloads every control from the stored Config, so the page again shows
        // what the meter holds.
        loadConfiguration();
        return;
    }
    stored.SummerWinterSwitch = config.SummerWinterSwitch;
    stored.ExternalTariffing = config.ExternalTariffing;
    stored.WeekendTariffing = config.WeekendTariffing;
    // The stored decimal code changes only if it was sent, yet the store's decimal places are
    // recomputed from it in either case.
    if (decimalShown) stored.DecimalCode = config.DecimalCode;
    plugin().store().DecimalPlaces = decimalPlacesOf(stored.DecimalCode);
    plugin().setMenu();
    progress(100);
    tell("Запись новой конфигурации счетчика произведена!");
}

}  // namespace varkell::jx_visual
