// The NR530 plug-in's own rules: the settings text's lines, typed values,
// page captions.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/cp1251.h"
#include "visual-nr530/page_catalog.h"
#include "visual-nr530/pages/register_field.h"
#include "visual-nr530/settings_text.h"

namespace varkell::nr530_visual {
namespace {

// One case: the raw settings text and the lines settingsLines is expected to give for it.
struct LinesCase {
    std::string text;
    QStringList lines;
};

TEST(SettingsText, LinesEndAtCarriageReturnAndAnUnendedLastLineIsNotShown) {
    const std::vector<LinesCase> cases{
        {"A\r\nB\r", {"A", "B"}},
        {"A\rB", {"A"}},
        {"B", {}},
        {"\r\n", {""}},
        {"", {}},
        {"\xFF\xE0\r\n", {QStringLiteral("яа")}},  // 0xFF is a letter
    };
    // Traced: "A\rB" gives only "A" because "B" has no closing carriage return. "\r\n" gives one
    // empty line, so a line feed after a carriage return starts no line of its own.
    for (const LinesCase& c : cases) EXPECT_EQ(settingsLines(c.text), c.lines) << c.text;
}

// The stored Length is clamped to the fixed buffer. 100000 reads kSettingsTextMax characters,
// while a negative length or a null block reads nothing.
TEST(SettingsText, IsReadWithinItsFixedSize) {
    ConverterSettingsText text{};
    std::memset(text.Text, 'x', sizeof text.Text);
    text.Length = 100000;
    EXPECT_EQ(settingsTextOf(&text).size(), kSettingsTextMax);
    text.Length = -5;
    EXPECT_TRUE(settingsTextOf(&text).empty());
    EXPECT_TRUE(settingsTextOf(nullptr).empty());
}

// Digits from 0 to 255 give a value. 256 and 999 are refused with the caller's limit text. Empty
// and "-1" give no value.
TEST(TypedValues, NumbersAboveTheLimitEmptyFieldsAndNoChoiceAreRefused) {
    const char* limit = "limit";
    EXPECT_EQ(typedNumber("255", limit).value, 255);
    EXPECT_EQ(typedNumber("0", limit).value, 0);
    EXPECT_STREQ(typedNumber("256", limit).refusal, limit);
    EXPECT_STREQ(typedNumber("999", limit).refusal, limit);
    EXPECT_FALSE(typedNumber("", limit).value);
    EXPECT_FALSE(typedNumber("-1", limit).value);
    // Exactly digits: nothing else is read past or dropped.
    for (const char* text : {" 12", "12 ", "+5", "1,5", "2.5", "1e2", "0x1"}) {
        // Text that is not plain digits gets this fixed refusal instead of the caller's limit
        // text.
        EXPECT_STREQ(typedNumber(QString::fromLatin1(text), limit).refusal, "Значение должно быть числом от 0 до 255!")
            << text;
    }
    EXPECT_EQ(chosenIndex(2).value, 2);
    // An index of -1 means nothing was chosen, so it gives a refusal and no value.
    EXPECT_FALSE(chosenIndex(-1).value);
    EXPECT_NE(chosenIndex(-1).refusal, nullptr);
}

TEST(PageCatalog, CaptionsCompareWithoutTheCaseOfLatinLetters) {
    // Captions are encoded to cp1251 first because findPage compares encoded text. The lower-case
    // "rs-232" still finds the RS-232 page.
    EXPECT_EQ(findPage(platform::utf8ToCp1251Lossy("Интерфейс rs-232")), kRs232Page);
    EXPECT_EQ(findPage(platform::utf8ToCp1251Lossy("Информация об устройстве")), kAuthorizationPage);
    EXPECT_FALSE(findPage(platform::utf8ToCp1251Lossy("Журнал событий")));
}

}  // namespace
}  // namespace varkell::nr530_visual
