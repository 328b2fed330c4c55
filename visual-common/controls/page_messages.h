#pragma once
// The messages the pages show themselves (UTF-8 in, through the user-dialog
// seam): a plain message, an input refusal captioned "Ошибка!" with the
// warning icon, and the confirmation of a successful write.

#include <QString>

#include <string_view>

namespace varkell::visual {

void showPlainMessage(std::string_view utf8Text);
void showInputError(std::string_view utf8Text);
// The same refusal captioned "Ошибка" (without the exclamation mark).
void showValueError(std::string_view utf8Text);
void showWriteSuccess();
// When `text` has characters without a Windows-1251 form (the meter's
// character set), refuses it with an input error naming them and answers
// false: nothing of it may reach the meter as '?'.
bool refuseTextWithoutMeterForm(const QString& text);  // "Запись произведена успешно!"

}  // namespace varkell::visual
