// The NR plug-in's rules and texts, in process.

#include <gtest/gtest.h>

#include <QLocale>

#include "visual-nr/menu_rules.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-nr/pictures/meter_pictures.h"
#include "platform/jpeg_image.h"
#include "platform/cp1251.h"

namespace varkell::nr_visual {
namespace {

// The catalog's lookups take CP1251 captions, so the UTF-8 literals are converted first.
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251Lossy(utf8); }

// Each case fills the identity's code bytes and option bits, then names the expected designation.
struct DesignationCase {
    uint8_t modelCode, housing, accuracy, voltage, current;
    std::vector<int> optionBits;
    uint8_t byte26;
    const char* expected;
};

TEST(MeterDesignation, SinglePhaseMeters) {
    // With core type 1 and model 1, CodeByte26 picks the suffix: 2 gives "AR1S", 3 gives "AR2S",
    // and 1 leaves only the trailing blanks. Model code 2 reads as "Не определен".
    const std::vector<DesignationCase> cases = {
        {1, 3, 2, 4, 4, {14, 9, 8}, 2, "NR 210  S6  145  AR1S"},
        {1, 3, 2, 4, 4, {14, 9, 8}, 1, "NR 210  S6  145  "},
        {1, 3, 2, 4, 4, {14, 9, 8}, 3, "NR 210  S6  145  AR2S"},
        {1, 1, 2, 4, 5, {8, 7}, 0, "NR 210  R5  148  SV"},
        {1, 2, 3, 4, 1, {14, 9}, 0, "NR 210  R8  24  AR"},
        {1, 4, 2, 5, 6, {13, 6, 2}, 0, "NR 210  S7  158  OSZ"},
        {1, 9, 2, 5, 0, {}, 0, "NR 210  15  "},
        {2, 3, 2, 4, 4, {14}, 0, "Не определен"},
    };
    for (const DesignationCase& c : cases) {
        MeterDescriptionNr meter{};
        meter.Identity.CoreType = 1;
        meter.Identity.Model = 1;
        meter.Identity.CodeBytes[0] = c.modelCode;
        meter.Identity.CodeByte27 = c.housing;
        meter.Identity.CodeBytes[2] = c.accuracy;
        meter.Identity.CodeBytes[3] = c.voltage;
        meter.Identity.CodeBytes[4] = c.current;
        meter.Identity.CodeByte26 = c.byte26;
        // Each listed bit index is OR-ed into OptionWord; for example, {14, 9, 8} gives 0x4000 |
        // 0x200 | 0x100 = 0x4300.
        for (int bit : c.optionBits) meter.Identity.OptionWord |= static_cast<uint16_t>(1u << bit);
        EXPECT_EQ(meterDesignation(meter), c.expected);
    }
}

struct ThreePhaseCase {
    uint8_t modelCode, accuracy, voltage, current, scheme, tariffs;
    std::vector<int> optionBits;
    uint8_t housing;
    const char* expected;
};

TEST(MeterDesignation, ThreePhaseMeters) {
    // Core type 2 with model 3 yields the three-phase designation, built from the scheme, tariff
    // and housing bytes as well.
    const std::vector<ThreePhaseCase> cases = {
        {2, 1, 4, 5, 3, 4, {15, 14, 8}, 5, "НР4410 0.5 230В 10-100А 3ф.4пр. 4Т 21 Ш31 S"},
        {2, 2, 1, 2, 4, 8, {11, 9, 6}, 2, "НР4410 1 57.7В 5-7.5А 3ф.3пр. 8Т 87 Р8 Z"},
        // Codes beyond the lists read as unknown rather than past the lists.
        {9, 9, 9, 9, 9, 99, {}, 0, "Неизвестно Неизвестно Неизвестно Неизвестно НеизвестноТ  Неизвестно "},
    };
    for (const ThreePhaseCase& c : cases) {
        MeterDescriptionNr meter{};
        meter.Identity.CoreType = 2;
        meter.Identity.Model = 3;
        meter.Identity.CodeBytes[0] = c.modelCode;
        meter.Identity.CodeBytes[1] = c.scheme;
        meter.Identity.CodeBytes[2] = c.accuracy;
        meter.Identity.CodeBytes[3] = c.voltage;
        meter.Identity.CodeBytes[4] = c.current;
        meter.Identity.CodeBytes[5] = c.tariffs;
        meter.Identity.CodeByte27 = c.housing;
        for (int bit : c.optionBits) meter.Identity.OptionWord |= static_cast<uint16_t>(1u << bit);
        EXPECT_EQ(meterDesignation(meter), c.expected);
    }
}

// A three-phase meter gives 17 information rows. The constant row reads "160 imp/kW*h" with KD 16
// and DecimalExponent 3, but "0 imp/kW*h" with exponent 7.
TEST(InformationRows, ThreePhaseMeterAndMeterConstant) {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 2;
    meter.Identity.Model = 3;
    meter.Identity.CodeBytes[0] = 2;
    meter.Config.IntervalCode = 2;
    meter.Config.DecimalExponent = 3;
    meter.KD = 16;
    const auto rows = informationRows(meter);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[0].second, "Трехфазный счетчик");
    EXPECT_EQ(rows[1].second, "НР4410");
    EXPECT_EQ(rows[2].second, "Ядро Microchip");
    EXPECT_EQ(rows[8].second, "8");
    EXPECT_EQ(rows[12].second, "1 месяц, по 15 минут");
    EXPECT_EQ(rows[16].first, "Постоянная счётчика");
    EXPECT_EQ(rows[16].second, "160 imp/kW*h");
    meter.Config.DecimalExponent = 7;
    EXPECT_EQ(informationRows(meter)[16].second, "0 imp/kW*h");
}

TEST(MeterPictures, EachNameHasAJpegPicture) {
    struct PictureCase {
        uint8_t core, model, housing;
        const char* name;
    };
    // Each case pairs core type, model and housing with the picture name; core type 5 gives an
    // empty name, and its picture check is skipped.
    for (const PictureCase& c : std::vector<PictureCase>{{2, 3, 1, "NR4410"},
                                                         {1, 1, 1, "NR210R5"},
                                                         {2, 1, 2, "NR210R8"},
                                                         {1, 2, 3, "NR210S6"},
                                                         {2, 2, 4, "NR210S7"},
                                                         {1, 1, 0, "HOLTEK"},
                                                         {2, 1, 9, "MICROCHIP"},
                                                         {5, 1, 0, ""}}) {
        MeterDescriptionNr meter{};
        meter.Identity.CoreType = c.core;
        meter.Identity.Model = c.model;
        meter.Identity.CodeByte27 = c.housing;
        EXPECT_EQ(pictureName(meter), c.name);
        if (*c.name == '\0') continue;
        const MeterPicture* picture = findMeterPicture(c.name);
        ASSERT_NE(picture, nullptr) << c.name;
        // The embedded bytes must decode as a JPEG, not merely be present.
        EXPECT_FALSE(platform::decodeJpeg(picture->data, picture->size).isNull()) << c.name;
    }
    // The picture lookup ignores case, and an unknown name gives nullptr.
    EXPECT_EQ(findMeterPicture("holtek"), findMeterPicture("HOLTEK"));
    EXPECT_EQ(findMeterPicture("nothing"), nullptr);
}

// With core type 1, any model gives "NR210S6R5.mht". Core 2 picks by model, and model 4 is blank.
// Core 3 is not blank, but its file name has an empty stem.
TEST(HelpPages, ByCoreAndModel) {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 1;
    EXPECT_EQ(helpPage(meter).fileName, "NR210S6R5.mht");
    meter.Identity.CoreType = 2;
    meter.Identity.Model = 1;
    EXPECT_EQ(helpPage(meter).fileName, "NR210S7.mht");
    meter.Identity.Model = 2;
    EXPECT_EQ(helpPage(meter).fileName, "NR210R8.mht");
    meter.Identity.Model = 4;
    EXPECT_TRUE(helpPage(meter).blank);
    meter.Identity.CoreType = 3;
    EXPECT_FALSE(helpPage(meter).blank);
    EXPECT_EQ(helpPage(meter).fileName, ".mht");
}

TEST(PageCatalog, FindsPagesAndDayTypes) {
    // Captions match exactly: one extra blank is not found, and neither is an empty caption.
    EXPECT_EQ(findPage(cp1251("Информация"))->index, 0);
    EXPECT_EQ(findPage(cp1251("Чтение сохранённых данных"))->index, 35);
    EXPECT_EQ(findPage(cp1251("Максимумы за прошедшие сутки"))->index, 33);
    EXPECT_FALSE(findPage(cp1251("Максимумы  за прошедшие сутки")));  // one blank too many
    // The four day-type captions all open kTariffDayPage and carry their own DayType.
    const auto working = findPage(cp1251("Рабочие дни"));
    ASSERT_TRUE(working && working->dayType);
    EXPECT_EQ(working->index, kTariffDayPage);
    EXPECT_EQ(*working->dayType, DayType::Working);
    EXPECT_EQ(*findPage(cp1251("Субботние дни"))->dayType, DayType::Saturday);
    EXPECT_EQ(*findPage(cp1251("Воскресные дни"))->dayType, DayType::Sunday);
    EXPECT_EQ(*findPage(cp1251("Особые дни"))->dayType, DayType::Special);
    EXPECT_FALSE(findPage(""));
    // The captions of the table and of the pages agree.
    for (const visual::PageGroup& group : makePageTable().groups) {
        for (const visual::PageItem& item : group.items) {
            EXPECT_TRUE(findPage(cp1251(item.caption.c_str()))) << item.caption;
        }
    }
}

// Once firmware 2 clears the month-maxima item, applying the rules again with firmware 3 to the
// same table leaves it cleared, while power limits stays enabled at 255.
TEST(MenuRules, MasksClearedStayClearedWithinAConnection) {
    visual::PageTable pages = makePageTable();
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 2;
    meter.Identity.Model = 1;
    meter.Identity.FirmwareVersion = 2;
    applyMenuRules(pages, meter);
    EXPECT_EQ(pages.findItem(kMonthMaxima)->enabled, 0);
    meter.Identity.FirmwareVersion = 3;
    applyMenuRules(pages, meter);
    EXPECT_EQ(pages.findItem(kMonthMaxima)->enabled, 0);
    EXPECT_EQ(pages.findItem(kPowerLimits)->enabled, 255);
}

TEST(PageEntry, MonthEndsAndDaysBeforeTheMeterClock) {
    // From 15.03.2024 the month ends begin with the end of the previous month, 29.02.2024, and go
    // back 13 ends to 28.02.2023.
    const DateTime clock = visual::fromQDateTime(QDateTime(QDate(2024, 3, 15), QTime(9, 5)));
    const std::vector<DateTime> ends = monthEnds(clock);
    ASSERT_EQ(ends.size(), 13u);
    EXPECT_EQ(visual::dateText(ends.front()), QStringLiteral("29.02.2024"));
    EXPECT_EQ(visual::dateText(ends[1]), QStringLiteral("31.01.2024"));
    EXPECT_EQ(visual::dateText(ends.back()), QStringLiteral("28.02.2023"));
    // From 01.01.2024 the daily list starts with the day before, 31.12.2023, and holds 45 days: 31
    // in December and 14 in November, down to 17.11.2023.
    const std::vector<DateTime> days = dailyDates(visual::fromQDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    ASSERT_EQ(days.size(), 45u);
    EXPECT_EQ(visual::dateText(days.front()), QStringLiteral("31.12.2023"));
    EXPECT_EQ(visual::dateText(days.back()), QStringLiteral("17.11.2023"));
}

TEST(PageEntry, TariffDependentLists) {
    // One tariff gives only the date and T1 columns; with three tariffs, a sum column follows the
    // tariff columns.
    EXPECT_EQ(energyColumns(1), (QStringList{"Дата", "Т1, кВт*ч"}));
    EXPECT_EQ(energyColumns(3), (QStringList{"Дата", "Т1, кВт*ч", "Т2, кВт*ч", "Т3, кВт*ч", "Сумма, кВт*ч"}));
    // No tariffs give no list; from two tariffs on, "Все" comes before the tariff numbers.
    EXPECT_FALSE(dayMaximaTariffs(0));
    EXPECT_EQ(*dayMaximaTariffs(1), (QStringList{"1"}));
    EXPECT_EQ(*dayMaximaTariffs(2), (QStringList{"Все", "1", "2"}));
    // The all-tariffs box appears with 8 tariffs but not with 1.
    EXPECT_EQ(limitBoxes(1).tariffBoxes, 1);
    EXPECT_FALSE(limitBoxes(1).allBox);
    EXPECT_EQ(limitBoxes(8).tariffBoxes, 8);
    EXPECT_TRUE(limitBoxes(8).allBox);
    MeterDescriptionNr meter{};
    // A tariff count above eight is capped at eight.
    meter.Config.TariffCount = 200;  // a damaged byte never reaches past the eight tariffs
    EXPECT_EQ(tariffsInUse(meter), 8);
}

TEST(PageEntry, CorrectionListsStopAtPeriodZero) {
    // The zeroed third row ends the lists. Periods keep two decimals and corrections one, so -1.24
    // becomes "-1.2"; the separator comes from QLocale, so the test holds in any locale.
    ClockCorrectionEntry rows[3] = {{32768.0, -1.24, 0, {}}, {31252.14, 0.3, 1, {}}, {}};
    const CorrectionLists lists = correctionLists(rows, 3);
    const QString s = QLocale().decimalPoint();
    EXPECT_EQ(lists.periods, (QStringList{"32768" + s + "00", "31252" + s + "14"}));
    EXPECT_EQ(lists.corrections, (QStringList{"-1" + s + "2", "0" + s + "3"}));
    // A null row pointer gives empty lists, whatever count is passed.
    EXPECT_TRUE(correctionLists(nullptr, 5).periods.isEmpty());
}

}  // namespace
}  // namespace varkell::nr_visual
