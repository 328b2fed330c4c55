#pragma once
// One register on a page: its control and its "Считать" and "Записать"
// buttons. A read shows the converter's value; a write checks the typed or
// chosen value first and sends nothing, saying why, when it is missing or
// out of range.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/qt_password_edit.h"
#include "visual-nr530/register_rows.h"

class QLineEdit;

namespace varkell::nr530_visual {

class ConverterServices;

// The edits of the converter's values: a number of at most 3 digits, a text
// (an identifier, a key, a password) of at most 8 characters, each with a
// Windows-1251 form. A key or paste that would leave anything else is
// refused at the edit with a notice.
void shapeNumberEdit(QLineEdit* edit);
void shapeTextEdit(QLineEdit* edit);

// A typed number, exactly 0..255 in digits, or the message that refuses it
// (UTF-8): `limitMessage` for digits above 255.
struct TypedValue {
    std::optional<int32_t> value;
    const char* refusal = nullptr;
};
TypedValue typedNumber(const QString& text, const char* limitMessage);
TypedValue chosenIndex(int index);

inline constexpr const char* kPasswordTooLong = "Пароль не должен быть длиннее 8 символов!";

// Refuses a text typed for the converter, with its message, when it has a
// character without a Windows-1251 form (the converter's character set) or
// more than 8 characters (`tooLong`); answers whether it refused.
bool refuseConverterText(const QString& text, const char* tooLong);

// Sends a typed text (an identifier, a key) through `write` from a zeroed
// block of its fixed size, wiped after the call, as is every copy of its
// bytes. A text refuseConverterText refuses is refused with its message and
// nothing is sent: nullopt.
using WriteTextExport = uint8_t(const char* text);
std::optional<uint8_t> sendTextBlock(WriteTextExport* write, const QString& text, const char* tooLong);
// The converter's form (Windows-1251) of a password taken out of its edit,
// for the caller to wipe; nullopt when refused as above (kPasswordTooLong).
std::optional<std::string> converterPassword(const platform::TakenPassword& password);
// The same send for a password taken out of its edit.
std::optional<uint8_t> sendTextBlock(WriteTextExport* write, const platform::TakenPassword& password);

class RegisterField {
public:
    // Builds the control and its buttons into `parent` (which gets a layout).
    RegisterField(const RegisterRow& row, ConverterServices& services, QWidget* parent);

    void read();
    void write();

private:
    void show(uint8_t value);
    void showText(const char* text);
    TypedValue typedValue() const;
    void writeText();

    const RegisterRow& row_;
    ConverterServices& services_;
    QWidget* control_ = nullptr;
};

}  // namespace varkell::nr530_visual
