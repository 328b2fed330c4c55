/*
 * Builds the meter's configuration page and carries out its reads and writes. The page holds radio
 * lists and check boxes, each in a group box with the buttons that read or write it, and a packed
 * flow layout arranges the boxes. prepare sets the controls from the copy of the meter
 * configuration in the page context, and hides the boxes that the meter's core type, model,
 * firmware or relay-presence bytes rule out. Each button handler opens a PageAction, returns if it
 * is false, looks up its device-library function and calls it. List-based writes first take the
 * selection through indexOf, and most writes pass the library result through settle, which keeps
 * the copy's configuration bytes and the controls in agreement.
 */
#include "visual-nr/pages/configuration_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <optional>

#include "interfaces/device_library.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/wrapping_buttons.h"
#include "visual-common/controls/wrapping_group_box.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// Returns the integers from `from` to `to`, both included, as list items, and an empty list when
// from exceeds to. For example, numbers(5, 20) gives 16 items "5".."20", so item index i means i +
// 5 seconds, which prepare and writeDisplayTime rely on.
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

// Both alarm-relay lists share these four modes, and a mode's index is the byte that readRelay and
// writeRelay exchange with the meter: 0 is "Не работает" and 3 is the combined mode.
const QStringList kRelayModes = {QStringLiteral("Не работает"), QStringLiteral("По команде интерфейса"),
                                 QStringLiteral("По превышению лимита"),
                                 QStringLiteral("По команде интерфейса и превышению лимита")};

// A WrappingCheckBox lets long captions, such as the three relay permissions, break over lines
// instead of widening their box.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    auto* box = new visual::WrappingCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Stacks the widgets top to bottom in the box, in list order.
QGroupBox* filled(QGroupBox* box, std::initializer_list<QWidget*> content) {
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget : content) layout->addWidget(widget);
    return box;
}

// makeGroupBox gives the named, titled box, and filled puts the content into it.
QGroupBox* boxOf(QWidget* page, const char* name, const QString& title, std::initializer_list<QWidget*> content) {
    return filled(makeGroupBox(page, name, title), content);
}

// Widgets side by side in one row of a box, as low as the highest of them;
// a check box takes the room its button leaves, buttons share it evenly.
QWidget* rowOf(QWidget* page, std::initializer_list<QWidget*> content) {
    auto* row = new QWidget(page);
    auto* layout = new QHBoxLayout(row);
    // With zero margins the row lines up with the other widgets of its box.
    layout->setContentsMargins(0, 0, 0, 0);
    const auto isButton = [](QWidget* widget) { return qobject_cast<QPushButton*>(widget) != nullptr; };
    // If every widget is a button, each gets stretch 1 and they share the width evenly. Otherwise
    // only the non-buttons stretch. For example, {checkBox25_, writeButton124_} gives stretches 1
    // and 0, so the button keeps its width, while {button72, writeButton48} gives 1 and 1.
    const bool buttonsOnly = std::all_of(content.begin(), content.end(), isButton);
    for (QWidget* widget : content) layout->addWidget(widget, buttonsOnly || !isButton(widget) ? 1 : 0);
    return row;
}

}  // namespace

// For example, 3 gives "  T1, T2, T3". Any value below 2, including 0 or a negative count, still
// gives "  T1".
QString tariffsInUseText(int tariffs) {
    QString text = QStringLiteral("  T1");
    for (int n = 2; n <= tariffs; ++n) text += QStringLiteral(", T%1").arg(n);
    return text;
}

// The items of radioGroup6_ stand for the UART speed codes by their index, and those of
// radioGroup3_ stand for the interval codes. radioGroup2_ starts with tariffs 1..4, and prepare
// widens it to 1..8 for core type 2.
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
      writeButton124_(makeButton(this, "WriteButton124", QStringLiteral("Установить"))),
      writeButton126_(makeButton(this, "WriteButton126", QStringLiteral("Установить"))),
      writeButton128_(makeButton(this, "WriteButton128", QStringLiteral("Установить"))),
      label56_(makeLabel(this, "Label56", QString())),
      label65_(makeLabel(this, "Label65", QString())) {
    // Few rows each: the page's many boxes fit a maximised window.
    for (visual::RadioGroup* group : {radioGroup2_, radioGroup5_}) group->setRowsPerColumn(4);
    // With two rows per column, the eight speeds take four columns.
    radioGroup6_->setRowsPerColumn(2);
    auto* button37 = makeButton(this, "Button37", QStringLiteral("Считать"));
    connect(button37, &QPushButton::clicked, this, [this] { readCurrentTariff(); });
    connect(writeButton42_, &QPushButton::clicked, this, [this] { writeCurrentTariff(); });
    // Each permission passes its kind, its check box and its configuration byte together: kind 0
    // is energy (checkBox25_), kind 1 is energy sum (checkBox27_, WriteButton128) and kind 2 is
    // power (checkBox26_, WriteButton126). If these were mixed up, the wrong byte would mirror the
    // write.
    connect(writeButton124_, &QPushButton::clicked, this,
            [this] { writeLimitPermission(0, checkBox25_, &FullMeterConfig::RelayOffOnEnergyLimits); });
    connect(writeButton128_, &QPushButton::clicked, this,
            [this] { writeLimitPermission(1, checkBox27_, &FullMeterConfig::RelayOffOnEnergySumLimit); });
    connect(writeButton126_, &QPushButton::clicked, this,
            [this] { writeLimitPermission(2, checkBox26_, &FullMeterConfig::RelayOffOnPowerLimits); });
    const QString set = QStringLiteral("Установить");

    // This box has a read button next to the write button because prepare leaves the tariff list
    // unselected until the tariff is read or chosen.
    groupBox47_ = boxOf(this, "GroupBox47", QStringLiteral(" Действующий тариф "),
                        {radioGroup2_, button37, writeButton42_});
    groupBox52_ = boxOf(this, "GroupBox52", QStringLiteral(" Время индикации, с  "),
                        {withButton(radioGroup5_, "WriteButton39", set, [this] { writeDisplayTime(); })});
    // This box has no title of its own: radioGroup3_ carries it, and indexOf uses that title when
    // it refuses an empty selection.
    groupBox54_ = boxOf(this, "GroupBox54", QString(),
                        {withButton(radioGroup3_, "WriteButton41", set, [this] { writeInterval(); })});
    groupBox85_ = boxOf(this, "GroupBox85", QStringLiteral(" Автопереход на зимнее/летнее время "),
                        {withButton(checkBox3_, "WriteButton34", set, [this] { writeSummerTime(); })});
    groupBox87_ = boxOf(this, "GroupBox87", QStringLiteral(" Тарификация выходных дней "),
                        {withButton(checkBox5_, "WriteButton38", set, [this] { writeWeekends(); })});
    // The interface and external-tariffing check boxes beside their
    // buttons: a meter with both relay boxes still sees the whole page in a
    // maximised window.
    groupBox91_ = boxOf(this, "GroupBox91", QStringLiteral(" Интерфейс "),
                        {radioGroup6_, withButton(checkBox1_, "WriteButton43", set, [this] { writeInterface(); },
                                                   ButtonPlace::Beside)});
    // Each permission beside its button, the page's buttons in pairs: the
    // boxes stay low enough for a maximised window to show them all.
    groupBox77_ = boxOf(this, "GroupBox77", QStringLiteral(" Управление лимитами "),
                        {rowOf(this, {checkBox25_, writeButton124_}), rowOf(this, {checkBox26_, writeButton126_}),
                         rowOf(this, {checkBox27_, writeButton128_})});
    groupBox86_ = boxOf(this, "GroupBox86", QStringLiteral(" Внешняя тарификация "),
                        {withButton(checkBox4_, "WriteButton36", set, [this] { writeExternalTariffs(); },
                                    ButtonPlace::Beside)});
    auto* button72 = makeButton(this, "Button72", QStringLiteral("Считать"));
    auto* writeButton48 = makeButton(this, "WriteButton48", set);
    auto* button78 = makeButton(this, "Button78", QStringLiteral("Считать"));
    auto* writeButton49 = makeButton(this, "WriteButton49", set);
    // Relay 0 is the alarm relay and relay 1 is the additional one, and the same numbers select
    // the list and the configuration byte in readRelay and writeRelay.
    connect(button72, &QPushButton::clicked, this, [this] { readRelay(0); });
    connect(writeButton48, &QPushButton::clicked, this, [this] { writeRelay(0); });
    connect(button78, &QPushButton::clicked, this, [this] { readRelay(1); });
    connect(writeButton49, &QPushButton::clicked, this, [this] { writeRelay(1); });
    // These boxes are untitled because their lists carry the relay titles.
    groupBox78_ = boxOf(this, "GroupBox78", QString(), {radioGroup11_, rowOf(this, {button72, writeButton48})});
    groupBox65_ = boxOf(this, "GroupBox65", QString(), {radioGroup10_, rowOf(this, {button78, writeButton49})});
    auto* writeButton70 = makeButton(this, "WriteButton70", QStringLiteral("Включить"));
    auto* writeButton71 = makeButton(this, "WriteButton71", QStringLiteral("Выключить"));
    // The byte sent to the meter is 1 to switch the lock on and 0 to switch it off.
    connect(writeButton70, &QPushButton::clicked, this, [this] { writePasswordLock(1); });
    connect(writeButton71, &QPushButton::clicked, this, [this] { writePasswordLock(0); });
    // Its long title may wrap, so that the box can go narrower into the room
    // the relay boxes leave beside them.
    auto* passwordLock =
        new visual::WrappingGroupBox(QStringLiteral(" Блокировка счетчика по вводу трех неверных паролей "), this);
    passwordLock->setObjectName(QStringLiteral("GroupBox22"));
    // label65_ shows the lock state, and both prepare and writePasswordLock set it.
    groupBox22_ = filled(passwordLock, {label65_, rowOf(this, {writeButton70, writeButton71})});

    // The boxes side by side as far as the page area allows, so that neither
    // a maximised window nor the small first-start one needs a side scroll.
    auto* layout = new QVBoxLayout(this);
    // label56_ sits above all the boxes and shows the tariffs in use.
    layout->addWidget(label56_);
    auto* boxes = new QWidget(this);
    auto* flow = new visual::FlowLayout(boxes);
    flow->setContentsMargins(0, 0, 0, 0);
    // Boxes of very different heights: packed, so that a maximised window
    // shows all of them with their buttons.
    flow->setPacked(true);
    // The flow places the boxes in this order and wraps them to the page width.
    for (QWidget* box : {groupBox47_, groupBox52_, groupBox54_, groupBox85_, groupBox87_, groupBox86_, groupBox91_,
                         groupBox77_, groupBox78_, groupBox65_, groupBox22_}) {
        flow->addWidget(box);
    }
    layout->addWidget(boxes);
    // The stretch keeps the boxes at the top when the page is taller than they need.
    layout->addStretch();
}

// The order of the steps matters. The relay-presence bytes set visibility first, the core-type-1
// branch then hides the relay and limit boxes whatever those bytes said, and the other core types
// show the limit box again after an earlier meter may have hidden it.
void ConfigurationPage::prepare(const PageContext& context) {
    const FullMeterConfig& config = context.meter.Config;
    const MeterIdentity& identity = context.meter.Identity;

    // Without power limits the power permission goes with the button that
    // writes it; the energy-sum pair stays.
    const bool powerLimits = !(identity.FirmwareVersion == 1 && identity.Model != 4);
    checkBox26_->setVisible(powerLimits);
    writeButton126_->setVisible(powerLimits);

    // Any nonzero lock byte reads as "включено".
    label65_->setText(config.PasswordLock != 0 ? QStringLiteral("включено") : QStringLiteral("отключено"));
    radioGroup11_->setVisible(config.SignalRelayPresent != 0);
    groupBox78_->setVisible(config.SignalRelayPresent != 0);
    radioGroup10_->setVisible(config.ExtraSignalRelayPresent != 0);
    groupBox65_->setVisible(config.ExtraSignalRelayPresent != 0);

    // Indexes come from meter bytes: one outside its list selects nothing.
    radioGroup6_->setItemIndex(config.UartSpeedCode);
    checkBox1_->setChecked(config.InterfaceDelayOff != 0);
    // The display-time byte is in seconds, and the list starts at 5. For example, a byte of 10
    // selects index 5, which is the item "10".
    radioGroup5_->setItemIndex(static_cast<int>(config.DisplayTime) - 5);
    checkBox3_->setChecked(config.AutoSummerTime != 0);

    // These hides come after the setVisible calls above, so for core type 1 they take precedence
    // over the relay-presence bytes.
    if (identity.CoreType == 1) {
        for (QWidget* widget : std::initializer_list<QWidget*>{groupBox78_, groupBox65_, groupBox77_, radioGroup11_,
                                                               radioGroup10_, groupBox86_, writeButton42_}) {
            widget->hide();
        }
    } else {
        // Model 1 uses the additional relay for load control, so the list takes that title.
        if (identity.Model == 1) radioGroup10_->setTitle(QStringLiteral(" Реле управления нагрузкой "));
        groupBox77_->show();
        checkBox25_->setChecked(config.RelayOffOnEnergyLimits != 0);
        checkBox26_->setChecked(config.RelayOffOnPowerLimits != 0);
        checkBox27_->setChecked(config.RelayOffOnEnergySumLimit != 0);
        radioGroup11_->setItemIndex(config.SignalRelayConfig);
        radioGroup10_->setItemIndex(config.ExtraSignalRelayConfig);
        checkBox4_->show();
        checkBox4_->setChecked(config.ExternalTariffing != 0);
        // For code byte 0 equal to 2 and model 3, the captions are set back to their standard
        // texts, and the additional relay is hidden even when its presence byte is set.
        if (identity.CodeBytes[0] == 2 && identity.Model == 3) {
            checkBox25_->setText(kRelayOffOnEnergyText);
            checkBox26_->setText(kRelayOffOnPowerText);
            checkBox27_->setText(kRelayOffOnEnergySumText);
            radioGroup10_->hide();
            groupBox65_->hide();
        }
    }

    checkBox5_->setChecked(config.WeekendTariffing != 0);
    // The interval code is the list index, so 0 is 60 minutes, 1 is 30 and 2 is 15.
    radioGroup3_->setItemIndex(config.IntervalCode);
    label56_->setText(tariffsInUseText(tariffsInUse(context.meter)));

    // Only core type 2 offers eight tariffs. Every other core type hides the interval and
    // interface controls.
    if (identity.CoreType == 2) {
        radioGroup2_->setItems(numbers(1, 8));
    } else {
        for (QWidget* widget : std::initializer_list<QWidget*>{radioGroup3_, radioGroup6_, groupBox91_, groupBox54_}) {
            widget->hide();
        }
    }
    // The tariff in force is shown once read (or chosen): "Установить"
    // would send a tariff shown without being read as if it were the meter's.
    radioGroup2_->setItemIndex(-1);
}

// Under puts the control above its button in a margin-free column. Beside goes through rowOf, so a
// check box stretches and the button keeps its width. The connection uses the page as context, so
// it ends with the page.
QWidget* ConfigurationPage::withButton(QWidget* control, const char* name, const QString& text,
                                       std::function<void()> handler, ButtonPlace place) {
    QPushButton* button = makeButton(this, name, text);
    connect(button, &QPushButton::clicked, this, std::move(handler));
    if (place == ButtonPlace::Beside) return rowOf(this, {control, button});
    auto* row = new QWidget(this);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    layout->addWidget(button);
    return row;
}

// If action.check refuses the result, each mirror's show gets the byte the copy still holds, so
// the control returns to the last known meter value and false is returned. If the result is
// accepted, each byte takes the value that was sent. For example, ticking summer time over a byte
// of 0 and being refused unticks the box again, while acceptance stores 1.
bool ConfigurationPage::settle(const PageAction& action, uint8_t result, std::initializer_list<Mirror> mirrors) {
    // This is a reference into the services' meter copy, so the assignments below change the copy
    // that later prepares read.
    FullMeterConfig& config = action.services().meter().Config;
    if (!action.check(result)) {
        for (const Mirror& mirror : mirrors) mirror.show(config.*mirror.byte);
        return false;
    }
    for (const Mirror& mirror : mirrors) config.*mirror.byte = mirror.value;
    return true;
}

namespace {

// A ticked box sends 1 and an unticked one sends 0.
uint8_t flagOf(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// The index of a list as a byte for the meter; nullopt, with the refusal
// naming the list, when nothing is selected.
std::optional<uint8_t> indexOf(const visual::RadioGroup* list, const QGroupBox* box) {
    const int index = list->itemIndex();
    // An index of -1, which is nothing selected and is how prepare leaves the tariff list, is
    // refused. The upper bound keeps the cast to a byte exact.
    if (index >= 0 && index <= 255) return static_cast<uint8_t>(index);
    // An untitled list takes its box's title. For example, the untitled tariff list is named
    // "Действующий тариф" from groupBox47_, after trimming the spaces that titles carry.
    const QString name = (list->title().isEmpty() ? box->title() : list->title()).trimmed();
    visual::showInputError(QStringLiteral("Не выбрано значение «%1»: считайте его из счетчика или выберите.")
                               .arg(name)
                               .toUtf8()
                               .constData());
    return std::nullopt;
}

}  // namespace

// The byte read is used directly as the list index, so 0 selects "1". The configuration copy is
// not changed, and readLine follows the progress mark.
void ConfigurationPage::readCurrentTariff() {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::kReadCurrentTarif);
    if (read == nullptr) return;
    uint8_t tariff = 0;
    if (!action.check(read(&tariff))) return;
    radioGroup2_->setItemIndex(tariff);
    action.progress(100);
    action.readLine();
}

void ConfigurationPage::writeCurrentTariff() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<uint8_t> tariff = indexOf(radioGroup2_, groupBox47_);
    if (!tariff) return;
    auto* write = action.find(device_api::kWriteCurrentTarif);
    if (write == nullptr) return;
    // No configuration byte mirrors the current tariff, so this write goes through action.check
    // rather than settle.
    if (!action.check(write(*tariff))) return;
    action.progress(100);
    // The tariff marks are cleared only after the meter has accepted the new tariff.
    action.services().clearTariffMarks();
    visual::showWriteSuccess();
}

void ConfigurationPage::writeDisplayTime() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<uint8_t> index = indexOf(radioGroup5_, groupBox52_);
    if (!index) return;
    auto* write = action.find(device_api::kSetIndTime);
    if (write == nullptr) return;
    // For example, index 3 is the item "8", so the meter receives 8 seconds. show maps a byte back
    // through byte - 5.
    const uint8_t seconds = static_cast<uint8_t>(*index + 5);
    const auto show = [this](uint8_t byte) { radioGroup5_->setItemIndex(static_cast<int>(byte) - 5); };
    if (!settle(action, write(seconds), {{&FullMeterConfig::DisplayTime, seconds, show}})) return;
    action.progress(100);
    visual::showWriteSuccess();
    action.correctionLine();
}

void ConfigurationPage::writeInterval() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<uint8_t> code = indexOf(radioGroup3_, groupBox54_);
    if (!code) return;
    auto* write = action.find(device_api::kSetInterval);
    if (write == nullptr) return;
    // The interval code sent is the list index itself, so a refused write puts the list back on
    // IntervalCode.
    const auto show = [this](uint8_t byte) { radioGroup3_->setItemIndex(byte); };
    if (!settle(action, write(*code), {{&FullMeterConfig::IntervalCode, *code, show}})) return;
    action.progress(100);
    visual::showWriteSuccess();
    action.correctionLine();
}

void ConfigurationPage::writeSummerTime() {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::kZimaLetoOnOff);
    if (write == nullptr) return;
    const uint8_t flag = flagOf(checkBox3_);
    const auto show = [this](uint8_t byte) { checkBox3_->setChecked(byte != 0); };
    if (!settle(action, write(flag), {{&FullMeterConfig::AutoSummerTime, flag, show}})) return;
    action.progress(100);
    visual::showWriteSuccess();
    action.correctionLine();
}

void ConfigurationPage::writeWeekends() {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::kWeekendOnOff);
    if (write == nullptr) return;
    const uint8_t flag = flagOf(checkBox5_);
    const auto show = [this](uint8_t byte) { checkBox5_->setChecked(byte != 0); };
    // Unlike the other writes, a refusal does not return early here, so the code after this block
    // also runs after the check box has been put back.
    if (settle(action, write(flag), {{&FullMeterConfig::WeekendTariffing, flag, show}})) {
        visual::showWriteSuccess();
        action.progress(100);
        action.correctionLine();
    }
    // The weekend pages of the menu follow the flag the copy holds now.
    action.services().setMenu();
}

void ConfigurationPage::writeInterface() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<uint8_t> speed = indexOf(radioGroup6_, groupBox91_);
    if (!speed) return;
    auto* write = action.find(device_api::nr::kWriteUARTConfig);
    if (write == nullptr) return;
    const uint8_t delayOff = flagOf(checkBox1_);
    const auto showSpeed = [this](uint8_t byte) { radioGroup6_->setItemIndex(byte); };
    const auto showDelay = [this](uint8_t byte) { checkBox1_->setChecked(byte != 0); };
    // Speed and delay go to the meter in one call. On refusal both controls are put back together,
    // and on acceptance both bytes are stored.
    if (!settle(action, write(*speed, delayOff),
                {{&FullMeterConfig::UartSpeedCode, *speed, showSpeed},
                 {&FullMeterConfig::InterfaceDelayOff, delayOff, showDelay}})) {
        return;
    }
    action.progress(100);
    visual::showWriteSuccess();
    action.correctionLine();
}

void ConfigurationPage::writeExternalTariffs() {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::kExternTarifOnOff);
    if (write == nullptr) return;
    const uint8_t flag = flagOf(checkBox4_);
    const auto show = [this](uint8_t byte) { checkBox4_->setChecked(byte != 0); };
    // By this point settle has already stored ExternalTariffing. If the re-read below is missing
    // or fails, the function returns without the success message or the menu update.
    if (!settle(action, write(flag), {{&FullMeterConfig::ExternalTariffing, flag, show}})) return;
    // The tariffs in use may have changed with the switch.
    auto* readConfiguration = action.find(device_api::nr::kReadConfiguration);
    if (readConfiguration == nullptr) return;
    // The configuration is read into a zeroed local copy, and only its TariffCount is taken into
    // the meter copy, so all other bytes of the copy stay as they were.
    FullMeterConfig read{};
    if (!action.check(readConfiguration(&read))) return;
    action.services().meter().Config.TariffCount = read.TariffCount;
    action.services().clearTariffMarks();
    visual::showWriteSuccess();
    action.progress(100);
    action.services().setMenu();
    action.correctionLine();
}

// The caller chooses the configuration byte that mirrors this kind, and the kind and flag go to
// the meter in a single call. No correction line follows this write.
void ConfigurationPage::writeLimitPermission(uint8_t kind, QCheckBox* flagBox, uint8_t FullMeterConfig::*byte) {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::nr::kLimitLoadAllowOff);
    if (write == nullptr) return;
    const uint8_t flag = flagOf(flagBox);
    const auto show = [flagBox](uint8_t value) { flagBox->setChecked(value != 0); };
    if (!settle(action, write(kind, flag), {{byte, flag, show}})) return;
    action.progress(100);
    visual::showWriteSuccess();
}

void ConfigurationPage::readRelay(uint8_t relay) {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::nr::kReadReleCfg);
    if (read == nullptr) return;
    // The four-byte buffer starts zeroed. The result only sets the list, and the configuration
    // copy keeps its relay byte.
    std::array<uint8_t, 4> buffer{};
    if (!action.check(read(relay, buffer.data()))) return;
    // Relay 0 answers in byte 2, relay 1 in byte 3.
    (relay == 0 ? radioGroup11_ : radioGroup10_)->setItemIndex(buffer[relay == 0 ? 2 : 3]);
    action.progress(100);
}

void ConfigurationPage::writeRelay(uint8_t relay) {
    PageAction action(*this);
    if (!action) return;
    // Any relay other than 0 is treated as the additional relay, for the list, the box named in a
    // refusal and the configuration byte alike.
    visual::RadioGroup* list = relay == 0 ? radioGroup11_ : radioGroup10_;
    const std::optional<uint8_t> mode = indexOf(list, relay == 0 ? groupBox78_ : groupBox65_);
    if (!mode) return;
    auto* write = action.find(device_api::nr::kWriteReleCfg);
    if (write == nullptr) return;
    const auto byte = relay == 0 ? &FullMeterConfig::SignalRelayConfig : &FullMeterConfig::ExtraSignalRelayConfig;
    const auto show = [list](uint8_t value) { list->setItemIndex(value); };
    if (!settle(action, write(relay, *mode), {{byte, *mode, show}})) return;
    action.progress(100);
    visual::showWriteSuccess();
}

// This write does not go through settle: a refusal changes nothing, and acceptance stores the lock
// byte and updates the label and message by hand.
void ConfigurationPage::writePasswordLock(uint8_t on) {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::nr::kPswBlockOn);
    if (write == nullptr) return;
    if (!action.check(write(on))) return;
    // The copy follows, so that the next entry shows the lock as it is now.
    action.services().meter().Config.PasswordLock = on;
    label65_->setText(on != 0 ? QStringLiteral("включено") : QStringLiteral("отключено"));
    visual::showPlainMessage(on != 0 ? "Произведено включение блокировки счетчика" : "Произведено отключение блокировки счетчика");
    action.progress(100);
}

}  // namespace varkell::nr_visual
