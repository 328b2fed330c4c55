#include "visual-common/controls/page_messages.h"

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::visual {

void showPlainMessage(std::string_view utf8Text) {
    platform::showMessage("", platform::utf8ToCp1251Lossy(utf8Text), VarkellIconNone, VarkellButtonsOk,
                          VarkellAnswerOk);
}

void showInputError(std::string_view utf8Text) {
    platform::showMessage(platform::cp1251Literal("Ошибка!"), platform::utf8ToCp1251Lossy(utf8Text),
                          VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
}

void showValueError(std::string_view utf8Text) {
    platform::showMessage(platform::cp1251Literal("Ошибка"), platform::utf8ToCp1251Lossy(utf8Text),
                          VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
}

void showWriteSuccess() { showPlainMessage("Запись произведена успешно!"); }

}  // namespace varkell::visual
