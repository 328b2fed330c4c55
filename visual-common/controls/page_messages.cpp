/*
 * Shows the pages' messages through the platform dialog, converting UTF-8 text to Windows-1251
 * lossily, and refuses text for the meter that holds characters without a Windows-1251 form.
 */
#include "visual-common/controls/page_messages.h"

#include "platform/cp1251.h"
#include "platform/qt_text.h"

#include <QList>
#include "platform/user_dialogs.h"

namespace varkell::visual {

void showPlainMessage(std::string_view utf8Text) {
    // An empty caption, with no icon and one OK button.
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

bool refuseTextWithoutMeterForm(const QString& text) {
    const QString missing = platform::charactersWithoutCp1251Form(text);
    if (missing.isEmpty()) return false;
    // Named by their codes: the message itself crosses in Windows-1251.
    std::string codes;
    // toUcs4 turns a surrogate pair into one code, so each character is named once.
    for (const char32_t code : missing.toUcs4()) {
        if (!codes.empty()) codes += ", ";
        // Padded to four hex digits, then upper-cased, so code 0x3b1 gives "U+03B1".
        codes += QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper().toStdString();
    }
    showInputError("В тексте есть символы, которых нет в наборе символов счетчика (Windows-1251): " + codes +
                   ". Исправьте текст: в счетчик ничего не записано.");
    // True means the text was refused and the caller should not write it.
    return true;
}

void showWriteSuccess() { showPlainMessage("Запись произведена успешно!"); }

}  // namespace varkell::visual
