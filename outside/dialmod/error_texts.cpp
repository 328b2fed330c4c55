/*
 * Maps the modem channel's own result codes to host texts, converting the UTF-8 table entry to
 * Windows-1251 on lookup. Any code not in the table, including kOk and the line codes 1..11, goes
 * to the direct channel's lookup, so one call covers both sets.
 */
#include "outside/dialmod/error_texts.h"

#include <array>
#include <string_view>

#include "outside/cablink/error_texts.h"
#include "outside/dialmod/dialmod_errors.h"
#include "platform/cp1251.h"

namespace varkell::dialmod {
namespace {

struct ErrorText {
    int32_t code;
    std::string_view utf8;
};

constexpr std::array<ErrorText, 8> kTexts{{
    {kBadModemParameters, "Неверные параметры дозвона"},
    {kBadPhoneNumber,
     "Неверный номер телефона: допустимы только цифры и символы + * # , W P T"},
    {kModemNotResponding, "Модем не отвечает"},
    {kLineBusy, "Линия занята"},
    {kNoCarrier, "Нет соединения: абонент не ответил"},
    {kNoDialTone, "Нет сигнала линии"},
    {kModemError, "Модем отказался выполнить команду набора номера"},
    {kNotConnected, "Соединение не установлено"},
}};

}  // namespace

const char* errorDescription(int32_t code) {
    for (const auto& entry : kTexts)
        if (entry.code == code) return platform::cp1251Literal(entry.utf8);
    // A code outside the table, e.g. 5 or 99, gets the direct channel's text.
    return cablink::errorDescription(code);
}

const char* errorDescription(int32_t code, int portNumber) {
    for (const auto& entry : kTexts)
        if (entry.code == code) return platform::cp1251Literal(entry.utf8);
    return cablink::errorDescription(code, portNumber);
}

}  // namespace varkell::dialmod
