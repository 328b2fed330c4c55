/*
 * The connection settings dialog has four tabs: COM port, channel kind, timings and dialling. edit
 * fills the controls from a ConnectionSettings and runs the dialog modally. When OK is pressed,
 * takeInto checks every field and writes the values back only if all pass; a refused field keeps
 * the dialog open. Alongside, setByUser_ records each section and key the user changed by hand,
 * including those a kind preset set. Most fixed-list boxes are stored by index, so list order
 * defines the stored values.
 */
#include "host/form_config.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "host/channel_texts.h"
#include "host/messages.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/qt_typed_field.h"

namespace varkell::host {
namespace {

QComboBox* makeCombo(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

// An editable box: what the user types in it is used or refused as typed.
QComboBox* makeTypedCombo(QWidget* parent, const char* name, const QStringList& items,
                          const platform::FieldShape& shape) {
    QComboBox* box = makeCombo(parent, name, items);
    box->setEditable(true);
    // NoInsert keeps typed text out of the item list, so takeInto can tell a listed entry from a
    // typed one.
    box->setInsertPolicy(QComboBox::NoInsert);
    platform::shapeField(box->lineEdit(), shape);
    return box;
}

// The digit count only bounds the length of the text; takeInto checks the allowed range.
QLineEdit* makeIntegerEdit(QWidget* parent, const char* name, int digits) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    platform::shapeField(edit, platform::FieldShape::wholeNumber(digits));
    return edit;
}

// The port box takes "COM" and the port's number (1..255).
platform::FieldShape portShape() { return platform::FieldShape::text(6, QStringLiteral("COM0123456789")); }

// How wide a word-wrapped note is at least, in widths of 'M'.
constexpr int kNoteWidthInM = 36;

// A word-wrapped note in a tab page: a tab widget never asks a label for its
// height at the width it gives it, so the page would squeeze the controls
// above the note. The note keeps the height that the longest of the texts it
// shows needs at its narrowest width.
void reserveNoteRoom(QLabel* note, const QStringList& texts) {
    // For example, with an 'M' 10 px wide the note is at least 360 px wide, and as tall as its
    // longest text needs at 360 px.
    const int width = note->fontMetrics().horizontalAdvance(QLatin1Char('M')) * kNoteWidthInM;
    const QString shown = note->text();
    int height = 0;
    for (const QString& text : texts) {
        // The texts are set one after another only to be measured; the shown text is put back
        // afterwards.
        note->setText(text);
        height = std::max(height, note->heightForWidth(width));
    }
    note->setText(shown);
    // This sets a minimum size only, so the note can still grow.
    note->setMinimumSize(width, height);
}

void addRow(QGridLayout* grid, int row, const QString& label, QWidget* control) {
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(control, row, 1);
}

// The items run from "0" to last with both ends included, so index i shows the number i.
QStringList numberItems(int last) {
    QStringList items;
    for (int i = 0; i <= last; ++i) items << QString::number(i);
    return items;
}

}  // namespace

TFormConfig::TFormConfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Настройки"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    // The order of these calls is the tab order, and edit uses the Page value directly as the tab
    // index.
    buildPortPage();
    buildKindPage();
    buildTimingPage();
    buildDiallingPage();

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button2"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // editing_ is set only while edit runs. A refused field shows its message inside takeInto,
        // and the dialog stays open.
        if (editing_ != nullptr && takeInto(*editing_)) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This call must follow the build calls because it connects to the controls they create.
    trackUserChoices();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);

    QStringList descriptions;
    for (int kind = 0; kind < kChannelKindCount; ++kind)
        descriptions << QString::fromUtf8(channelKind(kind)->description);
    // The kind note is sized for the longest of all kind descriptions, so switching kinds never
    // changes the page height.
    reserveNoteRoom(kindDescription_, descriptions);
    for (const char* name : {"Label6", "Label9", "Label10"}) {
        // The three fixed notes are found by the object names the build methods gave them.
        auto* note = findChild<QLabel*>(QString::fromLatin1(name));
        reserveNoteRoom(note, {note->text()});
    }
}

void TFormConfig::buildPortPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The box starts with no items; setPortNames supplies them.
    portBox_ = makeTypedCombo(page, "ComboBox1", {}, portShape());
    baudBox_ = makeCombo(page, "ComboBox2",
                         {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
                          "38400", "56000", "57600", "115200", "128000", "256000"});
    // These boxes are stored by index, not by text: here index 0 is "4" and index 4 is "8". Stop
    // bits are likewise 0, 1, 2 for 1, 1.5, 2, and parity 0, 1, 2 for none, odd, even.
    dataBitsBox_ = makeCombo(page, "ComboBox3", {"4", "5", "6", "7", "8"});
    parityBox_ = makeCombo(page, "ComboBox5",
                           {QStringLiteral("НЕТ"), QStringLiteral("НЕЧЕТ"), QStringLiteral("ЧЕТ")});
    stopBitsBox_ = makeCombo(page, "ComboBox4", {"1", "1.5", "2"});
    echoBox_ = makeCombo(page, "ComboBox10", {QStringLiteral("Нет"), QStringLiteral("Есть")});
    addRow(grid, 0, QStringLiteral(" Порт компьютера"), portBox_);
    addRow(grid, 1, QStringLiteral(" Скорость порта"), baudBox_);
    addRow(grid, 2, QStringLiteral(" Битов данных"), dataBitsBox_);
    addRow(grid, 3, QStringLiteral(" Бит четности"), parityBox_);
    addRow(grid, 4, QStringLiteral(" Стоповых битов"), stopBitsBox_);
    addRow(grid, 5, QStringLiteral(" Обработка ЭХО"), echoBox_);

    auto* rts = new QGroupBox(QStringLiteral("Управление RTS"), page);
    rts->setObjectName(QStringLiteral("RadioGroup2"));
    auto* rtsLayout = new QVBoxLayout(rts);
    rtsGroup_ = new QButtonGroup(rts);
    const QStringList rtsItems = {QStringLiteral("Нет управления"), QStringLiteral("Аппаратное"),
                                  QStringLiteral("Прямое программное"),
                                  QStringLiteral("Обратное программное")};
    for (int i = 0; i < rtsItems.size(); ++i) {
        auto* button = new QRadioButton(rtsItems[i], rts);
        // Button ids 0 to 3 are the stored FlowControl values.
        rtsGroup_->addButton(button, i);
        rtsLayout->addWidget(button);
    }
    // Beside the line settings rather than under them: the dialog keeps within
    // the 640 x 480 screen of the first start.
    grid->addWidget(rts, 0, 2, 6, 1, Qt::AlignTop);

    auto* note = new QLabel(QStringLiteral(
        "Для счетчиков НР4410, НР4417К, НР4417К1 рекомендуемые значения настроек порта 2400,8,N,2. "
        "Для счетчиков серии НР210 для ИК-порта фиксированные настройки 9600 8N1, для RS485, по "
        "умолчанию, 2400 8N1."), page);
    note->setObjectName(QStringLiteral("Label6"));
    note->setWordWrap(true);
    grid->addWidget(note, 6, 0, 1, 3);
    // The empty row below the note takes the spare height, which keeps the controls at the top of
    // the page.
    grid->setRowStretch(7, 1);
    pages_->addTab(page, QStringLiteral("COM-порт"));
}

void TFormConfig::buildKindPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("К выбранному COM-порту подключен: "), page);
    box->setObjectName(QStringLiteral("RadioGroup1"));
    auto* grid = new QGridLayout(box);
    kindGroup_ = new QButtonGroup(box);
    // Buttons fill two columns from top to bottom: with 5 kinds, rows is 3, so kinds 0 to 2 go in
    // column 0 and kinds 3 and 4 in column 1.
    const int rows = (kChannelKindCount + 1) / 2;
    for (int kind = 0; kind < kChannelKindCount; ++kind) {
        auto* button = new QRadioButton(QString::fromUtf8(channelKind(kind)->itemText), box);
        // The button id is the kind index that kind() returns and takeInto stores.
        kindGroup_->addButton(button, kind);
        grid->addWidget(button, kind % rows, kind / rows);
    }
    connect(kindGroup_, &QButtonGroup::idClicked, this, &TFormConfig::onKindClicked);
    kindDescription_ = new QLabel(page);
    kindDescription_->setObjectName(QStringLiteral("Label7"));
    kindDescription_->setWordWrap(true);
    layout->addWidget(box);
    layout->addWidget(kindDescription_);
    layout->addStretch();
    pages_->addTab(page, QStringLiteral("Способ связи"));
}

void TFormConfig::buildTimingPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Five digits: the settings file and the search take up to 65535 ms.
    waitTimeEdit_ = makeIntegerEdit(page, "TEdit1", 5);
    grid->addWidget(new QLabel(QStringLiteral(" Время ожидания ответа счетчика")), 0, 0);
    grid->addWidget(waitTimeEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("мс.")), 0, 2);
    // The items run from 0 to 9, so the index is the repeat count.
    repeatsBox_ = makeCombo(page, "ComboBox9", numberItems(9));
    addRow(grid, 1, QStringLiteral(" Количество повторных запросов"), repeatsBox_);
    auto* note = new QLabel(QStringLiteral(
        "Тайминги позволяют настроить временные параметры для связи. Это полезно для работы со "
        "счетчиками на плохих линиях связи, а также через нестандартные интерфейсы."), page);
    note->setObjectName(QStringLiteral("Label9"));
    note->setWordWrap(true);
    grid->addWidget(note, 2, 0, 1, 3);
    grid->setRowStretch(3, 1);
    pages_->addTab(page, QStringLiteral("Тайминги"));
}

void TFormConfig::buildDiallingPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // The edit limits the number of characters, but takeInto still checks the length in cp1251
    // bytes.
    numberBox_ = makeTypedCombo(page, "ComboBox6", {},
                                platform::FieldShape::text(static_cast<int>(kModemNumberMaxLength)));
    diallingBox_ = makeCombo(page, "ComboBox7",
                             {QStringLiteral("Импульсный"), QStringLiteral("Тоновый")});
    // The box is editable and takes up to two digits; takeInto accepts 0 to 10.
    redialsBox_ = makeTypedCombo(page, "ComboBox8", numberItems(10), platform::FieldShape::wholeNumber(2));
    // Four digits allow up to 9999, but takeInto refuses anything above 3600.
    nextCallEdit_ = makeIntegerEdit(page, "DEdit2", 4);
    noCallEdit_ = makeIntegerEdit(page, "DEdit1", 4);
    lineFreeBox_ = new QCheckBox(QStringLiteral("Дождаться сигнала 'Линия свободна'"), page);
    lineFreeBox_->setObjectName(QStringLiteral("CheckBox1"));
    addRow(grid, 0, QStringLiteral(" Номер телефона"), numberBox_);
    addRow(grid, 1, QStringLiteral(" Тип набора номера"), diallingBox_);
    addRow(grid, 2, QStringLiteral(" Число повторений набора номера"), redialsBox_);
    addRow(grid, 3, QStringLiteral(" Время ожидания следущего набора, с."), nextCallEdit_);
    addRow(grid, 4, QStringLiteral(" Время вызова при отсутствии связи, с."), noCallEdit_);
    grid->addWidget(lineFreeBox_, 5, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral(
        "Настройки дозвона необходимы для таких видов связи, как установление канала обмена через "
        "GSM или проводной модем."), page);
    note->setObjectName(QStringLiteral("Label10"));
    note->setWordWrap(true);
    grid->addWidget(note, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    pages_->addTab(page, QStringLiteral("Дозвон"));
}

void TFormConfig::setPortNames(const QStringList& names) {
    // The port that was typed or chosen survives the refill: the first name is selected and then
    // the old text is put back. With no old text, the first name stays shown.
    const QString text = portBox_->currentText();
    portBox_->clear();
    portBox_->addItems(names);
    if (!names.isEmpty()) portBox_->setCurrentIndex(0);
    if (!text.isEmpty()) portBox_->setEditText(text);
}

void TFormConfig::setKind(int kind) {
    // An id with no button leaves the current choice checked, but the description is still
    // updated, and it is blank for an unknown kind.
    if (auto* button = kindGroup_->button(kind)) button->setChecked(true);
    showKindDescription(kind);
}

// Returns -1 when no button is checked, which is what QButtonGroup reports.
int TFormConfig::kind() const { return kindGroup_->checkedId(); }

void TFormConfig::showKindDescription(int kind) {
    const ChannelKind* k = channelKind(kind);
    kindDescription_->setText(k ? QString::fromUtf8(k->description) : QString());
}

void TFormConfig::onKindClicked(int kind) {
    showKindDescription(kind);
    markSet("Settings", "ConnectTip");
    // The current controls are read, the preset is applied to the copy, and only then is the copy
    // written back, so fields the preset does not touch are written back unchanged.
    PortControlValues values = portControls();
    applyKindPreset(kind, values);
    // What the preset sets is the user's choice as much as the kind.
    if (const ChannelKind* k = channelKind(kind)) {
        const KindPreset& p = k->preset;
        // Only preset fields that are nonzero are marked as the user's choice.
        if (p.baudRate) markSet("Port", "BaudRate");
        if (p.byteSizeIndex) markSet("Port", "ByteSize");
        if (p.stopBitsIndex) markSet("Port", "StopBits");
        if (p.parityIndex) markSet("Port", "Parity");
        if (p.flowControlIndex) markSet("Port", "FlowControl");
        if (p.echoIndex) markSet("Settings", "Echo");
        if (p.waitTime) markSet("Settings", "WaitTime");
    }
    setPortControls(values);
}

void TFormConfig::markSet(const char* section, const char* key) {
    // Each section and key pair is kept once, in the order it was first touched.
    const bool known = std::any_of(setByUser_.begin(), setByUser_.end(), [&](const SettingKey& k) {
        return k.section == section && k.key == key;
    });
    if (!known) setByUser_.push_back({section, key});
}

// Only the user's own acts count (activated, clicked, textEdited), never the
// filling of the controls: a setting the user chose is theirs even where it
// equals the default that replaced an unusable value in the file.
void TFormConfig::trackUserChoices() {
    const auto onChoice = [this](QComboBox* box, const char* section, const char* key) {
        // activated fires only on the user's pick, while currentIndexChanged would also fire
        // during filling. The captured section and key are string literals, so the pointers stay
        // valid.
        connect(box, &QComboBox::activated, this, [=, this] { markSet(section, key); });
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::textEdited, this, [=, this] { markSet(section, key); });
    };
    const auto onEdit = [this](QLineEdit* edit, const char* section, const char* key) {
        connect(edit, &QLineEdit::textEdited, this, [=, this] { markSet(section, key); });
    };
    onChoice(portBox_, "Port", "PortNumber");
    onChoice(baudBox_, "Port", "BaudRate");
    onChoice(dataBitsBox_, "Port", "ByteSize");
    onChoice(stopBitsBox_, "Port", "StopBits");
    onChoice(parityBox_, "Port", "Parity");
    onChoice(echoBox_, "Settings", "Echo");
    connect(rtsGroup_, &QButtonGroup::idClicked, this, [this] { markSet("Port", "FlowControl"); });
    onEdit(waitTimeEdit_, "Settings", "WaitTime");
    onChoice(repeatsBox_, "Settings", "NumPovtor");
    onChoice(numberBox_, "Modem", "NumberIndex");
    onChoice(diallingBox_, "Modem", "TipNabora");
    onChoice(redialsBox_, "Modem", "NumPovtor");
    onEdit(nextCallEdit_, "Modem", "WaitTimeNextCall");
    onEdit(noCallEdit_, "Modem", "WaitTimeNoCall");
    connect(lineFreeBox_, &QCheckBox::clicked, this, [this] { markSet("Modem", "LineFree"); });
}

PortControlValues TFormConfig::portControls() const {
    PortControlValues v;
    v.baudText = baudBox_->currentText().toStdString();
    v.byteSizeIndex = dataBitsBox_->currentIndex();
    v.stopBitsIndex = stopBitsBox_->currentIndex();
    v.parityIndex = parityBox_->currentIndex();
    v.flowControlIndex = rtsGroup_->checkedId();
    v.echoIndex = echoBox_->currentIndex();
    v.waitTimeText = waitTimeEdit_->text().toStdString();
    return v;
}

void TFormConfig::setPortControls(const PortControlValues& v) {
    // Baud is matched by text, so a value not in the list leaves the box as it was.
    const int baudIndex = baudBox_->findText(QString::fromStdString(v.baudText));
    if (baudIndex >= 0) baudBox_->setCurrentIndex(baudIndex);
    dataBitsBox_->setCurrentIndex(v.byteSizeIndex);
    stopBitsBox_->setCurrentIndex(v.stopBitsIndex);
    parityBox_->setCurrentIndex(v.parityIndex);
    if (auto* button = rtsGroup_->button(v.flowControlIndex)) button->setChecked(true);
    echoBox_->setCurrentIndex(v.echoIndex);
    waitTimeEdit_->setText(QString::fromStdString(v.waitTimeText));
}

void TFormConfig::fillFrom(const ConnectionSettings& s) {
    waitTimeEdit_->setText(QString::number(s.exchange.waitTime));
    repeatsBox_->setCurrentIndex(s.exchange.numPovtor);

    numberBox_->clear();
    numberSlots_.clear();
    for (int slot = 0; slot < kModemNumberSlots; ++slot) {
        // Empty slots are skipped, so numberSlots_ maps box positions to slot numbers: with slots
        // 0 and 2 filled, item 1 stands for slot 2.
        if (s.modem.numbers[slot].empty()) continue;
        numberBox_->addItem(platform::fromCp1251(s.modem.numbers[slot]));
        numberSlots_.push_back(slot);
    }
    // The selection is cleared first, so a numberIndex that names an empty slot leaves no number
    // selected.
    numberBox_->setCurrentIndex(-1);
    for (std::size_t i = 0; i < numberSlots_.size(); ++i)
        if (numberSlots_[i] == s.modem.numberIndex) numberBox_->setCurrentIndex(static_cast<int>(i));

    diallingBox_->setCurrentIndex(s.modem.tipNabora);
    redialsBox_->setCurrentIndex(s.modem.numPovtor);
    // The edit text shows the stored count even when no item matches it.
    redialsBox_->setEditText(QString::number(s.modem.numPovtor));
    nextCallEdit_->setText(QString::number(s.modem.waitTimeNextCall));
    noCallEdit_->setText(QString::number(s.modem.waitTimeNoCall));
    lineFreeBox_->setChecked(s.modem.lineFree);

    // For example, port 3 shows as "COM3".
    portBox_->setEditText(QStringLiteral("COM") + QString::number(s.port.PortNumber));
    const int baudIndex = baudBox_->findText(QString::number(s.port.BaudRate));
    // A rate missing from the list gives index -1 and a blank box.
    baudBox_->setCurrentIndex(baudIndex);
    dataBitsBox_->setCurrentIndex(s.port.ByteSize);
    stopBitsBox_->setCurrentIndex(s.port.StopBits);
    parityBox_->setCurrentIndex(s.port.Parity);
    if (auto* button = rtsGroup_->button(s.port.FlowControl)) button->setChecked(true);
    echoBox_->setCurrentIndex(s.exchange.echo);
}

bool TFormConfig::takeInto(ConnectionSettings& s) {
    // Everything is checked, whole and as typed, before anything is stored,
    // so refused input leaves the settings as they were.
    const auto waitTime = parseInteger(waitTimeEdit_->text().toStdString(), 0, 65535);
    // Each check returns at once with its own message, so only the first refused field is
    // reported.
    if (!waitTime) {
        showInputError("Время ожидания ответа счетчика должно быть целым числом от 0 до 65535 мс.");
        return false;
    }
    const auto port = parsePortNumber(portBox_->currentText().toStdString());
    if (!port) {
        showInputError("Неверно указан COM-порт: укажите COM и номер порта от 1 до 255, например COM1.");
        return false;
    }
    const auto baud = parseInteger(baudBox_->currentText().toStdString(), 1, 4000000);
    if (!baud) {
        showInputError("Неверно указана скорость порта.");
        return false;
    }
    const auto redials = parseInteger(redialsBox_->currentText().toStdString(), 0, 10);
    if (!redials) {
        showInputError("Число повторений набора номера должно быть целым числом от 0 до 10.");
        return false;
    }
    const auto nextCall = parseInteger(nextCallEdit_->text().toStdString(), 0, 3600);
    if (!nextCall) {
        showInputError("Время ожидания следущего набора должно быть целым числом от 0 до 3600 с.");
        return false;
    }
    const auto noCall = parseInteger(noCallEdit_->text().toStdString(), 0, 3600);
    if (!noCall) {
        showInputError("Время вызова при отсутствии связи должно быть целым числом от 0 до 3600 с.");
        return false;
    }
    // Number changes go into a copy, and the copy is committed with the other fields only after
    // every check has passed.
    ModemSettings modem = s.modem;
    const int listed = numberBox_->currentIndex();
    // Kept as typed, blanks and dashes included; the modem gets only what it
    // dials (dialledNumber).
    const QString typed = numberBox_->currentText();
    // A listed entry that was chosen and not edited keeps its slot. Once its text changes, it
    // counts as a new typed number. Blank text changes no number, and numberIndex stays as it was.
    if (listed >= 0 && numberBox_->itemText(listed) == typed) {
        modem.numberIndex = numberSlots_[static_cast<std::size_t>(listed)];
    } else if (!typed.trimmed().isEmpty()) {
        const QByteArray utf8 = typed.toUtf8();
        const std::optional<std::string> number =
            platform::utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        if (!number) {
            showInputError("В номере телефона есть символы, которые программа не может сохранить: " +
                           platform::charactersWithoutCp1251Form(typed).toStdString());
            return false;
        }
        // The check comes after conversion, so the limit is in cp1251 bytes, one per character.
        if (number->size() > kModemNumberMaxLength) {
            showInputError("Номер телефона может содержать не больше " + std::to_string(kModemNumberMaxLength) +
                           " символов.");
            return false;
        }
        // A number that has nothing the modem can dial is refused.
        if (!dialledNumber(*number)) {
            showInputError(kNothingToDialText);
            return false;
        }
        storeTypedNumber(modem, *number);
    }

    // With no kind button checked, the old connectTip is kept.
    s.exchange.connectTip = static_cast<uint8_t>(kind() < 0 ? s.exchange.connectTip : kind());
    s.exchange.waitTime = static_cast<int32_t>(*waitTime);
    // The index equals the repeat count because the items run from 0 to 9.
    s.exchange.numPovtor = static_cast<uint8_t>(repeatsBox_->currentIndex());
    s.exchange.echo = static_cast<uint8_t>(echoBox_->currentIndex());
    modem.tipNabora = diallingBox_->currentIndex();
    modem.numPovtor = static_cast<int32_t>(*redials);
    modem.waitTimeNextCall = static_cast<int32_t>(*nextCall);
    modem.waitTimeNoCall = static_cast<int32_t>(*noCall);
    modem.lineFree = lineFreeBox_->isChecked();
    s.modem = modem;
    s.port.PortNumber = *port;
    s.port.BaudRate = static_cast<uint32_t>(*baud);
    // These are list indices, not bit counts, as set up in buildPortPage.
    s.port.ByteSize = static_cast<uint8_t>(dataBitsBox_->currentIndex());
    s.port.StopBits = static_cast<uint8_t>(stopBitsBox_->currentIndex());
    s.port.Parity = static_cast<uint8_t>(parityBox_->currentIndex());
    s.port.FlowControl = static_cast<uint8_t>(rtsGroup_->checkedId());
    // This is derived from the echo value stored just above, so it must come after that line.
    s.setAddParameters(echoParameters(s.exchange.echo));
    return true;
}

bool TFormConfig::edit(Page page, ConnectionSettings& settings) {
    // fillFrom does not set the kind, so this shows the description for whichever kind button is
    // already checked.
    if (page == KindPage) showKindDescription(kind());
    fillFrom(settings);
    pages_->setCurrentIndex(page);
    editing_ = &settings;
    // Only this run's choices are recorded. A cancelled run clears them again, and an accepted run
    // leaves them for the caller.
    setByUser_.clear();
    // exec is modal and returns only after OK with takeInto passing, or after Cancel.
    const bool accepted = exec() == QDialog::Accepted;
    // Clearing the pointer means a later OK press outside edit writes nothing.
    editing_ = nullptr;
    if (!accepted) setByUser_.clear();
    return accepted;
}

}  // namespace varkell::host
