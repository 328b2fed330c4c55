// Device/JXbu_6.so as the host and the plug-ins load it, without a meter:
// identity, texts, the stubs, and what is refused before any connection.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"

namespace varkell {
namespace {

namespace api = device_api;

// Library texts are compared as CP1251 bytes, so each expected UTF-8 literal is converted first;
// value() unwraps the result.
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251(utf8).value(); }

// No meter is ever connected in these tests, so every call shows what the loaded library answers
// on its own.
class Jxbu6Exports : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto library = platform::DynamicLibrary::open(VARKELL_STAGE "/Device/JXbu_6.so", &error);
        // ASSERT stops the test if loading fails, printing the loader's message.
        ASSERT_TRUE(library) << error;
        library_ = std::move(*library);
    }
    // Resolves an export by its typed name; a missing export is reported with that name.
    template <typename Fn>
    Fn* get(ExportName<Fn> name) {
        Fn* function = library_.resolve(name);
        EXPECT_NE(function, nullptr) << name.name;
        return function;
    }
    platform::DynamicLibrary library_;
};

TEST_F(Jxbu6Exports, Identity) {
    EXPECT_EQ(get(api::kGetDllType)(), 2);
    DllDescription description{};
    get(api::kGetDllDescription)(&description);
    EXPECT_EQ(std::string(description.Caption), cp1251("НР4417К1 В6, НР4417К В6, НР4410 В6"));
    EXPECT_EQ(description.CaptionFlag, 1);
    EXPECT_EQ(std::string(description.Group), cp1251("Счётчики"));
    EXPECT_EQ(description.GroupFlag, 1);
    EXPECT_STREQ(description.ProtocolFile, "NRp.so");

    char name[kLibraryNameSize];
    // Filling the buffer with 'x' lets STREQ prove that the library writes a terminating zero.
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(get(api::kGetVisualDllName)(name), 255);
    EXPECT_STREQ(name, "VisualJX6.so");

    // Two language codes are accepted with 1, and a third is refused with 0.
    EXPECT_EQ(get(api::kSetLanguage)(1049), 1);
    EXPECT_EQ(get(api::kSetLanguage)(2057), 1);
    EXPECT_EQ(get(api::kSetLanguage)(1033), 0);
    // Disconnecting with nothing connected still reports 255.
    EXPECT_EQ(get(api::kDisconnectFromDevice)(), 255);
}

TEST_F(Jxbu6Exports, ErrorTexts) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Codes with no text of their own, here 2, 3, 255 and -1, share the generic error text.
    const Case cases[] = {
        {0, "Ошибок нет."},
        {1, "Запрашиваемый тип энергии счётчиком не учитывается."},
        {2, "Ошибка!"},
        {3, "Ошибка!"},
        {10, "Ошибка ввода данных."},
        {15, "Расхождение времени больше 15сек."},
        {20, "Нет ответа."},
        {21, "Функция отсутствует."},
        {31, "Произведено включение нагрузки."},
        {32, "Произведено отключение нагрузки."},
        {33, "Нагрузка уже в состоянии \"включено\"."},
        {34, "Нагрузка уже в состоянии \"отключено\"."},
        {35, "Ошибка записи."},
        {36, "Ошибка чтения."},
        {37, "Ошибка данных."},
        {40, "Доступ ограничен."},
        {255, "Ошибка!"},
        {-1, "Ошибка!"},
    };
    auto* describe = get(api::kGetErrorDescription);
    for (const auto& c : cases) EXPECT_EQ(std::string(describe(c.code)), cp1251(c.text)) << c.code;
}

TEST_F(Jxbu6Exports, DisplayItemNames) {
    // Items 0 to 8 have names, and item 9 already gives "+++".
    const char* names[] = {"Основное время",
                           "Текущая дата",
                           "Индикация сетевого адреса",
                           "Индикация контрольной суммы",
                           "Текущее показание энергии по Т1",
                           "Текущее показание энергии по Т2",
                           "Текущее показание энергии по Т3",
                           "Текущее показание энергии по Т4",
                           "Текущая сумма энергии по тарифам",
                           "+++"};
    auto* getCommand = get(api::kGetCommand);
    for (uint8_t item = 0; item < 10; ++item) {
        const char* name = nullptr;
        EXPECT_EQ(getCommand(item, &name), 255);
        EXPECT_EQ(std::string(name), cp1251(names[item])) << int{item};
    }
    const char* past = nullptr;
    // Any item past the named ones, such as 200, still returns 255 along with "+++".
    EXPECT_EQ(getCommand(200, &past), 255);
    EXPECT_STREQ(past, "+++");
}

// Each call gets 21, the code whose text says the function is absent. No meter is connected, so
// the answer comes from the library itself.
TEST_F(Jxbu6Exports, OperationsTheMeterLacksAnswer21) {
    uint8_t byte = 0;
    double value = 0;
    MeterIdentity identity{};
    EXPECT_EQ(get(api::kPing)(), 21);
    EXPECT_EQ(get(api::kBCPing)(), 21);
    EXPECT_EQ(get(api::jx6::kBCWriteCurrentTarif)(), 21);
    EXPECT_EQ(get(api::jx6::kBCCorrectionTime)(), 21);
    EXPECT_EQ(get(api::kWriteCurrentTarif)(1), 21);
    EXPECT_EQ(get(api::kReadCurrentTarif)(&byte), 21);
    EXPECT_EQ(get(api::kReadKK)(&byte), 21);
    EXPECT_EQ(get(api::kWriteKK)(1), 21);
    EXPECT_EQ(get(api::kSetMaximumTarif)(), 21);
    EXPECT_EQ(get(api::kSetInterval)(1), 21);
    EXPECT_EQ(get(api::kExternTarifOnOff)(1), 21);
    EXPECT_EQ(get(api::kZimaLetoOnOff)(1), 21);
    EXPECT_EQ(get(api::kWeekendOnOff)(1), 21);
    EXPECT_EQ(get(api::kSetIndTime)(1), 21);
    EXPECT_EQ(get(api::kClearTarifs)(), 21);
    EXPECT_EQ(get(api::jx6::kWriteNumberLen)(), 21);
    EXPECT_EQ(get(api::kReadMeterCode)(&identity), 21);
    EXPECT_EQ(get(api::kWriteMeterCode)(&identity), 21);
    EXPECT_EQ(get(api::kReadLimSumEn)(&value, 1), 21);
    EXPECT_EQ(get(api::kWriteLimSumEn)(1.0, 1), 21);
    EXPECT_EQ(get(api::jx6::kReadAvrgPower)(), 21);
    EXPECT_EQ(get(api::jx6::kReadPoluchasEnergy)(), 21);
}

TEST_F(Jxbu6Exports, EnergyTariffAndJournalOperationsWithoutAMeter) {
    // Null pointers are accepted here. GetPeriodEnergy returns 255, and ReadChannelData with a
    // zero count returns 255 and leaves the counter at 3.
    EXPECT_EQ(get(api::jx6::kGetPeriodEnergy)(45000.0, 0, nullptr), 255);
    int32_t counter = 3;
    EXPECT_EQ(get(api::kReadChannelData)(0, nullptr, &counter), 255);
    EXPECT_EQ(counter, 3);
    // The journal calls with null outputs fail: ReadJournal with 2, LoadJournal and
    // LoadTarifProgram with 10, the input-error code.
    EXPECT_EQ(get(api::jx6::kReadJournal)(0, 0, 0, 0, 0, 0, 0, 0, &counter, nullptr), 2);
    EXPECT_EQ(get(api::kLoadJournal)(0, nullptr), 10);
    EXPECT_EQ(get(api::kLoadTarifProgram)(1, 1, nullptr), 10);
    // Arguments out of range are refused before anything is sent.
    double value = 0;
    // These codes match the device-level refusals in the energy tests: 0 for tariff 5, 1 for a
    // day-start argument of 2, and 36 for period 13.
    EXPECT_EQ(get(api::kReadTarifValue)(5, 0, &value), 0);
    EXPECT_EQ(get(api::kReadTarifValueOfDay)(1, 2, &value), 1);
    MaxPowerReading maximum{};
    EXPECT_EQ(get(api::kReadMaxPowerValue)(13, 0, &maximum), 36);
    DaySchedule schedule{};
    // Month 13 is refused with 10 even when a real schedule buffer is given.
    EXPECT_EQ(get(api::kLoadTarifProgram)(13, 1, &schedule), 10);
    // Without a protocol library every meter read fails.
    EXPECT_EQ(get(api::jx6::kMaxPower)(&value), 36);
    EXPECT_EQ(get(api::jx6::kGetPoluchas)(), 0);
    EXPECT_EQ(get(api::jx6::kShowJournal)(0, 0), 0);
    EXPECT_EQ(get(api::kReLoadTarifProgram)(nullptr), 35);
    // The remaining exports are only checked to be present; they are not called.
    EXPECT_NE(get(api::kReadMPower), nullptr);
    EXPECT_NE(get(api::kGetPeriodEnergySaved), nullptr);
    EXPECT_NE(get(api::jx6::kDublicate), nullptr);
    EXPECT_NE(get(api::jx6::kClearDublicate), nullptr);
    EXPECT_NE(get(api::jx6::kCallTarfSum), nullptr);
    EXPECT_NE(get(api::kLoadSpecialDates), nullptr);
}

TEST_F(Jxbu6Exports, CorrectionTable) {
    // There is one entry per correction row, filled with 0xAB so that any byte the library leaves
    // unwritten would show.
    std::vector<ClockCorrectionEntry> rows(kClockCorrectionRows);
    std::memset(rows.data(), 0xAB, rows.size() * sizeof(ClockCorrectionEntry));
    EXPECT_EQ(get(api::kGetTableCorrection)(rows.data()), 255);
    EXPECT_DOUBLE_EQ(rows[1].Frequency, 31250.04);
    EXPECT_EQ(rows[126].Code, 126);
    // Rows 127 and 200 come back zeroed instead of 0xAB, down to the reserved bytes, so rows past
    // the filled ones are cleared, not left alone.
    EXPECT_EQ(rows[127].Frequency, 0.0);
    EXPECT_EQ(rows[200].Code, 0);
    EXPECT_EQ(rows[200].Reserved[0], 0);
}

TEST_F(Jxbu6Exports, BindingFailures) {
    // Binding fails with 0 for a null path and for a missing file. The staged Cablink library and
    // SetTimeOut also give 0 here, while the household test, with a started line, gets 255 from
    // SetTimeOut.
    EXPECT_EQ(get(api::kSetProtocol)(nullptr), 0);
    EXPECT_EQ(get(api::kSetProtocol)("/nonexistent/NRp.so"), 0);
    EXPECT_EQ(get(api::kSetCommunications)(VARKELL_STAGE "/COMM/Cablink.so"), 0);
    EXPECT_EQ(get(api::jx6::kSetTimeOut)(500, 1), 0);
}

// One test, because the access level once granted stays for the process.
TEST_F(Jxbu6Exports, BeforeAConnection) {
    // Filled with 0x5A so the unchanged ModelCode proves that the refused description read writes
    // nothing.
    MeterDescriptionJx description;
    std::memset(&description, 0x5A, sizeof description);
    EXPECT_EQ(get(api::jx6::kGetMeterDescription)(&description), 0);
    EXPECT_EQ(description.ModelCode, 0x5A);

    uint8_t flag = 7;
    // Before a connection, flag reads, clock, KD, tariff program and special-date writes are all
    // refused with 40, the restricted-access code, and the flag keeps its 7.
    EXPECT_EQ(get(api::kReadMeterFlag)(&flag), 40);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(get(api::kWriteDateTime)(3, 45000.0), 40);
    EXPECT_EQ(get(api::kWriteKD)(1), 40);
    DaySchedule schedule{};
    EXPECT_EQ(get(api::kSaveTarifProgram)(1, 1, &schedule), 40);
    SpecialDateEntry dates[8]{};
    EXPECT_EQ(get(api::kSaveSpecialDates)(1, dates), 40);

    // A password of 2^32 or more is refused before anything is sent, but the
    // access level is granted all the same.
    ConnectCheck check{"1B234567", 1, 9, {}};
    // The password 4294967296 is one past the largest 32-bit value.
    DeviceConnectParams params;
    params.MeterAddress = 1;
    params.PasswordText = textCell("4294967296");
    // The connect fails with 20, the no-answer code, and check.Result keeps its preset 9.
    EXPECT_EQ(api::connectToDevice(get(api::kConnectToDevice), params, &check), 20);
    EXPECT_EQ(check.Result, 9);
    // With access now granted, the flag read succeeds and writes 0, the flag write fails with 35,
    // and the description read still returns 0.
    EXPECT_EQ(get(api::kReadMeterFlag)(&flag), 255);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(get(api::kWriteMeterFlag)(1), 35);
    EXPECT_EQ(get(api::jx6::kGetMeterDescription)(&description), 0);
}

}  // namespace
}  // namespace varkell
