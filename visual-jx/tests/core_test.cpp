// The JX plug-ins' rules apart from their widgets: input checks, texts of
// the information page, caption lookup and the clock arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/cp1251.h"
#include "visual-common/values/clock_math.h"
#include "visual-common/values/correction_lists.h"
#include "visual-jx/input_rules.h"
#include "visual-jx/meter_texts.h"
#include "visual-jx/page_catalog.h"

namespace varkell::jx_visual {
namespace {

// JX6 accepts addresses up to 254 and JX4 up to 255. In both generations an empty text, zero, 256
// and text with letters are refused.
TEST(AddressInput, SingleAddressRangeDependsOnTheGeneration) {
    EXPECT_FALSE(checkSingleAddress(kJx6Generation, "255").accepted());
    EXPECT_EQ(checkSingleAddress(kJx6Generation, "255").refusal,
              "Адрес счетчика должен быть задан в интервале от 1 до 254");
    EXPECT_EQ(checkSingleAddress(kJx6Generation, "254").value, 254u);
    EXPECT_EQ(checkSingleAddress(kJx4Generation, "255").value, 255u);
    for (const char* refused : {"", "0", "256", "1a"}) {
        EXPECT_FALSE(checkSingleAddress(kJx4Generation, refused).accepted()) << refused;
    }
}

TEST(AddressInput, AddressAndSubnetAreEncodedIntoOneValue) {
    struct Case {
        bool address;
        const char* addressText;
        bool subnet;
        const char* subnetText;
        uint32_t value;
        const char* refusal;
    };
    // The expected values show the layout. An address alone gives 65541, which is 0x10000 + 5. A
    // subnet alone adds 0x20000 to the subnet times 256. Both together give 773, which is 3 × 256
    // + 5, with no flag set. Address 255 with subnet 0 stays 255.
    const Case cases[] = {
        {true, "5", false, "", 65541u, ""},
        {false, "", true, "3", 0x20000u + 3u * 256u, ""},
        {true, "5", true, "3", 773u, ""},
        {true, "255", true, "0", 255u, ""},
        {false, "5", false, "3", 0, "Ничего не выбрано для установки!"},
        {true, "0", false, "", 0, "Адрес счетчика должен быть задан в интервале от 1 до 255"},
        {true, "", false, "", 0, "Адрес счетчика должен быть задан в интервале от 1 до 255"},
        {true, "5", true, "256", 0, "Адрес подести счетчика должен быть задан в интервале от 0 до 255"},
    };
    for (const Case& c : cases) {
        const InputCheck check = checkAddressAndSubnet(c.address, c.addressText, c.subnet, c.subnetText);
        EXPECT_EQ(check.refusal, c.refusal) << c.addressText << "/" << c.subnetText;
        // The value is compared only for accepted cases, because a refused check carries no value
        // worth comparing.
        if (check.accepted()) {
            EXPECT_EQ(check.value, c.value) << c.addressText << "/" << c.subnetText;
        }
    }
    // Having nothing selected is a refusal but not a range error.
    EXPECT_FALSE(checkAddressAndSubnet(false, "", false, "").rangeError);
}

TEST(PasswordInput, RangeRepeatAndLetters) {
    EXPECT_EQ(checkPassword(kJx6Generation, "0", "0").value, 0u);  // 0 is written despite the text
    // The JX6 upper bound of 999999999 is accepted as typed.
    EXPECT_EQ(checkPassword(kJx6Generation, "999999999", "999999999").value, 999999999u);
    EXPECT_EQ(checkPassword(kJx6Generation, "", "1").refusal,
              "Пароль счетчика должен быть задан в интервале от 1 до 999999999");
    // Texts that differ are refused for not matching, not for being out of range.
    const InputCheck differ = checkPassword(kJx6Generation, "12", "13");
    EXPECT_EQ(differ.refusal, "Несовпадение введенного пароля!");
    EXPECT_FALSE(differ.rangeError);
    EXPECT_EQ(checkPassword(kJx4Generation, "255", "255").value, 255u);
    // JX4 passwords are decimal 0..255. 256, the hex-looking "1D" and plain letters all get the
    // range message.
    for (const char* refused : {"256", "1D", "N"}) {
        EXPECT_EQ(checkPassword(kJx4Generation, refused, refused).refusal,
                  "Пароль счетчика должен быть задан в интервале от 0 до 255")
            << refused;
    }
}

// Memory addresses are hex of either case up to FFFF, and memory bytes go up to FF. Five hex
// digits, or a byte of 100, are refused.
TEST(MemoryInput, SixteenBitAddressesAndByteValues) {
    EXPECT_EQ(checkMemoryAddress("FFFF").value, 0xFFFFu);
    EXPECT_EQ(checkMemoryAddress("ffff").value, 0xFFFFu);
    EXPECT_FALSE(checkMemoryAddress("10000").accepted());
    EXPECT_FALSE(checkMemoryAddress("G1").accepted());
    EXPECT_EQ(checkMemoryByte("FF").value, 0xFFu);
    EXPECT_FALSE(checkMemoryByte("100").accepted());
}

// The version defaults to 2 when a test does not set it.
MeterDescriptionJx meterOf(uint8_t model, uint8_t variant, uint8_t version = 2) {
    MeterDescriptionJx meter{};
    meter.ModelCode = model;
    meter.VariantCode = variant;
    meter.VersionCode = version;
    return meter;
}

// A caption that is missing from the rows returns "(none)", so a comparison with an expected value
// fails visibly instead of matching an empty text.
std::string rowValue(const std::vector<InformationRow>& rows, const std::string& caption) {
    for (const auto& [name, value] : rows) {
        if (name == caption) return value;
    }
    return "(none)";
}

TEST(InformationTexts, RatedDataOfOddAndEvenVariants) {
    // For model 0, an odd variant gives accuracy 1,0 and an even variant gives 2,0.
    EXPECT_EQ(ratedDataText(meterOf(0, 1)), "НР4417К1 1,0 220В 5-50А 1 Ш1 Т");
    EXPECT_EQ(ratedDataText(meterOf(0, 2)), "НР4417К1 2,0 220В 5-50А 1 Ш1 Т");
    EXPECT_EQ(ratedDataText(meterOf(16, 20)), "НР4410 2,0 100В 5-7,5А 3ф.3пр. 4Т 1 Р");
    EXPECT_EQ(ratedDataText(meterOf(32, 11)), "НР4417К 1,0 220В 10-100А 4Т 0 Ш");
    // Variants 0 and 9 of model 0, variant 21 of model 16 and model 7 all fall outside the known
    // table.
    for (const MeterDescriptionJx& unknown : {meterOf(0, 0), meterOf(0, 9), meterOf(16, 21), meterOf(7, 1)}) {
        EXPECT_EQ(ratedDataText(unknown), "Тип не определен");
    }
}

TEST(InformationTexts, ConnectionSchemeAndConstant) {
    // For model 16 these variants give direct connection, and the next list gives transformer
    // connection. Model 32 with variant 13 is direct, so the scheme depends on the model as well
    // as the variant.
    for (uint8_t variant : {1, 4, 7, 10}) {
        EXPECT_EQ(rowValue(informationRows(kJx6Generation, meterOf(16, variant)), "Схема включения"),
                  "Включение счетчика: непосредственное");
    }
    for (uint8_t variant : {5, 6, 11, 13}) {
        EXPECT_EQ(rowValue(informationRows(kJx6Generation, meterOf(16, variant)), "Схема включения"),
                  "Включение счетчика: трансформаторное");
    }
    EXPECT_EQ(rowValue(informationRows(kJx6Generation, meterOf(32, 13)), "Схема включения"),
              "Включение счетчика: непосредственное");
    MeterDescriptionJx meter = meterOf(32, 1);
    // The high byte is 2 and the low byte is 17. With decimal code 1 the expected constant is
    // 2000; with decimal code 4 it is 0.
    meter.KdAndAddress = 2 * 256 + 17;
    meter.Config.DecimalCode = 1;
    EXPECT_EQ(rowValue(informationRows(kJx6Generation, meter), "Постоянная счётчика"), "2000 imp/kW*h");
    meter.Config.DecimalCode = 4;
    EXPECT_EQ(meterConstantText(meter), "0 imp/kW*h");
}

TEST(InformationTexts, RowsOfEachGeneration) {
    MeterDescriptionJx jx4 = meterOf(0, 1, 1);
    jx4.Config.ProfileFlag = 1;
    const auto rows = informationRows(kJx4Generation, jx4);
    // With the profile flag set, a JX4 meter of version 1 shows 12 rows and two months of interval
    // storage. Version 0 drops to one month.
    EXPECT_EQ(rows.size(), 12u);
    EXPECT_EQ(rowValue(rows, "Отсчетное устройство"), "JX4.1");
    EXPECT_EQ(rowValue(rows, "Хранение значений энергии за интервал"), "2 месяца, по 30 минут");
    EXPECT_EQ(rowValue(rows, "Максимальное кол. тарифов"), "\" 4 \" <рекомендуемое - 3>");
    EXPECT_EQ(rowValue(rows, "Тип адресации"), "Адрес счетчика \"0-255\"  и адрес подсети \"0-255\"");
    EXPECT_EQ(rowValue(rows, "Количество паролей доступа"), "1");
    jx4.VersionCode = 0;
    EXPECT_EQ(rowValue(informationRows(kJx4Generation, jx4), "Хранение значений энергии за интервал"),
              "1 месяц, по 30 минут");
    const auto jx6 = informationRows(kJx6Generation, meterOf(16, 1));
    // A JX6 meter shows one row fewer than JX4, and it reports no interval storage.
    EXPECT_EQ(jx6.size(), 11u);
    EXPECT_EQ(rowValue(jx6, "Отсчетное устройство"), "JX6");
    EXPECT_EQ(rowValue(jx6, "Хранение значений энергии за интервал"), "нет");
    EXPECT_EQ(rowValue(jx6, "Тип" ), "Трехфазный счетчик");
}

TEST(PageCatalog, DayCaptionsOpenTheDayPageAndCaptionsDifferByGeneration) {
    // In both generations each day caption opens page 18 carrying its day type. Captions with no
    // page return nothing.
    for (const Generation* generation : {&kJx6Generation, &kJx4Generation}) {
        const auto saturday = findPage(*generation, platform::utf8ToCp1251Lossy("Субботние дни"));
        ASSERT_TRUE(saturday);
        EXPECT_EQ(saturday->index, 18);
        EXPECT_EQ(saturday->dayType, DayType::Saturday);
        EXPECT_FALSE(findPage(*generation, platform::utf8ToCp1251Lossy("Особые дни")));
        EXPECT_FALSE(findPage(*generation, platform::utf8ToCp1251Lossy("Журнал связи")));
    }
    EXPECT_EQ(findPage(kJx6Generation, platform::utf8ToCp1251Lossy("Коррекция хода часов"))->index, 10);
    // Both generations spell the caption rightly; the misspelling names no page.
    EXPECT_FALSE(findPage(kJx6Generation, platform::utf8ToCp1251Lossy("Корекция хода часов")));
    EXPECT_EQ(findPage(kJx4Generation, platform::utf8ToCp1251Lossy("Коррекция хода часов"))->index, 10);
    // The same caption maps to page 31 on JX6 and page 25 on JX4.
    EXPECT_EQ(findPage(kJx6Generation, platform::utf8ToCp1251Lossy("Журнал событий"))->index, 31);
    EXPECT_EQ(findPage(kJx4Generation, platform::utf8ToCp1251Lossy("Журнал событий"))->index, 25);
    EXPECT_FALSE(findPage(kJx4Generation, platform::utf8ToCp1251Lossy("Ресурс батареи")));
}

TEST(ClockMath, InvalidClocksAreRecognisedAndTimeKeepsTheDate) {
    // NaN, zero, infinity and the far-off value 80000 are all rejected as meter clocks.
    EXPECT_FALSE(visual::isValidMeterClock(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(visual::isValidMeterClock(0.0));
    EXPECT_FALSE(visual::isValidMeterClock(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(visual::isValidMeterClock(80000.0));
    EXPECT_TRUE(visual::isValidMeterClock(45366.5));
    const double lastSecond = 45366.0 + 86399.6 / 86400.0;  // 15.03.2024 23:59:59.6
    // The date comes from the first value and the time of day from the second. A time a fraction
    // of a second before midnight must not carry over into the next day.
    EXPECT_EQ(std::floor(visual::withTimeOf(45366.25, lastSecond)), 45366.0);
    // 45366.25 takes the half-day fraction of 45000.5 and becomes 45366.5.
    EXPECT_DOUBLE_EQ(visual::withTimeOf(45366.25, 45000.5), 45366.5);
}

TEST(CorrectionTable, CodesAreLookedUpAmongTheListedRowsOnly) {
    ClockCorrectionEntry rows[4]{};
    rows[0] = {31250.0, 0.1, 5, {}};
    rows[1] = {31251.0, 0.2, 6, {}};
    // Code 6 is found in row 1 of the four rows allowed.
    EXPECT_EQ(visual::findCorrectionRow(rows, 4, 6), 1u);
    EXPECT_FALSE(visual::findCorrectionRow(rows, 4, 0));  // row 2 is zero, past the list
}

}  // namespace
}  // namespace varkell::jx_visual
