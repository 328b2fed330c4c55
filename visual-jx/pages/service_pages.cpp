/*
 * Builds the service pages, each a JxPage whose constructor lays out its widgets and connects
 * every button to one private method. The action methods share one path: progress(0), fetch the
 * library export with deviceExport, stop if it is absent, call it, and stop when succeeded reports
 * a failure. After that they update the widgets and end with readDone, writeDone, journalWrite or
 * nothing. Several pages shape themselves by plugin().generation(), so JX6 meters get other object
 * names, other labels or no write action. The battery page keeps the resource it reads in
 * plugin().store().BatteryResource, not in a member.
 */
#include "visual-jx/pages/service_pages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/device/display_items.h"
#include "visual-jx/pages/journal_pages.h"

namespace varkell::jx_visual {

namespace {

// A cell address (16 bits) or a cell value (8 bits) in hexadecimal digits.
QLineEdit* makeHexEdit(QWidget* parent, const char* name, int digits) {
    // The field is limited by the digits count and by the hexadecimal character set in either
    // case. The value itself is checked later by checkMemoryAddress or checkMemoryByte in the page
    // methods.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    platform::shapeField(edit, platform::FieldShape::text(digits, QStringLiteral("0123456789ABCDEFabcdef")));
    return edit;
}

// Four digits cover a 16-bit address (0000..FFFF), two cover a byte (00..FF).
constexpr int kAddressDigits = 4;
constexpr int kByteDigits = 2;

}  // namespace

// --- Protection

ProtectionPage::ProtectionPage(VisualJx& plugin)
    : JxPage(PageId::Protection, "ProtectionPage", plugin), label22_(visual::makeLabel(this, "Label22", QString())) {
    auto* layout = new QVBoxLayout(this);
    auto* state = new QHBoxLayout;
    // JX6 meters get a read button for the factory jumper flag. Other generations show only a
    // status label, which writeProtection fills.
    if (plugin.generation().isJx6()) {
        state->addWidget(new QLabel(QStringLiteral("Заводской JP :"), this));
        auto* read = visual::makeButton(this, "Button8", QStringLiteral("Считать"));
        connect(read, &QPushButton::clicked, this, [this] { readJumper(); });
        state->addWidget(read);
    } else {
        state->addWidget(new QLabel(QStringLiteral("Статус:"), this));
    }
    state->addWidget(label22_);
    state->addStretch();
    layout->addLayout(state);
    auto* lock = visual::makeButton(this, "WriteButton13", QStringLiteral("Установить защиту"));
    auto* unlock = visual::makeButton(this, "WriteButton14", QStringLiteral("Снять защиту"));
    // writeProtection takes 1 to unlock and 0 to lock, so the lock button passes 0.
    connect(lock, &QPushButton::clicked, this, [this] { writeProtection(0); });
    connect(unlock, &QPushButton::clicked, this, [this] { writeProtection(1); });
    layout->addWidget(lock, 0, Qt::AlignLeft);
    layout->addWidget(unlock, 0, Qt::AlignLeft);
    layout->addStretch();
}

void ProtectionPage::readJumper() {
    progress(0);
    auto* read = deviceExport(device_api::kReadMeterFlag);
    if (read == nullptr) return;
    uint8_t flag = 0xFF;
    const bool ok = succeeded(read(&flag));
    // The bar is completed before the result is looked at, so a failed read still leaves it at
    // 100.
    progress(100);  // also after a failed read
    if (!ok) return;
    // Only flag values 0 and 1 change the label; any other value keeps the previous text, yet
    // readDone still runs.
    if (flag == 0) label22_->setText(QStringLiteral("Установлен"));
    if (flag == 1) label22_->setText(QStringLiteral("Отсутствует"));
    readDone();
}

void ProtectionPage::writeProtection(uint8_t unlock) {
    progress(0);
    auto* write = deviceExport(device_api::kWriteMeterFlag);
    if (write == nullptr) return;
    if (!succeeded(write(unlock))) return;
    // On JX6 the label's text comes from readJumper, so a write only colours it: lime after
    // unlocking, red after locking. Other generations write the lock state into the text itself.
    if (plugin().generation().isJx6()) {
        label22_->setStyleSheet(unlock != 0 ? QStringLiteral("color: lime") : QStringLiteral("color: red"));
    } else {
        label22_->setText(unlock != 0 ? QStringLiteral("разлочено") : QStringLiteral("залочено"));
    }
    journalWrite();
}

// --- Raw memory

RawMemoryPage::RawMemoryPage(VisualJx& plugin)
    : JxPage(PageId::RawMemory, "RawMemoryPage", plugin),
      edit11_(makeHexEdit(this, "Edit11", kAddressDigits)),
      edit12_(makeHexEdit(this, "Edit12", kByteDigits)),
      edit13_(makeHexEdit(this, "Edit13", kAddressDigits)),
      edit14_(makeHexEdit(this, "Edit14", kByteDigits)) {
    auto* layout = new QVBoxLayout(this);
    struct Group {
        const char* name;
        const char* title;
        QLineEdit* address;
        QLineEdit* data;
        const char* readButton;
        const char* writeButton;
        Memory memory;
    };
    // Both groups use the same layout code. EEPROM uses edit11_/edit12_ and buttons 9/10, RAM uses
    // edit13_/edit14_ and buttons 11/12; readCell and writeCell pick the same pairs by memory.
    const std::array<Group, 2> groups = {{
        {"GroupBox10", " EEPROM ", edit11_, edit12_, "Button9", "Button10", Memory::Eeprom},
        {"GroupBox11", " ОЗУ ", edit13_, edit14_, "Button11", "Button12", Memory::Ram},
    }};
    for (const Group& group : groups) {
        auto* box = visual::makeGroupBox(this, group.name, QString::fromUtf8(group.title));
        auto* form = new QFormLayout(box);
        // The edits were created with the page as parent in the initializer list. Reparenting them
        // to the box puts them inside the group that the form lays out.
        group.address->setParent(box);
        group.data->setParent(box);
        form->addRow(QStringLiteral("Адрес"), group.address);
        form->addRow(QStringLiteral("Данные"), group.data);
        auto* read = visual::makeButton(box, group.readButton, QStringLiteral("Считать"));
        auto* write = visual::makeButton(box, group.writeButton, QStringLiteral("Записать"));
        form->addRow(read, write);
        const Memory memory = group.memory;
        // memory is copied into each lambda, so every button keeps its own group's memory after
        // the loop ends.
        connect(read, &QPushButton::clicked, this, [this, memory] { readCell(memory); });
        // The JX6 RAM write button has no action.
        if (memory == Memory::Eeprom || !plugin.generation().isJx6()) {
            connect(write, &QPushButton::clicked, this, [this, memory] { writeCell(memory); });
        }
        layout->addWidget(box);
    }
    layout->addStretch();
}

void RawMemoryPage::readCell(Memory memory) {
    QLineEdit* addressEdit = memory == Memory::Eeprom ? edit11_ : edit13_;
    QLineEdit* dataEdit = memory == Memory::Eeprom ? edit12_ : edit14_;
    progress(0);
    // An empty address is refused with its own message before parsing; a filled one must still
    // pass checkMemoryAddress.
    if (addressEdit->text().isEmpty()) return refuse(InputCheck::refuse("Вы должны ввести адрес"), "Ошибка");
    const InputCheck address = checkMemoryAddress(addressEdit->text().toStdString());
    if (!address.accepted()) return refuse(address, "Ошибка");
    auto* read = memory == Memory::Eeprom ? deviceExport(device_api::kReadEpRomMeter)
                                          : deviceExport(device_api::kReadRamMeter);
    if (read == nullptr) return;
    uint8_t value = 0;
    // One byte (count 1) is read into value from the checked address, narrowed to 16 bits.
    if (!succeeded(read(static_cast<uint16_t>(address.value), 1, &value))) return;
    // Shows the byte as two upper-case hex digits with a leading zero, e.g. 10 becomes "0A" and
    // 255 becomes "FF".
    dataEdit->setText(QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
    readDone();
}

void RawMemoryPage::writeCell(Memory memory) {
    QLineEdit* addressEdit = memory == Memory::Eeprom ? edit11_ : edit13_;
    QLineEdit* dataEdit = memory == Memory::Eeprom ? edit12_ : edit14_;
    progress(0);
    // Both fields must be filled. The address is then checked before the byte, so an address error
    // is reported first.
    if (addressEdit->text().isEmpty() || dataEdit->text().isEmpty()) {
        return refuse(InputCheck::refuse("Вы должны ввести адрес и значение"), "Ошибка");
    }
    const InputCheck address = checkMemoryAddress(addressEdit->text().toStdString());
    if (!address.accepted()) return refuse(address, "Ошибка");
    const InputCheck data = checkMemoryByte(dataEdit->text().toStdString());
    if (!data.accepted()) return refuse(data, "Ошибка");
    auto* write = memory == Memory::Eeprom ? deviceExport(device_api::kWriteEpRomMeter)
                                           : deviceExport(device_api::kWriteRamMeter);
    if (write == nullptr) return;
    // Writes one byte, the checked value narrowed to 8 bits, at the checked address.
    if (!succeeded(write(static_cast<uint16_t>(address.value), 1, static_cast<uint8_t>(data.value)))) return;
    writeDone();
}

// --- Load

LoadPage::LoadPage(VisualJx& plugin) : JxPage(PageId::Load, "LoadPage", plugin), stateLabel_(nullptr) {
    const bool jx6 = plugin.generation().isJx6();
    auto* box = visual::makeGroupBox(this, "GroupBox20", QStringLiteral(" Управление нагрузкой "));
    // The object names differ by generation; the layout and the actions are the same.
    stateLabel_ = visual::makeLabel(box, jx6 ? "Label24" : "Label48", QString());
    auto* on = visual::makeButton(box, jx6 ? "WriteButton20" : "Button27", QStringLiteral("Вкл."));
    auto* off = visual::makeButton(box, jx6 ? "WriteButton21" : "Button28", QStringLiteral("Выкл."));
    auto* read = visual::makeButton(box, "Button29", QStringLiteral("Считать состояние"));
    auto* form = new QFormLayout(box);
    form->addRow(QStringLiteral("Состояние:"), stateLabel_);
    form->addRow(on, off);
    form->addRow(read);
    // The mode passed to kOnOffNagr: 1 switches on, 2 switches off, 0 only reads the state.
    connect(on, &QPushButton::clicked, this, [this] { switchLoad(1); });
    connect(off, &QPushButton::clicked, this, [this] { switchLoad(2); });
    connect(read, &QPushButton::clicked, this, [this] { switchLoad(0); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
}

void LoadPage::switchLoad(uint8_t mode) {
    progress(0);
    auto* onOff = deviceExport(device_api::kOnOffNagr);
    if (onOff == nullptr) return;
    uint8_t state = 0;
    const bool ok = succeeded(onOff(mode, &state));
    // As in readJumper, the bar is completed whether or not the call succeeded.
    progress(100);  // also after a failed call
    if (!ok) return;
    // After a switch the label follows the mode asked for; only a read (mode 0) uses the reported
    // state, where any non-zero value counts as on. E.g. mode 2 shows loadOff whatever state comes
    // back.
    const bool switchedOn = mode == 1 || (mode == 0 && state != 0);
    const Generation& generation = plugin().generation();
    stateLabel_->setText(QString::fromUtf8(switchedOn ? generation.loadOn : generation.loadOff));
}

// --- Battery

BatteryPage::BatteryPage(VisualJx& plugin)
    : JxPage(PageId::Battery, "BatteryPage", plugin),
      gauge1_(new QProgressBar(this)),
      groupBox51_(visual::makeGroupBox(this, "GroupBox51", QStringLiteral(" Установка ресурса батареи "))),
      comboBox15_(new QComboBox(groupBox51_)) {
    gauge1_->setObjectName(QStringLiteral("Gauge1"));
    gauge1_->setRange(0, 100);
    // Empty until the resource was read: no 0 % the meter never said.
    gauge1_->reset();
    comboBox15_->setObjectName(QStringLiteral("ComboBox15"));
    comboBox15_->addItems({QStringLiteral("Выкл."), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("10"),
                           QStringLiteral("12"), QStringLiteral("16")});
    // Nothing chosen until the user chooses: no resource is set by default.
    comboBox15_->setCurrentIndex(-1);
    auto* read = visual::makeButton(this, "Button52", QStringLiteral("Считать"));
    auto* write = visual::makeButton(groupBox51_, "WriteButton5", QStringLiteral("Записать"));
    auto* form = new QFormLayout(groupBox51_);
    form->addRow(QStringLiteral("Ресурс батареи"), comboBox15_);
    form->addRow(QString(), new QLabel(QStringLiteral("лет"), groupBox51_));
    form->addRow(write);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gauge1_);
    layout->addWidget(read, 0, Qt::AlignLeft);
    layout->addWidget(groupBox51_);
    layout->addStretch();
    // The resource setting stays hidden until prepare finds a high enough user level.
    groupBox51_->hide();
    connect(read, &QPushButton::clicked, this, [this] { readResource(); });
    connect(write, &QPushButton::clicked, this, [this] { writeResource(); });
}

// Users above level 2 see the resource setting; lower levels have it hidden again.
void BatteryPage::prepare() { groupBox51_->setVisible(plugin().userLevel() > 2); }

void BatteryPage::readResource() {
    progress(0);
    auto* read = deviceExport(device_api::kReadPowerBattery);
    if (read == nullptr) return;
    // The library writes straight into the store's BatteryResource, not into a local copy.
    uint8_t& resource = plugin().store().BatteryResource;
    if (!succeeded(read(&resource))) return;
    // The unset marker puts the gauge at 0 and warns. Any other value is capped to the gauge's
    // 0..100, so 120 shows as 100.
    if (resource == kBatteryResourceUnset) {
        gauge1_->setValue(0);
        tell("У счетчика не задан ресурс батареи!");
    } else {
        gauge1_->setValue(std::min<int>(resource, 100));
    }
    readDone();
}

void BatteryPage::writeResource() {
    progress(0);
    const int item = comboBox15_->currentIndex();
    // -1 is the "nothing chosen" state that the constructor sets.
    if (item < 0) {
        visual::showInputError("Ресурс батареи не выбран. Выберите его из списка: Выкл., 4, 8, 10, 12 или 16 лет.");
        return;
    }
    auto* write = deviceExport(device_api::kWritePowerBattery);
    if (write == nullptr) return;
    // Index 0 ("Выкл.") sends 0 years; any other item sends its text as a number, e.g. item 2 "8"
    // sends 8.
    const uint8_t years = item == 0 ? 0 : static_cast<uint8_t>(comboBox15_->currentText().toInt());
    if (!succeeded(write(years))) return;
    // After a successful write the stored resource is set to 100 instead of keeping the last value
    // read.
    plugin().store().BatteryResource = 100;
    writeDone();
}

// --- Display items

DisplayItemsPage::DisplayItemsPage(VisualJx& plugin)
    : JxPage(PageId::DisplayItems, "DisplayItemsPage", plugin), listBox1_(new QListWidget(this)) {
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    auto* show = visual::makeButton(this, "Button45", QStringLiteral("Индицировать"));
    connect(show, &QPushButton::clicked, this, [this] { showItem(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox1_);
    layout->addWidget(show, 0, Qt::AlignLeft);
}

void DisplayItemsPage::prepare() {
    // The list is asked for once; later entries keep it.
    if (listBox1_->count() > 0) return;
    // The names are read through the plugin's device, and each library result is judged by
    // succeeded.
    listBox1_->addItems(visual::readDisplayItemNames(
        &plugin().device(), [this](uint8_t result) { return succeeded(result); }));
    // The first item is selected so showItem has a row to send. An empty list has no row, and
    // showItem then does nothing.
    if (listBox1_->count() > 0) listBox1_->setCurrentRow(0);
}

void DisplayItemsPage::showItem() {
    const int item = listBox1_->currentRow();
    // -1 means no row is selected.
    if (item < 0) return;
    progress(0);
    auto* setCommand = deviceExport(device_api::kSetCommand);
    if (setCommand == nullptr) return;
    // The selected row index is sent as the item number, narrowed to uint8_t.
    if (!succeeded(setCommand(static_cast<uint8_t>(item)))) return;
    writeDone({});
}

// --- Meter journal (seal reset)

MeterJournalPage::MeterJournalPage(VisualJx& plugin) : JxPage(PageId::MeterJournal, "MeterJournalPage", plugin) {
    auto* seal = visual::makeButton(this, "Button44", QStringLiteral("Сброс состояния пломбы"));
    connect(seal, &QPushButton::clicked, this, [this] { resetSeal(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new MeterJournalList(plugin, this), 1);
    layout->addWidget(seal, 0, Qt::AlignLeft);
}

void MeterJournalPage::resetSeal() {
    // Asks first; only an OK answer goes on to kClearPlomb, and any other answer leaves the meter
    // untouched.
    const int answer = platform::showMessage(
        platform::cp1251Literal("Внимание!"),
        platform::cp1251Literal("Для сброса пломб необходимо именть подключение к счетчику с паролем на запись, "
                                "иначе интерфейс счетчика может быть заблокирован! Продолжить?"),
        VarkellIconWarning, VarkellButtonsOkCancel, VarkellAnswerCancel);
    if (answer != VarkellAnswerOk) return;
    progress(0);
    auto* clear = deviceExport(device_api::kClearPlomb);
    if (clear == nullptr) return;
    if (!succeeded(clear())) return;
    writeDone({});
}

// Only sets the page id and the name "PlainPage"; it builds no controls of its own.
PlainPage::PlainPage(PageId id, VisualJx& plugin) : JxPage(id, "PlainPage", plugin) {}

}  // namespace varkell::jx_visual
