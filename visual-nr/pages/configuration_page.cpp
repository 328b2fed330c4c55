#include "visual-nr/pages/configuration_page.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

QStringList numbers(int from, int to) {
    QStringList items;
    for (int n = from; n <= to; ++n) items << QString::number(n);
    return items;
}

// The captions of the three relay permissions under " Управление лимитами ".
const QString kRelayOffOnEnergyText = QStringLiteral("Разрешить отключение реле по превышению лимитов энергии");
const QString kRelayOffOnPowerText = QStringLiteral("Разрешить отключение реле по превышению лимитов мощности");
const QString kRelayOffOnEnergySumText =
    QStringLiteral("Разрешить отключение реле по превышению лимитов сумме энергии");

const QStringList kRelayModes = {QStringLiteral("Не работает"), QStringLiteral("По команде интерфейса"),
                                 QStringLiteral("По превышению лимита"),
                                 QStringLiteral("По команде интерфейса и превышению лимита")};

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QGroupBox* boxOf(QWidget* page, const char* name, const QString& title, std::initializer_list<QWidget*> content) {
    QGroupBox* box = makeGroupBox(page, name, title);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget : content) layout->addWidget(widget);
    return box;
}

}  // namespace

QString tariffsInUseText(int tariffs) {
    QString text = QStringLiteral("  T1");
    for (int n = 2; n <= tariffs; ++n) text += QStringLiteral(", T%1").arg(n);
    return text;
}

ConfigurationPage::ConfigurationPage(QWidget* parent)
    : NrPage(kConfigurationPage, "ConfigurationPage", parent),
      radioGroup2_(new visual::RadioGroup(QStringLiteral("RadioGroup2"), QString(), numbers(1, 4))),
      radioGroup5_(new visual::RadioGroup(QStringLiteral("RadioGroup5"), QString(), numbers(5, 20))),
      radioGroup3_(new visual::RadioGroup(QStringLiteral("RadioGroup3"), QStringLiteral(" Интервал усреднения энергии "),
                                          {QStringLiteral("60 минут"), QStringLiteral("30 минут"),
                                           QStringLiteral("15 минут")})),
      radioGroup6_(new visual::RadioGroup(QStringLiteral("RadioGroup6"), QString(),
                                          {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                                           QStringLiteral("14400"), QStringLiteral("19200"),
                                           QStringLiteral("38400"), QStringLiteral("57600"),
                                           QStringLiteral("115200")})),
      radioGroup11_(new visual::RadioGroup(QStringLiteral("RadioGroup11"),
                                           QStringLiteral(" Срабатывание реле сигнализации "), kRelayModes)),
      radioGroup10_(new visual::RadioGroup(QStringLiteral("RadioGroup10"),
                                           QStringLiteral(" Срабатывание дополнительного реле сигнализации "),
                                           kRelayModes)),
      checkBox3_(checkBox(this, "CheckBox3", QString())),
      checkBox5_(checkBox(this, "CheckBox5", QStringLiteral("Тарифицировать выходные дни"))),
      checkBox1_(checkBox(this, "CheckBox1", QStringLiteral("Отключение задержки"))),
      checkBox4_(checkBox(this, "CheckBox4", QStringLiteral("Использовать внешнюю тарификацию"))),
      checkBox25_(checkBox(this, "CheckBox25", kRelayOffOnEnergyText)),
      checkBox26_(checkBox(this, "CheckBox26", kRelayOffOnPowerText)),
      checkBox27_(checkBox(this, "CheckBox27", kRelayOffOnEnergySumText)),
      writeButton42_(makeButton(this, "WriteButton42", QStringLiteral("Установить"))),
      writeButton128_(makeButton(this, "WriteButton128", QStringLiteral("Установить"))),
      label56_(makeLabel(this, "Label56", QString())),
      label65_(makeLabel(this, "Label65", QString())) {
    groupBox47_ = boxOf(this, "GroupBox47", QStringLiteral(" Действующий тариф "), {radioGroup2_, writeButton42_});
    groupBox52_ = boxOf(this, "GroupBox52", QStringLiteral(" Время индикации, с  "), {radioGroup5_});
    groupBox54_ = boxOf(this, "GroupBox54", QString(), {radioGroup3_});
    groupBox85_ = boxOf(this, "GroupBox85", QStringLiteral(" Автопереход на зимнее/летнее время "), {checkBox3_});
    groupBox87_ = boxOf(this, "GroupBox87", QStringLiteral(" Тарификация выходных дней "), {checkBox5_});
    groupBox91_ = boxOf(this, "GroupBox91", QStringLiteral(" Интерфейс "), {radioGroup6_, checkBox1_});
    groupBox77_ = boxOf(this, "GroupBox77", QStringLiteral(" Управление лимитами "),
                        {checkBox25_, checkBox26_, checkBox27_, writeButton128_});
    groupBox86_ = boxOf(this, "GroupBox86", QStringLiteral(" Внешняя тарификация "), {checkBox4_});
    groupBox78_ = boxOf(this, "GroupBox78", QString(), {radioGroup11_});
    groupBox65_ = boxOf(this, "GroupBox65", QString(), {radioGroup10_});
    groupBox22_ = boxOf(this, "GroupBox22", QStringLiteral(" Блокировка счетчика по вводу трех неверных паролей "),
                        {label65_});

    auto* layout = new QGridLayout(this);
    layout->addWidget(label56_, 0, 0, 1, 3);
    layout->addWidget(groupBox47_, 1, 0);
    layout->addWidget(groupBox52_, 1, 1);
    layout->addWidget(groupBox54_, 1, 2);
    layout->addWidget(groupBox85_, 2, 0);
    layout->addWidget(groupBox87_, 2, 1);
    layout->addWidget(groupBox86_, 2, 2);
    layout->addWidget(groupBox91_, 3, 0);
    layout->addWidget(groupBox77_, 3, 1);
    layout->addWidget(groupBox22_, 3, 2);
    layout->addWidget(groupBox78_, 4, 0);
    layout->addWidget(groupBox65_, 4, 1);
    layout->setRowStretch(5, 1);
}

void ConfigurationPage::prepare(const PageContext& context) {
    const FullMeterConfig& config = context.meter.Config;
    const MeterIdentity& identity = context.meter.Identity;

    const bool powerLimits = !(identity.FirmwareVersion == 1 && identity.Model != 4);
    checkBox26_->setVisible(powerLimits);
    writeButton128_->setVisible(powerLimits);

    label65_->setText(config.PasswordLock != 0 ? QStringLiteral("включено") : QStringLiteral("отключено"));
    radioGroup11_->setVisible(config.SignalRelayPresent != 0);
    groupBox78_->setVisible(config.SignalRelayPresent != 0);
    radioGroup10_->setVisible(config.ExtraSignalRelayPresent != 0);
    groupBox65_->setVisible(config.ExtraSignalRelayPresent != 0);

    // Indexes come from meter bytes: one outside its list selects nothing.
    radioGroup6_->setItemIndex(config.UartSpeedCode);
    checkBox1_->setChecked(config.InterfaceDelayOff != 0);
    radioGroup5_->setItemIndex(static_cast<int>(config.DisplayTime) - 5);
    checkBox3_->setChecked(config.AutoSummerTime != 0);

    if (identity.CoreType == 1) {
        for (QWidget* widget : std::initializer_list<QWidget*>{groupBox78_, groupBox65_, groupBox77_, radioGroup11_,
                                                               radioGroup10_, groupBox86_, writeButton42_}) {
            widget->hide();
        }
    } else {
        if (identity.Model == 1) radioGroup10_->setTitle(QStringLiteral(" Реле управления нагрузкой "));
        groupBox77_->show();
        checkBox25_->setChecked(config.RelayOffOnEnergyLimits != 0);
        checkBox26_->setChecked(config.RelayOffOnPowerLimits != 0);
        checkBox27_->setChecked(config.RelayOffOnEnergySumLimit != 0);
        radioGroup11_->setItemIndex(config.SignalRelayConfig);
        radioGroup10_->setItemIndex(config.ExtraSignalRelayConfig);
        checkBox4_->show();
        checkBox4_->setChecked(config.ExternalTariffing != 0);
        if (identity.CodeBytes[0] == 2 && identity.Model == 3) {
            checkBox25_->setText(kRelayOffOnEnergyText);
            checkBox26_->setText(kRelayOffOnPowerText);
            checkBox27_->setText(kRelayOffOnEnergySumText);
            radioGroup10_->hide();
            groupBox65_->hide();
        }
    }

    checkBox5_->setChecked(config.WeekendTariffing != 0);
    radioGroup3_->setItemIndex(config.IntervalCode);
    label56_->setText(tariffsInUseText(tariffsInUse(context.meter)));

    if (identity.CoreType == 2) {
        radioGroup2_->setItems(numbers(1, 8));
    } else {
        for (QWidget* widget : std::initializer_list<QWidget*>{radioGroup3_, radioGroup6_, groupBox91_, groupBox54_}) {
            widget->hide();
        }
    }
    radioGroup2_->setItemIndex(0);
}

}  // namespace varkell::nr_visual
