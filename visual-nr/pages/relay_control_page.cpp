/*
 * Builds the relay page. It has one group box per relay, each with a state label and switch-on,
 * switch-off and read buttons. Below them sit a wrapping note and a load-control configuration box
 * with write and read buttons. Every handler needs the PageContext stored by prepare and returns
 * at once before it. Each handler opens an OperationScope and reports progress through that
 * context. prepare also shows each relay box only when the meter configuration reports that relay,
 * and retitles the additional box for one core type and model. The exports are looked up on each
 * click.
 */
#include "visual-nr/pages/relay_control_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/values/typed_number.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace dev = device_api;
namespace nr = device_api::nr;

// Object names and title of one relay box. The constructor loops over one row per relay, so both
// boxes are built by the same code.
struct RelayNames {
    const char* box;
    const char* title;
    const char* label;
    const char* on;
    const char* off;
    const char* read;
};
// The alarm relay row. Its buttons reach switchRelay and readState with additional false.
constexpr RelayNames kAlarmRelay{"GroupBox83", " Состояние реле сигнализации ", "Label91", "WriteButton80",
                                 "WriteButton84", "Button90"};
constexpr RelayNames kAdditionalRelay{"GroupBox79", " Состояние дополнительного реле сигнализации ", "Label92",
                                      "WriteButton86", "WriteButton88", "Button92"};

// The text a state label shows for on or off.
QString stateText(bool on) { return on ? QStringLiteral("Включено") : QStringLiteral("Отключено"); }

}  // namespace

RelayControlPage::RelayControlPage(QWidget* parent)
    : NrPage(kRelayControlPage, "RelayControlPage", parent),
      groupBox83_(makeGroupBox(this, kAlarmRelay.box, QString::fromUtf8(kAlarmRelay.title))),
      groupBox79_(makeGroupBox(this, kAdditionalRelay.box, QString::fromUtf8(kAdditionalRelay.title))),
      label91_(makeLabel(groupBox83_, kAlarmRelay.label, QString())),
      label92_(makeLabel(groupBox79_, kAdditionalRelay.label, QString())) {
    auto* layout = new QVBoxLayout(this);
    // Iterates an initializer list of tuples. additional is false for the alarm relay and true for
    // the additional one.
    for (const auto& [names, box, label, additional] :
         {std::tuple{kAlarmRelay, groupBox83_, label91_, false}, std::tuple{kAdditionalRelay, groupBox79_, label92_, true}}) {
        QPushButton* on = makeButton(box, names.on, QStringLiteral("Включить"));
        QPushButton* off = makeButton(box, names.off, QStringLiteral("Выключить"));
        QPushButton* read = makeButton(box, names.read, QStringLiteral("Определить"));
        // The row layout is set on the box itself, and the label takes the stretch so the buttons
        // keep their size.
        auto* row = new QHBoxLayout(box);
        row->addWidget(label, 1);
        row->addWidget(on);
        row->addWidget(off);
        row->addWidget(read);
        // Copied into a plain variable because a lambda cannot capture a structured binding before
        // C++20.
        const bool extra = additional;
        connect(on, &QPushButton::clicked, this, [this, extra] { switchRelay(extra, true); });
        connect(off, &QPushButton::clicked, this, [this, extra] { switchRelay(extra, false); });
        connect(read, &QPushButton::clicked, this, [this, extra] { readState(extra); });
        layout->addWidget(box);
    }

    // The note keeps its two lines where there is room and wraps them on a
    // narrow page area instead of needing a side scroll bar.
    QGroupBox* note = makeGroupBox(this, "GroupBox80", QString());
    (new QVBoxLayout(note))
        ->addWidget(new visual::WrappingLabel(
            QStringLiteral("Внимание! Управление реле возможно в том случае, когда в конфигурации \n"
                           "установлены соответствующие настройки реле сигнализации"),
            note));
    // The note goes under both relay boxes.
    layout->addWidget(note);

    QGroupBox* config = makeGroupBox(this, "GroupBox81", QStringLiteral(" Конфигурация режима управления нагрузкой "));
    checkBox23_ = new QCheckBox(QStringLiteral("Автоматическое включение по таймеру"), config);
    checkBox23_->setObjectName(QStringLiteral("CheckBox23"));
    // The seconds and the interval show nothing until read or set by the
    // user: the write sends them together, and a value shown unread would
    // go to the meter as if it were the meter's.
    edit44_ = new QLineEdit(config);
    edit44_->setObjectName(QStringLiteral("Edit44"));
    platform::shapeField(edit44_, platform::FieldShape::wholeNumber(5));
    // Item 0 is 30 minutes and item 1 is 3 minutes. The index itself is the interval byte that is
    // read and written.
    radioGroup4_ = new visual::RadioGroup(QStringLiteral("RadioGroup4"), QStringLiteral(" Интервал усреднения "),
                                          {QStringLiteral("30 минут"), QStringLiteral("3 минуты")}, config);
    auto* configLayout = new QVBoxLayout(config);
    configLayout->addWidget(checkBox23_);
    auto* seconds = new QHBoxLayout;
    seconds->addWidget(new QLabel(QStringLiteral("Время автоматического включения реле, с "), config));
    seconds->addWidget(edit44_);
    configLayout->addLayout(seconds);
    configLayout->addWidget(radioGroup4_);
    layout->addWidget(config);

    QGroupBox* configButtons = makeGroupBox(this, "GroupBox82", QString());
    QPushButton* write = makeButton(configButtons, "WriteButton76", QStringLiteral("Записать"));
    QPushButton* read = makeButton(configButtons, "Button74", QStringLiteral("Считать"));
    auto* buttons = new QHBoxLayout(configButtons);
    buttons->addWidget(write);
    buttons->addWidget(read);
    layout->addWidget(configButtons);
    // The boxes at the top, the room left below them. (An aligned layout
    // would measure the wrapping note at its one-line width and squeeze the
    // boxes on a narrow page.)
    layout->addStretch();
    connect(write, &QPushButton::clicked, this, [this] { writeButton76Click(); });
    connect(read, &QPushButton::clicked, this, [this] { button74Click(); });
}

void RelayControlPage::prepare(const PageContext& context) {
    // The context is copied; the handlers later use its device, progress and result check.
    context_.emplace(context);
    const FullMeterConfig& config = context.meter.Config;
    // A zero flag hides the box, so its buttons cannot be clicked for a relay the meter does not
    // report.
    groupBox83_->setVisible(config.SignalRelayPresent != 0);
    groupBox79_->setVisible(config.ExtraSignalRelayPresent != 0);
    // Only for CoreType 2 with Model 1 is the additional box titled as the load-control relay.
    if (context.meter.Identity.CoreType == 2 && context.meter.Identity.Model == 1) {
        groupBox79_->setTitle(QStringLiteral(" Реле управления нагрузкой "));
    }
}

void RelayControlPage::readState(bool additional) {
    if (!context_) return;
    // The scope marks an operation as running for the whole handler, so a PageAction started
    // meanwhile refuses to run.
    const visual::OperationScope operation;
    context_->progress(0);
    context_->progress(50);
    // One call returns both relay states; the button's relay decides which one is shown.
    auto* read = context_->device->find(nr::kReadReleState);
    if (read == nullptr) return;
    uint8_t alarm = 0;
    uint8_t extra = 0;
    if (!context_->checkResult(read(&alarm, &extra))) return;
    const uint8_t state = additional ? extra : alarm;
    // Only 0 and 1 are shown. Any other byte leaves the label as it was.
    if (state <= 1) (additional ? label92_ : label91_)->setText(stateText(state == 1));
    context_->progress(100);
}

void RelayControlPage::switchRelay(bool additional, bool on) {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    auto* onOff = context_->device->find(dev::kOnOffNagr);
    if (onOff == nullptr) return;
    // Bit 1 switches on, bit 0 names the additional relay.
    const auto mode = static_cast<uint8_t>((on ? 2 : 0) | (additional ? 1 : 0));
    // The export's second output is not used.
    uint8_t scratch = 0;
    if (!context_->checkResult(onOff(mode, &scratch))) return;
    (additional ? label92_ : label91_)->setText(stateText(on));
    // Reached only after checkResult accepted the switch, so the label already shows the new
    // state.
    context_->progress(100);
    visual::showWriteSuccess();
}

void RelayControlPage::button74Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // One call reads the timer flag, the interval index and the seconds.
    auto* read = context_->device->find(nr::kReadLoadConf);
    if (read == nullptr) return;
    uint8_t flag = 0;
    uint8_t interval = 0;
    uint16_t seconds = 0;
    if (!context_->checkResult(read(&flag, &interval, &seconds))) return;
    edit44_->setText(QString::number(seconds));
    // The interval byte is used directly as the radio index.
    radioGroup4_->setItemIndex(interval);
    // A flag other than 0 or 1 leaves the check box as it was.
    if (flag <= 1) checkBox23_->setChecked(flag == 1);
    context_->progress(100);
}

void RelayControlPage::writeButton76Click() {
    if (!context_) return;
    // Validation comes before the scope, so an input error opens no operation. 0..65535 is the
    // range of the uint16_t that is sent.
    const std::optional<int64_t> seconds = visual::typedNumber(edit44_->text(), 0, 65535);
    if (!seconds) {
        visual::showInputError("Время автоматического включения реле должно быть от 0 до 65535 с.");
        return;
    }
    const int interval = radioGroup4_->itemIndex();
    // A negative index means no interval is selected. Sending one would give the meter a value it
    // never reported.
    if (interval < 0) {
        visual::showInputError("Не выбран интервал усреднения: считайте конфигурацию из счетчика или выберите его.");
        return;
    }
    const visual::OperationScope operation;
    context_->progress(0);
    auto* write = context_->device->find(nr::kWriteLoadConf);
    if (write == nullptr) return;
    // The flag is 1 when the check box is checked. All three values travel in one call, so each
    // must be valid first.
    context_->checkResult(write(checkBox23_->isChecked() ? 1 : 0, static_cast<uint8_t>(interval),
                                static_cast<uint16_t>(*seconds)));
}

}  // namespace varkell::nr_visual
