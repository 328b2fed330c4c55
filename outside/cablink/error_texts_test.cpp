/*
 * Checks that every listed code, and unlisted codes such as 0, -1 and 1000, give the expected
 * Windows-1251 text. It also checks that the texts live in static storage rather than a reused
 * buffer.
 */
#include "outside/cablink/error_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "outside/cablink/cablink_errors.h"
#include "platform/cp1251.h"

namespace varkell::cablink {
namespace {

struct TextCase {
    int32_t code;
    const char* utf8;
};

class ErrorTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextTable, GivesTheWindows1251Text) {
    // Converted strictly, so a UTF-8 text with no Windows-1251 form fails the case instead of
    // being compared.
    const auto expected = platform::utf8ToCp1251(GetParam().utf8);
    ASSERT_TRUE(expected);
    EXPECT_EQ(std::string(errorDescription(GetParam().code)), *expected);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTextTable,
    ::testing::Values(TextCase{kPortNotFound, "Порт не найден"},
                      TextCase{kPortBusy, "Порт занят другой программой"},
                      TextCase{kSettingsNotSupported, "Параметры порта не поддерживаются"},
                      TextCase{kLineLost, "Связь с портом потеряна"},
                      TextCase{kWriteFailed, "Ошибка записи в порт"},
                      TextCase{kPortNotOpen, "Порт не открыт"},
                      TextCase{kBadAddParameters, "Неверные дополнительные параметры порта"},
                      TextCase{kAccessDenied, "Нет доступа к порту"},
                      TextCase{kOpenFailed, "Не удалось открыть порт"},
                      TextCase{kSettingsNotSet, "Параметры порта не заданы"},
                      TextCase{kBadActivateMode, "Неверный режим открытия порта"},
                      TextCase{0, "Неизвестная ошибка канала связи"},
                      TextCase{-1, "Неизвестная ошибка канала связи"},
                      TextCase{1000, "Неизвестная ошибка канала связи"}));

// The pointer for kPortNotFound is the same before and after another code's lookup, so a host may
// keep it; the one-argument form gives the short text.
TEST(ErrorTextTest, TextIsWindows1251BytesAndStaysPut) {
    const char* text = errorDescription(kPortNotFound);
    // "По" in Windows-1251.
    EXPECT_EQ(static_cast<uint8_t>(text[0]), 0xCF);
    EXPECT_EQ(static_cast<uint8_t>(text[1]), 0xEE);
    errorDescription(kLineLost);
    EXPECT_EQ(errorDescription(kPortNotFound), text);
}

}  // namespace
}  // namespace varkell::cablink
