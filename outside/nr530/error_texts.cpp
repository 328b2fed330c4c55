/*
 * Maps the device library's result codes to Russian UTF-8 texts. The codes come from a fixed table
 * of fourteen code and text pairs, and errorTextUtf8 searches it front to back. Any code not in
 * the table gets a generic text.
 */
#include "outside/nr530/error_texts.h"

#include <array>
#include <utility>

#include "interfaces/nr530_device.h"
#include "protocol-nr530/link/converter_commands.h"

namespace varkell::nr530 {

namespace {

namespace codes = device_api::nr530;
using Status = converter::Status;

// The result code for a converter's refusal is kRefusedBase plus the status value. The cast to
// uint8_t wraps the sum modulo 256.
constexpr uint8_t refused(Status status) {
    return static_cast<uint8_t>(codes::kRefusedBase + static_cast<uint8_t>(status));
}

// Keys are matched front to back and the first match wins, so each code must appear once. 255 is
// the code the exports return on success.
constexpr std::array<std::pair<uint8_t, std::string_view>, 14> kTexts{{
    {255, "Операция выполнена успешно"},
    {codes::kNotBound, "Нет связи с преобразователем: канал связи не настроен"},
    {codes::kBadInput, "Недопустимое значение"},
    {codes::kNoAnswer, "Преобразователь не отвечает"},
    {codes::kBadAnswer, "Неверный ответ преобразователя"},
    {codes::kBusy, "Преобразователь занят: дождитесь окончания текущей операции"},
    {codes::kNoText, "Преобразователь не передал настройки"},
    {refused(Status::UnknownCommand), "Преобразователь не знает этой команды"},
    {refused(Status::NotAuthorized), "Необходимо произвести авторизацию"},
    {refused(Status::WrongPassword), "Неверный пароль"},
    {refused(Status::UnknownRegister), "Преобразователь не знает этого параметра"},
    {refused(Status::BadValue), "Преобразователь не принял значение"},
    {refused(Status::BadLength), "Преобразователь не принял длину данных"},
    {refused(Status::Busy), "Преобразователь занят"},
}};

}  // namespace

// A code below 0 or above 255 can never equal a uint8_t key, so it falls through to the generic
// text.
std::string_view errorTextUtf8(int32_t code) {
    for (const auto& [known, text] : kTexts)
        if (known == code) return text;
    return "Ошибка!";
}

}  // namespace varkell::nr530
