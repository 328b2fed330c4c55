/*
 * Maps channel result codes to Windows-1251 texts by a linear search of a fixed UTF-8 table
 * converted through cp1251Literal, with a catch-all text for any code not listed. The two-argument
 * form replaces only the port-not-found text, with a longer one naming the port that is built per
 * thread.
 */
#include "outside/cablink/error_texts.h"

#include <array>
#include <string>
#include <string_view>

#include "outside/cablink/cablink_errors.h"
#include "platform/cp1251.h"
#include "platform/serial_ports.h"

namespace varkell::cablink {

namespace {

struct ErrorText {
    int32_t code;
    std::string_view utf8;
};

constexpr std::array<ErrorText, 12> kTexts{{
    {kOk, "Ошибок нет"},
    {kPortNotFound, "Порт не найден"},
    {kPortBusy, "Порт занят другой программой"},
    {kSettingsNotSupported, "Параметры порта не поддерживаются"},
    {kLineLost, "Связь с портом потеряна"},
    {kWriteFailed, "Ошибка записи в порт"},
    {kPortNotOpen, "Порт не открыт"},
    {kBadAddParameters, "Неверные дополнительные параметры порта"},
    {kAccessDenied, "Нет доступа к порту"},
    {kOpenFailed, "Не удалось открыть порт"},
    {kSettingsNotSet, "Параметры порта не заданы"},
    {kBadActivateMode, "Неверный режим открытия порта"},
}};

constexpr std::string_view kUnknown = "Неизвестная ошибка канала связи";

}  // namespace

const char* errorDescription(int32_t code) {
    for (const auto& entry : kTexts) {
        if (entry.code == code) return platform::cp1251Literal(entry.utf8);
    }
    return platform::cp1251Literal(kUnknown);
}

const char* errorDescription(int32_t code, int portNumber) {
    if (code != kPortNotFound) return errorDescription(code);
    // Thread-local, so concurrent callers do not overwrite each other's text; each call on the
    // same thread replaces the previous one.
    thread_local std::string text;
    text = platform::utf8ToCp1251Lossy(platform::missingSerialPortText(portNumber));
    return text.c_str();
}

}  // namespace varkell::cablink
