#pragma once
// One register on a page: its control and its "Считать" and "Записать"
// buttons. A read shows the converter's value; a write checks the typed or
// chosen value first and sends nothing, saying why, when it is missing or
// out of range.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "platform/qt_password_edit.h"
#include "visual-nr530/register_rows.h"

namespace varkell::nr530_visual {

class ConverterServices;

// A typed number, or the message that refuses it (UTF-8).
struct TypedValue {
    std::optional<int32_t> value;
    const char* refusal = nullptr;
};
TypedValue typedNumber(const QString& text, const char* limitMessage);
TypedValue chosenIndex(int index);

// Sends a typed text (a password, an identifier, a key) through `write` from
// a zeroed block of its fixed size, wiped after the call, as is every copy of
// its bytes. Nullopt, with nothing sent, for a text longer than 8 characters.
using WriteTextExport = uint8_t(const char* text);
std::optional<uint8_t> sendTextBlock(WriteTextExport* write, const QString& text);
// The same for a password taken out of its edit (UTF-8).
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
