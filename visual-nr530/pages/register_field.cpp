/*
 * Builds one register's row from a RegisterRow: a radio group, a list or an edit, followed by read
 * and write buttons, placed in a FlowLayout in the parent. A read looks up the row's read export
 * by name and shows either a byte or a fixed-size text. A write first checks the control's value
 * and then calls the row's write export. Also here are the shared edit shapes, the 0..255 number
 * check and the text and password senders, which zero every plain copy of the bytes after use.
 */
#include "visual-nr530/pages/register_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "interfaces/nr530_device.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/values/typed_number.h"
#include "visual-nr530/converter_services.h"

namespace varkell::nr530_visual {

namespace {

namespace api = device_api::nr530;

// Three digits allow 0..999 to be typed, and kHighestNumber narrows that to 0..255 at write time.
constexpr int kNumberDigits = 3;
constexpr int kHighestNumber = 255;

// Items are separated by '|', so "A|B" becomes two items. A null pointer gives no items.
QStringList itemsOf(const char* items) {
    return items == nullptr ? QStringList{} : QString::fromUtf8(items).split(u'|');
}

QWidget* makeControl(const RegisterRow& row, QWidget* parent) {
    const QString name = QString::fromLatin1(row.controlName);
    switch (row.control) {
    case ValueControl::Radio:
        return new visual::RadioGroup(name, QString::fromUtf8(row.caption), itemsOf(row.items), parent);
    case ValueControl::List: {
        auto* list = new QComboBox(parent);
        list->setObjectName(name);
        list->addItems(itemsOf(row.items));
        // Starts with nothing chosen, so a write is refused with "Значение не выбрано!" until a
        // read or the user picks an item.
        list->setCurrentIndex(-1);
        return list;
    }
    // This branch covers both Number and Text controls, and only Number gets the digit shape.
    default: {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        if (row.control == ValueControl::Number) {
            shapeNumberEdit(edit);
        } else {
            shapeTextEdit(edit);
        }
        return edit;
    }
    }
}

}  // namespace

void shapeNumberEdit(QLineEdit* edit) { platform::shapeField(edit, platform::FieldShape::wholeNumber(kNumberDigits)); }

void shapeTextEdit(QLineEdit* edit) {
    platform::shapeField(edit, platform::FieldShape::text(static_cast<int>(kConverterTextLength)));
}

TypedValue typedNumber(const QString& text, const char* limitMessage) {
    if (text.isEmpty()) return {std::nullopt, "Значение не введено!"};
    // A value that visual::typedNumber accepts in 0..255 is the only case that yields a value.
    if (const std::optional<int64_t> value = visual::typedNumber(text, 0, kHighestNumber))
        return {static_cast<int32_t>(*value), nullptr};
    // The refusal depends on the text. "300" is all digits and so gets the caller's limitMessage,
    // while "-1" or "1a" gets the general range message.
    const bool digitsOnly =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (digitsOnly) return {std::nullopt, limitMessage};
    return {std::nullopt, "Значение должно быть числом от 0 до 255!"};
}

TypedValue chosenIndex(int index) {
    // A negative index, such as -1 for no selection, is refused; any index of 0 or more passes
    // unchanged.
    if (index < 0) return {std::nullopt, "Значение не выбрано!"};
    return {index, nullptr};
}

namespace {

void wipe(std::string& bytes) { explicit_bzero(bytes.data(), bytes.size()); }

// A text of ours that is not shared (not the edit's own).
void wipe(QString& text) {
    // An empty text has no data to zero.
    if (!text.isEmpty() && !text.data_ptr().needsDetach())
        explicit_bzero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
}

// The Windows-1251 text in a zeroed block that is wiped after the call.
uint8_t sendCp1251Block(WriteTextExport* write, std::string_view cp1251) {
    // The buffer starts zeroed and receives at most kConverterTextLength bytes, so a 3-byte text
    // leaves the rest of the block at 0.
    char block[kConverterTextBufferSize]{};
    std::memcpy(block, cp1251.data(), std::min(cp1251.size(), kConverterTextLength));
    const uint8_t result = write(block);
    // The block is wiped as soon as the export returns, whatever its result.
    explicit_bzero(block, sizeof block);
    return result;
}

}  // namespace

bool refuseConverterText(const QString& text, const char* tooLong) {
    // The character-set check runs first. A 10-character text with a character that has no
    // Windows-1251 form therefore gets that message, not tooLong.
    if (visual::refuseTextWithoutMeterForm(text)) return true;
    if (static_cast<std::size_t>(text.size()) > kConverterTextLength) {
        visual::showValueError(tooLong);
        return true;
    }
    return false;
}

std::optional<uint8_t> sendTextBlock(WriteTextExport* write, const QString& text, const char* tooLong) {
    if (refuseConverterText(text, tooLong)) return std::nullopt;
    std::string utf8 = text.toStdString();
    std::optional<std::string> cp1251 = platform::utf8ToCp1251(utf8);
    // The UTF-8 copy is zeroed right after conversion, before the conversion result is even
    // checked.
    wipe(utf8);
    // A text that fails conversion sends nothing.
    if (!cp1251) return std::nullopt;
    const uint8_t result = sendCp1251Block(write, *cp1251);
    wipe(*cp1251);
    return result;
}

std::optional<std::string> converterPassword(const platform::TakenPassword& password) {
    // The QString is built only for refuseConverterText and is zeroed straight after. The returned
    // bytes are converted from the taken UTF-8 text.
    QString text = QString::fromUtf8(password.text().data(), static_cast<qsizetype>(password.text().size()));
    const bool refused = refuseConverterText(text, kPasswordTooLong);
    wipe(text);
    if (refused) return std::nullopt;
    return platform::utf8ToCp1251(password.text());
}

std::optional<uint8_t> sendTextBlock(WriteTextExport* write, const platform::TakenPassword& password) {
    std::optional<std::string> cp1251 = converterPassword(password);
    if (!cp1251) return std::nullopt;
    const uint8_t result = sendCp1251Block(write, *cp1251);
    wipe(*cp1251);
    return result;
}

RegisterField::RegisterField(const RegisterRow& row, ConverterServices& services, QWidget* parent)
    : row_(row), services_(services), control_(makeControl(row, parent)) {
    // The caption, the value and the two buttons on one line where the page
    // area allows; on a narrow one the buttons go to the next line.
    auto* layout = new visual::FlowLayout(parent);
    // A radio group carries its own title.
    if (row.control != ValueControl::Radio)
        layout->addWidget(visual::makeLabel(parent, "", QString::fromUtf8(row.caption)));
    layout->addWidget(control_);
    auto* readButton = visual::makeButton(parent, row.readButton, QStringLiteral("Считать"));
    auto* writeButton = visual::makeButton(parent, row.writeButton, QStringLiteral("Записать"));
    layout->addWidget(readButton);
    layout->addWidget(writeButton);
    // Both buttons run through runExclusiveOperation, with `parent` as the connection's context
    // object.
    QObject::connect(readButton, &QPushButton::clicked, parent, [this] { visual::runExclusiveOperation([this] { read(); }); });
    QObject::connect(writeButton, &QPushButton::clicked, parent, [this] { visual::runExclusiveOperation([this] { write(); }); });
}

void RegisterField::read() {
    services_.progressPosition(0);
    // Text rows use a text read export with a fixed buffer, and every other control reads one
    // byte.
    const bool text = row_.control == ValueControl::Text;
    if (text) {
        auto* readText = services_.device().find(ExportName<api::ReadText>{row_.readExport});
        if (readText == nullptr) return;
        char buffer[kConverterTextBufferSize]{};
        const uint8_t result = readText(buffer);
        if (services_.checkDeviceResult(result)) {
            showText(buffer);
            services_.progressPosition(100);
        }
        // The buffer is zeroed on both success and failure before returning.
        explicit_bzero(buffer, sizeof buffer);
        return;
    }
    auto* readByte = services_.device().find(ExportName<api::ReadByte>{row_.readExport});
    if (readByte == nullptr) return;
    uint8_t value = 0;
    // A rejected result leaves the control as it was.
    if (!services_.checkDeviceResult(readByte(&value))) return;
    show(value);
    services_.progressPosition(100);
}

void RegisterField::showText(const char* text) {
    // The device's text is read within its fixed size, NUL or not.
    static_cast<QLineEdit*>(control_)->setText(
        platform::fromCp1251(platform::fieldText(text, kConverterTextLength)));
}

void RegisterField::show(uint8_t value) {
    switch (row_.control) {
    case ValueControl::Radio: {
        auto* group = static_cast<visual::RadioGroup*>(control_);
        // A byte beyond the items clears the choice. For example, 5 with three items sets -1.
        group->setItemIndex(value < group->count() ? value : -1);
        break;
    }
    case ValueControl::List: {
        auto* list = static_cast<QComboBox*>(control_);
        // The same rule applies to a list: an out-of-range byte leaves nothing selected.
        list->setCurrentIndex(value < list->count() ? value : -1);
        break;
    }
    default:
        static_cast<QLineEdit*>(control_)->setText(QString::number(value));
    }
}

TypedValue RegisterField::typedValue() const {
    switch (row_.control) {
    case ValueControl::Radio: return chosenIndex(static_cast<visual::RadioGroup*>(control_)->itemIndex());
    case ValueControl::List: return chosenIndex(static_cast<QComboBox*>(control_)->currentIndex());
    // Only Number edits reach this branch, because write sends Text rows to writeText first.
    default: return typedNumber(static_cast<QLineEdit*>(control_)->text(), row_.limitMessage);
    }
}

void RegisterField::write() {
    services_.progressPosition(0);
    // Text rows branch off before the byte export is looked up.
    if (row_.control == ValueControl::Text) {
        writeText();
        return;
    }
    auto* writeByte = services_.device().find(ExportName<api::WriteByte>{row_.writeExport});
    // The export is looked up before the value is checked. A missing export returns silently with
    // no refusal shown.
    if (writeByte == nullptr) return;
    const TypedValue typed = typedValue();
    if (!typed.value) {
        visual::showValueError(typed.refusal);
        return;
    }
    // The value passed is either 0..255 from an edit or a non-negative item index.
    if (!services_.checkDeviceResult(writeByte(*typed.value))) return;
    services_.progressPosition(100);
    visual::showWriteSuccess();
}

void RegisterField::writeText() {
    auto* writeText = services_.device().find(ExportName<api::WriteText>{row_.writeExport});
    if (writeText == nullptr) return;
    // The too-long message is fixed at 8 characters, matching shapeTextEdit's limit.
    const std::optional<uint8_t> result = sendTextBlock(writeText, static_cast<QLineEdit*>(control_)->text(),
                                                        "Значение не должно быть длиннее 8 символов!");
    // nullopt means the text was refused or could not be converted, and nothing was sent.
    if (!result) return;
    if (!services_.checkDeviceResult(*result)) return;
    services_.progressPosition(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr530_visual
