/*
 * Builds the service commands page from two boxes in a flow layout. One is a column of clearing,
 * test and factory-number commands; the other is the meter execution code box with its lists and
 * option check items. Each handler opens a PageAction and returns when it refuses. It finds its
 * export at click time and stops silently on a missing export or a failed result check. The code
 * box moves values between MeterIdentity and the widgets through meterCodeBytes,
 * setMeterCodeBytes, optionItemsOf and optionWordOf, and a successful write also updates the
 * identity the services keep. prepare shows or hides a group box on the main form by user level.
 */
#include "visual-nr/pages/service_commands_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "interfaces/device_library.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// Object names in list order. Index n here, in kCodeListCaptions, in codeLists_ and in the code
// byte array all name the same list.
constexpr std::array<const char*, kMeterCodeLists> kCodeListNames = {
    "ComboBox24", "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7",
    "ComboBox8",  "ComboBox9", "ComboBox10", "ComboBox11"};
// What each list sets, in the words of the information page where it shows
// the same item.
constexpr std::array<const char*, kMeterCodeLists> kCodeListCaptions = {
    "Модель",         "Схема включения", "Класс точности", "Номинальное напряжение", "Диапазон токов",
    "Количество тарифов", "Тип тарификации", "Тип антенны", "Корпус"};

// Marks a button whose command changes the meter; both ping buttons pass false.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, bool changesMeter) {
    QPushButton* button = makeButton(parent, name, text);
    if (changesMeter) visual::markChangesMeter(button);
    return button;
}

}  // namespace

// Item 0 is the most significant bit. Items 0 and 15 checked give 0x8000 | 0x0001 = 0x8001.
uint16_t optionWordOf(const std::array<bool, 16>& checked) {
    uint16_t word = 0;
    for (int item = 0; item < 16; ++item) {
        if (checked[static_cast<std::size_t>(item)]) word |= static_cast<uint16_t>(1u << (15 - item));
    }
    return word;
}

// The inverse of optionWordOf: 0x8001 checks items 0 and 15 and clears the rest.
std::array<bool, 16> optionItemsOf(uint16_t word) {
    std::array<bool, 16> checked{};
    for (int item = 0; item < 16; ++item) checked[static_cast<std::size_t>(item)] = (word >> (15 - item)) & 1u;
    return checked;
}

// The first seven lists come from CodeBytes[0..6], and the last two from CodeByte26 and
// CodeByte27.
std::array<uint8_t, kMeterCodeLists> meterCodeBytes(const MeterIdentity& identity) {
    std::array<uint8_t, kMeterCodeLists> bytes{};
    for (std::size_t n = 0; n < 7; ++n) bytes[n] = identity.CodeBytes[n];
    bytes[7] = identity.CodeByte26;
    bytes[8] = identity.CodeByte27;
    return bytes;
}

// Writes the bytes back in the same order meterCodeBytes reads them.
void setMeterCodeBytes(MeterIdentity& identity, const std::array<uint8_t, kMeterCodeLists>& bytes) {
    for (std::size_t n = 0; n < 7; ++n) identity.CodeBytes[n] = bytes[n];
    identity.CodeByte26 = bytes[7];
    identity.CodeByte27 = bytes[8];
}

ServiceCommandsPage::ServiceCommandsPage(QWidget* parent)
    : NrPage(kServiceCommandsPage, "ServiceCommandsPage", parent),
      comboBox12_(new QComboBox(this)),
      label119_(makeLabel(this, "Label119", QString())),
      checkListBox1_(new QListWidget(this)) {
    // Side by side where the page area allows, one above the other on a
    // narrow one.
    auto* layout = new visual::FlowLayout(this);
    // The commands column comes first, so it takes the left or top place.
    layout->addWidget(commandsBox());
    layout->addWidget(meterCodeBox());
}

QWidget* ServiceCommandsPage::commandsBox() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);

    auto* clearing = new QGroupBox(QStringLiteral(" Очистка данных "), column);
    auto* button65 = commandButton(clearing, "Button65", QStringLiteral("Очистить"), true);
    auto* button66 = commandButton(clearing, "Button66", QStringLiteral("Очистка паролей"), true);
    // Clearing runs ClearTarifs without a message. The password button runs TestPlomb and shows
    // the write-done text after a successful check.
    connect(button65, &QPushButton::clicked, this, [this] { runCommand(device_api::kClearTarifs, nullptr); });
    connect(button66, &QPushButton::clicked, this,
            [this] { runCommand(device_api::nr::kTestPlomb, kWriteDone.data()); });
    auto* clearingRows = new QVBoxLayout(clearing);
    clearingRows->addWidget(button65);
    clearingRows->addWidget(button66);

    auto* tests = new QGroupBox(QStringLiteral(" Для теста "), column);
    comboBox12_->setObjectName(QStringLiteral("ComboBox12"));
    // Items 1..9. changeTariff sends the index, so item "1" sends 0 and item "9" sends 8.
    for (int tariff = 1; tariff <= 9; ++tariff) comboBox12_->addItem(QString::number(tariff));
    comboBox12_->setCurrentIndex(0);
    auto* button22 = commandButton(tests, "Button22", QStringLiteral("Смена тарифа"), true);
    auto* button23 = commandButton(tests, "Button23", QStringLiteral("Коррекция времени"), true);
    auto* button24 = commandButton(tests, "Button24", QStringLiteral("Sync"), true);
    // The two pings only query the meter, so they carry no changes-meter mark.
    auto* button25 = commandButton(tests, "Button25", QStringLiteral("Пинг адреса"), false);
    auto* button26 = commandButton(tests, "Button26", QStringLiteral("Пинг широковещательный"), false);
    connect(button22, &QPushButton::clicked, this, [this] { changeTariff(); });
    connect(button23, &QPushButton::clicked, this, [this] { correctTime(); });
    connect(button24, &QPushButton::clicked, this, [this] { runCommand(device_api::kBCTimeSync, nullptr); });
    // Only the addressed ping confirms with a message. The broadcast ping and Sync show none on
    // success.
    connect(button25, &QPushButton::clicked, this,
            [this] { runCommand(device_api::kPing, "Счетчик присутствует!"); });
    connect(button26, &QPushButton::clicked, this, [this] { runCommand(device_api::kBCPing, nullptr); });
    auto* testRows = new QGridLayout(tests);
    testRows->addWidget(comboBox12_, 0, 0);
    testRows->addWidget(button22, 0, 1);
    testRows->addWidget(button23, 1, 1);
    testRows->addWidget(button24, 2, 1);
    testRows->addWidget(button25, 3, 1);
    testRows->addWidget(button26, 4, 1);

    auto* factory = new QHBoxLayout;
    // Reads the factory-number flag into label119_, not the number itself.
    auto* button67 = makeButton(column, "Button67", QStringLiteral("Считать"));
    connect(button67, &QPushButton::clicked, this, [this] { readFactoryNumberFlag(); });
    factory->addWidget(new QLabel(QStringLiteral("Заводской номер:"), column));
    factory->addWidget(label119_);
    factory->addWidget(button67);

    layout->addWidget(clearing);
    layout->addWidget(tests);
    layout->addLayout(factory);
    layout->addStretch();
    return column;
}

QWidget* ServiceCommandsPage::meterCodeBox() {
    auto* box = new QGroupBox(QStringLiteral(" Код исполнения счетчика "), this);
    auto* layout = new QVBoxLayout(box);
    // The captioned lists in two columns where the page area is wide enough
    // (a maximised window shows the whole box and its buttons), one column
    // on a narrow one.
    auto* columns = new QWidget(box);
    auto* flow = new visual::FlowLayout(columns);
    flow->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    // lists[n] is indexed for each n below kMeterCodeLists, so meterCodeLists must return at least
    // that many lists.
    const std::vector<std::vector<std::string_view>> lists = meterCodeLists();
    for (std::size_t n = 0; n < kMeterCodeLists; ++n) {
        // A second column starts at (count+1)/2. With 9 lists that is list 5, giving columns of 5
        // and 4 lists.
        if (n == 0 || n == (kMeterCodeLists + 1) / 2) {
            auto* part = new QWidget(columns);
            column = new QVBoxLayout(part);
            column->setContentsMargins(0, 0, 0, 0);
            flow->addWidget(part);
        }
        auto* list = new QComboBox(box);
        list->setObjectName(QString::fromLatin1(kCodeListNames[n]));
        for (std::string_view text : lists[n]) {
            list->addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
        // Nothing is selected until the lists are read or chosen; writeMeterCode refuses while any
        // list is at -1.
        list->setCurrentIndex(-1);
        codeLists_[n] = list;
        // The caption above its list keeps the box narrow on a small screen.
        column->addWidget(makeCaption(box, QString::fromUtf8(kCodeListCaptions[n]), list));
        column->addWidget(list);
    }
    column->addStretch();
    layout->addWidget(columns);
    checkListBox1_->setObjectName(QStringLiteral("CheckListBox1"));
    for (std::string_view text : meterOptionTexts()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                         checkListBox1_);
        // Checkable but not selectable, so a click only toggles the check mark.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(checkListBox1_);
    auto* button20 = makeButton(box, "Button20", QStringLiteral("Считать"));
    auto* writeButton21 = makeButton(box, "WriteButton21", QStringLiteral("Записать"));
    connect(button20, &QPushButton::clicked, this, [this] { readMeterCode(); });
    connect(writeButton21, &QPushButton::clicked, this, [this] { writeMeterCode(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button20);
    buttons->addWidget(writeButton21);
    layout->addLayout(buttons);
    return box;
}

void ServiceCommandsPage::prepare(const PageContext& context) {
    // Without the main form there is nothing to adjust.
    if (context.form == nullptr) return;
    if (auto* lock = context.form->findChild<QGroupBox*>(QStringLiteral("GroupBox22"))) {
        // GroupBox22 is found by name among the form's children, and is shown only from user level
        // 2 up.
        lock->setVisible(context.userLevel >= 2);
    }
}

// Shared by commands that take no arguments and return a code for check. A null doneMessage shows
// nothing on success.
template <typename Fn>
void ServiceCommandsPage::runCommand(ExportName<Fn> command, const char* doneMessage) {
    PageAction action(*this);
    if (!action) return;
    auto* run = action.find(command);
    if (run == nullptr) return;
    if (!action.check(run())) return;
    action.progress(100);
    if (doneMessage != nullptr) visual::showPlainMessage(doneMessage);
}

void ServiceCommandsPage::changeTariff() {
    PageAction action(*this);
    if (!action) return;
    // Index 0..8 is sent, one less than the tariff shown.
    const int tariff = comboBox12_->currentIndex();
    auto* broadcast = action.find(device_api::nr::kBCWriteCurrentTarif);
    // A negative index or a missing export ends the handler quietly after the lookup.
    if (tariff < 0 || broadcast == nullptr) return;
    if (!action.check(broadcast(static_cast<uint8_t>(tariff)))) return;
    action.progress(100);
}

void ServiceCommandsPage::correctTime() {
    PageAction action(*this);
    if (!action) return;
    auto* broadcast = action.find(device_api::nr::kBCCorrectionTime);
    if (broadcast == nullptr) return;
    // The services' computer clock is broadcast as the time to set.
    if (!action.check(broadcast(action.services().computerClock()))) return;
    action.progress(100);
}

void ServiceCommandsPage::readFactoryNumberFlag() {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::nr::kReadFlagFactoryNumber);
    if (read == nullptr) return;
    // Cleared before the call, so a failed read leaves the label empty.
    label119_->clear();
    uint8_t flag = 0;
    if (!action.check(read(&flag))) return;
    // Flag values other than 0 or 1 leave the label empty.
    if (flag == 0) label119_->setText(QStringLiteral("Не записан"));
    if (flag == 1) label119_->setText(QStringLiteral("Записан"));
    action.progress(100);
}

void ServiceCommandsPage::readMeterCode() {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::kReadMeterCode);
    if (read == nullptr) return;
    MeterIdentity identity{};
    if (!action.check(read(&identity))) return;
    const std::array<uint8_t, kMeterCodeLists> bytes = meterCodeBytes(identity);
    // A byte beyond its list selects nothing.
    for (std::size_t n = 0; n < kMeterCodeLists; ++n) {
        // For example, byte 4 in a list of 3 items selects nothing, and the write is refused until
        // a value is chosen.
        codeLists_[n]->setCurrentIndex(bytes[n] < codeLists_[n]->count() ? bytes[n] : -1);
    }
    const std::array<bool, 16> options = optionItemsOf(identity.OptionWord);
    // Only items within both the list's count and the 16 bits of the word are touched.
    for (int item = 0; item < checkListBox1_->count() && item < 16; ++item) {
        checkListBox1_->item(item)->setCheckState(options[static_cast<std::size_t>(item)] ? Qt::Checked
                                                                                          : Qt::Unchecked);
    }
    action.progress(100);
}

void ServiceCommandsPage::writeMeterCode() {
    PageAction action(*this);
    if (!action) return;
    std::array<uint8_t, kMeterCodeLists> bytes{};
    for (std::size_t n = 0; n < kMeterCodeLists; ++n) {
        const int index = codeLists_[n]->currentIndex();
        if (index < 0) {
            // Nothing shown unread is sent: each list is read or chosen first.
            visual::showInputError(("Не выбрано значение «" + std::string(kCodeListCaptions[n]) +
                                    "»: считайте код исполнения из счетчика или выберите его.")
                                       .c_str());
            return;
        }
        // The selected index is the code byte, so a list's item order must match the byte values.
        bytes[n] = static_cast<uint8_t>(index);
    }
    // Items beyond the list's count stay false, so their bits go out as 0.
    std::array<bool, 16> options{};
    for (int item = 0; item < checkListBox1_->count() && item < 16; ++item) {
        options[static_cast<std::size_t>(item)] = checkListBox1_->item(item)->checkState() == Qt::Checked;
    }
    auto* write = action.find(device_api::kWriteMeterCode);
    if (write == nullptr) return;
    // Built from scratch: only the code bytes and OptionWord are set, and the other members stay
    // value-initialised.
    MeterIdentity identity{};
    setMeterCodeBytes(identity, bytes);
    identity.OptionWord = optionWordOf(options);
    if (!action.check(write(&identity))) return;
    // The kept identity changes only after the meter accepted the write, and only in its code
    // bytes and option word.
    MeterIdentity& kept = action.services().meter().Identity;
    setMeterCodeBytes(kept, bytes);
    kept.OptionWord = identity.OptionWord;
    action.progress(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr_visual
