/*
 * Maps a numeric result code of the device library to a fixed UTF-8 message through one switch.
 * Any code without its own case falls to the generic error text, and that includes the success
 * value 255 that the header declares.
 */
#include "device-nr/result_codes.h"

namespace varkell::nr {

// The returned view refers to a string literal, so it stays valid for the whole run of the
// program.
std::string_view errorTextUtf8(int32_t code) {
    switch (code) {
        case 0: return "Ошибок нет.";
        case 1: return "Запрашиваемый тип энергии счётчиком не учитывается.";
        case 2: return "Счетчик не подключен";
        case 3: return "Счетчик уже подключен";
        case 10: return "Ошибка ввода данных.";
        case 11: return "Адрес счетчика должен находиться в диапазоне от 1 до 65534";
        case 15: return "Расхождение времени больше 15 сек.";
        case 20: return "Нет ответа";
        case 21: return "Команда не поддерживается";
        case 31: return "Произведено включение нагрузки.";
        case 32: return "Произведено отключение нагрузки.";
        case 33: return "Нагрузка уже в состоянии \"включено\".";
        case 34: return "Нагрузка уже в состоянии \"отключено\".";
        case 35: return "Ошибка записи.";
        case 36: return "Ошибка чтения.";
        case 40: return "Доступ ограничен.";
        default: return "Ошибка!";
    }
}

}  // namespace varkell::nr
