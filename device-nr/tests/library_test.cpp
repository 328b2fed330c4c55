// Device/MeterNr.so loaded by path, as the host and the plug-ins load it,
// bound to the staged Protocol/NRp.so and COMM/Cablink.so, talking over a
// pseudo-terminal to the simulated NR210.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/serial_ports.h"
#include "platform/user_dialogs.h"
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"

namespace {
// Loads the built device library by file path and checks it through its exported C functions. The
// protocol and channel libraries are staged next to it, and they talk over a pseudo-terminal
// mapped as a COM port to a simulated NR210. Bench owns the simulated meter, the endpoint and all
// three loaded libraries, and its start() runs the set-up order a host would follow.
// MeterNrLibrary builds one Bench for the whole suite and binds the device library to the protocol
// and channel files. Before each test it resets the simulator's state, faults, answer header and
// log, and after each test it disconnects. The dialog hook counts the message boxes the library
// shows, so tests can assert how many warnings were raised.
int shownMessages = 0;
}

// Answers every message box with its default button, and counts them.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    ++shownMessages;
    return request->defaultAnswer;
}

namespace varkell {
namespace {

using namespace std::chrono;
namespace dev = device_api;

constexpr int kComPort = 7;
// Given to the protocol library as its answer timeout. The broadcast test checks that a broadcast
// takes at least this long.
constexpr uint16_t kAnswerTimeoutMs = 150;
const std::string kStage = VARKELL_STAGE;

// Gives "?" when the text cannot be converted, so a failed conversion makes a comparison fail
// instead of throwing.
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251(utf8).value_or("?"); }

// Counts whole and fractional days from 30 December 1899, the scale DateTime values use. For
// example, noon adds 0.5 to the date's day count.
DateTime dateTimeOf(sys_seconds t) {
    const auto sinceEpoch = t - sys_seconds{sys_days{year{1899} / December / 30}};
    return static_cast<double>(sinceEpoch.count()) / 86400.0;
}

sys_seconds simTime(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// mkdtemp replaces the six X characters in place. An empty result means no folder was made, and
// the destructor then skips removing it.
std::string makeTempFolder(const char* pattern) {
    std::string folder = std::string("/tmp/") + pattern + "-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return {};
    return folder;
}

// Everything the host would have set up: a meter on a pseudo-terminal mapped
// as a COM port, the channel opened, the protocol library's settings given.
struct Bench {
    // meter, peer and endpoint are built in declaration order, and each one is handed the one
    // before it, so the three must stay in this order.
    sim::Nr210Meter meter;
    sim::Nr210Peer peer{meter};
    sim::Endpoint endpoint{peer};
    std::string portMap;
    std::string runtimeDir;
    platform::DynamicLibrary channel;
    platform::DynamicLibrary protocol;
    platform::DynamicLibrary device;
    std::string error;

    // Each step must succeed before the next one starts. A library that fails to open leaves its
    // reason in error, and a refused setting names the call through fail().
    bool start() {
        portMap = makeTempFolder("meternr-ports");
        runtimeDir = makeTempFolder("meternr-runtime");
        // Both variables are set before the port is mapped and before any library is loaded.
        setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
        // The protocol library keeps its settings here; never the user's own.
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        if (!endpoint.start(&error)) return false;
        if (!platform::mapSerialPort(kComPort, endpoint.slavePath(), &error)) return false;

        auto loaded = platform::DynamicLibrary::open(kStage + "/COMM/Cablink.so", &error);
        if (!loaded) return false;
        // The DynamicLibrary is moved into the member so it stays loaded after start() returns.
        // The destructor uses isLoaded() to decide whether to deactivate the channel.
        channel = std::move(*loaded);
        PortSettings port{};
        port.PortNumber = kComPort;
        port.BaudRate = 9600;
        port.ByteSize = 4;  // 8 data bits
        port.AddParameters = "0|";
        if (channel.resolve(channel_api::kSetSetting)(port) != kResultOk) return fail("channel settings");
        // The channel is activated before the protocol library is loaded and given its settings.
        if (channel.resolve(channel_api::kActivate)(1) != kResultOk) return fail("channel activation");

        loaded = platform::DynamicLibrary::open(kStage + "/Protocol/NRp.so", &error);
        if (!loaded) return false;
        protocol = std::move(*loaded);
        // The settings are the answer timeout, the value 1 and a null pointer.
        if (protocol.resolve(protocol_api::kSetSetting)({kAnswerTimeoutMs, 1, nullptr}) != kResultOk) {
            return fail("protocol settings");
        }

        loaded = platform::DynamicLibrary::open(kStage + "/Device/MeterNr.so", &error);
        if (!loaded) return false;
        device = std::move(*loaded);
        return true;
    }

    bool fail(const char* what) {
        error = what;
        return false;
    }

    // Deactivates the channel only if it was loaded, then stops the endpoint. Folder removal
    // errors are ignored so the destructor never throws.
    ~Bench() {
        if (channel.isLoaded()) channel.resolve(channel_api::kDeActivate)();
        endpoint.stop();
        std::error_code ignored;
        if (!portMap.empty()) std::filesystem::remove_all(portMap, ignored);
        if (!runtimeDir.empty()) std::filesystem::remove_all(runtimeDir, ignored);
    }

    // Looks up one typed export of the device library. ExportName carries the function type, so
    // callers call the result directly.
    template <typename Fn>
    Fn* get(ExportName<Fn> name) const {
        return device.resolve(name);
    }
};

class MeterNrLibrary : public ::testing::Test {
protected:
    // One Bench serves every test. A failure is stored instead of being asserted here, so each
    // test reports it from SetUp.
    static void SetUpTestSuite() {
        bench_ = std::make_unique<Bench>();
        if (!bench_->start()) {
            setUpError_ = bench_->error;
            return;
        }
        const std::string protocolPath = kStage + "/Protocol/NRp.so";
        const std::string channelPath = kStage + "/COMM/Cablink.so";
        // SetProtocol and SetCommunications return 1 on success. On failure, the stored error
        // names the call that failed.
        if (bench_->get(dev::kSetProtocol)(protocolPath.c_str()) != 1) setUpError_ = "_SetProtocol";
        if (bench_->get(dev::kSetCommunications)(channelPath.c_str()) != 1) setUpError_ = "_SetCommunications";
    }
    static void TearDownTestSuite() { bench_.reset(); }

    // Puts the simulator back to a fresh default state with echoed answer headers, no pending
    // faults, an empty log and a zero message count, so tests do not depend on each other's order.
    void SetUp() override {
        ASSERT_TRUE(setUpError_.empty()) << setUpError_;
        bench_->endpoint.faults().clear();
        bench_->meter.setState(sim::Nr210State{});
        bench_->meter.setAnswerHeader(sim::Nr210Meter::AnswerHeader::Echo);
        bench_->meter.clearLog();
        shownMessages = 0;
    }
    // Disconnecting after every test means each test that needs a connection has to call connect()
    // itself.
    void TearDown() override { bench_->get(dev::kDisconnectFromDevice)(); }

    // Connects to meter address 1 with the given password and returns the library's code, where
    // 255 means connected. A successful connection must report that the factory number was not
    // checked.
    int32_t connect(const char* password = "111111") {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.PasswordText = textCell(password);
        ConnectCheck check{};
        const int32_t result = dev::connectToDevice(bench_->get(dev::kConnectToDevice), params, &check);
        if (result == kResultOk) {
            EXPECT_EQ(check.Result, kFactoryNumberNotChecked);
        }
        return result;
    }

    static Bench& bench() { return *bench_; }

    static std::unique_ptr<Bench> bench_;
    static std::string setUpError_;
};

std::unique_ptr<Bench> MeterNrLibrary::bench_;
std::string MeterNrLibrary::setUpError_;

TEST_F(MeterNrLibrary, DescribesItself) {
    EXPECT_EQ(bench().get(dev::kGetDllType)(), 2);
    DllDescription description{};
    bench().get(dev::kGetDllDescription)(&description);
    EXPECT_STREQ(description.Caption, "NR210");
    EXPECT_EQ(description.CaptionFlag, 1);
    EXPECT_EQ(std::string(description.Group), cp1251("Счётчики"));
    EXPECT_EQ(description.GroupFlag, 0);
    EXPECT_STREQ(description.ProtocolFile, "NRp.so");

    char visual[kLibraryNameSize];
    std::memset(visual, 'x', sizeof visual);
    // The name buffer is filled with 'x' first, so the check also proves the call writes a
    // terminating zero.
    EXPECT_EQ(bench().get(dev::kGetVisualDllName)(visual), 255);
    EXPECT_STREQ(visual, "VisualNR.so");

    auto* text = bench().get(dev::kGetErrorDescription);
    EXPECT_EQ(std::string(text(20)), cp1251("Нет ответа"));
    EXPECT_EQ(std::string(text(35)), cp1251("Ошибка записи."));
    // An error code with no description of its own gets a generic message.
    EXPECT_EQ(std::string(text(-7)), cp1251("Ошибка!"));
    EXPECT_EQ(bench().get(dev::kSetLanguage)(1049), 1);
    EXPECT_EQ(bench().get(dev::kSetLanguage)(2057), 1);
    EXPECT_EQ(bench().get(dev::kSetLanguage)(1033), 0);
    EXPECT_EQ(bench().get(dev::nr::kSetUserType)(3), 1);
    EXPECT_EQ(bench().get(dev::kPacSen)(), 0);
    EXPECT_EQ(bench().get(dev::nr::kTimeCorrection)(), 1);
    EXPECT_EQ(bench().get(dev::kSetMaximumTarif)(), 21);
    // None of these queries needs the meter, so the simulator sees no request.
    EXPECT_TRUE(bench().meter.requestLog().empty());
}

TEST_F(MeterNrLibrary, ExportsEveryOperationOfTheFirstHalf) {
    const char* const names[] = {
        "_GetDllType", "_GetDllDescription", "_SetLanguage", "_SetUserType", "_SetProtocol",
        "_SetCommunications", "_ConnectToDevice", "_DisconnectFromDevice", "_GetVisualDllName",
        "_Get_MeterDescription", "_GetErrorDescription", "_SetAddress", "_WriteCommand", "_Ping",
        "_BCPing", "_BCTimeSync", "_BCWriteCurrentTarif", "_BCCorrectionTime", "_TestPlomb",
        "_Pac_Sen", "_ReadDateTime", "_WriteDateTime", "_TimeCorrection", "_ReadClockCorrection",
        "_WriteClockCorrection", "_TimeCorrectionModeOnOff", "_GetTableCorrection",
        "_ReadConfiguration", "_WriteConfiguration", "_ReadMeterFlag", "_ReadFlagFactoryNumber",
        "_SetInterval", "_ExternTarifOnOff", "_ZimaLetoOnOff", "_WeekendOnOff", "_PswBlockOn",
        "_WriteUARTConfig", "_SetIndTime", "_WriteCurrentTarif", "_ReadCurrentTarif", "_ClearTarifs",
        "_SetMaximumTarif", "_ReadKT", "_WriteKT", "_ReadKD", "_WriteKD", "_ReadKK", "_WriteKK",
        "_WriteAddresMetter", "_WritePasswordEnergyMetter", "_ReadMeterCode", "_WriteMeterCode",
        "_ReadFactoryNumber", "_WriteFactoryNumber", "_ReadAbonentNumber", "_WriteAbonentNumber",
        "_ReadPowerBattery", "_WritePowerBattery",
    };
    for (const char* name : names) EXPECT_NE(bench().device.symbol(name), nullptr) << name;
}

TEST_F(MeterNrLibrary, ExportsEveryOperationOfTheSecondHalf) {
    const char* const names[] = {
        "_ReadTarifValue", "_ReadTarifValueOfDay", "_ReadMPower", "_ReadAvrgPower", "_ReadPoluchasEnergy",
        "_GetPeriodEnergy", "_GetPeriodEnergySaved", "_ReadIntervalEnSaved", "_Max_power",
        "_ReadMaxPowerValue", "_ReadLimEn", "_WriteLimEn", "_ReadLimSumEn", "_WriteLimSumEn", "_ReadLimPwr",
        "_WriteLimPwr", "_LimitLoadAllowOff", "_ReadReleCfg", "_WriteReleCfg", "_OnOffNagr", "_ReadReleState",
        "_ReadLoadConf", "_WriteLoadConf", "_FixData", "_ReadFixedData", "_ReadRamMeter", "_WriteRamMeter",
        "_ReadEpRomMeter", "_WriteEpRomMeter", "_WriteMeterFlag", "_GetPoluchas", "_ClearPlomb",
        "_ReadWriteLimTarif", "_ConsumptionControl", "_ReadChannelData", "_SaveTarifProgram",
        "_LoadTarifProgram", "_SaveSpecialDates", "_LoadSpecialDates", "_ReLoadTarifProgram", "_GetCommand",
        "_SetCommand", "_LoadJournal", "_DamagedJournalEntries",
    };
    for (const char* name : names) EXPECT_NE(bench().device.symbol(name), nullptr) << name;
}

TEST_F(MeterNrLibrary, OperationsNrMetersLackAnswer21AndSendNothing) {
    uint8_t byte = 0;
    // Each of these operations returns 21 at once, and the empty log below shows that none of them
    // sent a request.
    EXPECT_EQ(bench().get(dev::kReadRamMeter)(0x10, 1, &byte), 21);
    EXPECT_EQ(bench().get(dev::kWriteRamMeter)(0x10, 1, 5), 21);
    EXPECT_EQ(bench().get(dev::kReadEpRomMeter)(0x10, 1, &byte), 21);
    EXPECT_EQ(bench().get(dev::kWriteEpRomMeter)(0x10, 1, 5), 21);
    EXPECT_EQ(bench().get(dev::kWriteMeterFlag)(1), 21);
    EXPECT_EQ(bench().get(dev::nr::kGetPoluchas)(), 21);
    EXPECT_EQ(bench().get(dev::kClearPlomb)(), 21);
    EXPECT_EQ(bench().get(dev::kReadWriteLimTarif)(0, &byte), 21);
    EXPECT_EQ(bench().get(dev::kConsumptionControl)(0, 1), 21);
    int32_t counter = 0;
    EXPECT_EQ(bench().get(dev::kReadChannelData)(0, nullptr, &counter), 21);
    EXPECT_TRUE(bench().meter.requestLog().empty());
}

TEST_F(MeterNrLibrary, ReadsADayOfProfileTheRegistersAndAJournal) {
    bench().meter.update([](sim::Nr210State& s) {
        // A 30-minute meter with the 13th of March recorded, but for 10:00.
        for (int half = 0; half < 48; ++half) {
            // Half-hour 20 is 10:00, the only slot without a record.
            if (half == 20) continue;
            s.profile[simTime(2010, 3, 13, half / 2, half % 2 * 30, 0)] = static_cast<uint32_t>(100 + half);
        }
        s.journals[11][0] = sim::journalRecord(simTime(2010, 3, 13, 7, 45, 12), 1, 0x84);
        s.journals[11][1] = {0x30, 0x15, 0x08, 0x10, 0x00, 0x03, 0x10, 0x84};
        s.journals[11][2] = sim::journalRecord(simTime(2010, 3, 13, 9, 0, 0), 3, 0x4A);
    });
    ASSERT_EQ(connect(), 255);

    auto* profile = bench().get(dev::nr::kGetPeriodEnergy);
    std::vector<PeriodEnergy> day(48);
    for (int i = 0; i < 48; i += 4) {
        // Twelve calls of four half-hours each cover all 48 slots of the day. That matches the
        // twelve 0x134 requests checked next.
        ASSERT_EQ(profile(dateTimeOf(simTime(2010, 3, 13, i / 2, i % 2 * 30, 0)), 4, &day[i]), 255) << i;
    }
    EXPECT_EQ(bench().meter.requestsWithCommand(0x134).size(), 12u);
    for (int half = 0; half < 48; ++half) {
        EXPECT_DOUBLE_EQ(day[half].Start, dateTimeOf(simTime(2010, 3, 13, half / 2, half % 2 * 30, 0))) << half;
        if (half == 20) {
            // The 10:00 slot has no record, so it comes back with Status 3 instead of an energy
            // value.
            EXPECT_EQ(day[half].Status, 3);
        } else {
            EXPECT_EQ(day[half].Status, 0) << half;
            // The raw record is divided by 100, so half-hour 5 reads (100 + 5) / 100 = 1.05.
            EXPECT_DOUBLE_EQ(day[half].Energy, (100 + half) / 100.0) << half;
        }
    }
    // The last slot ends at midnight of the next day.
    EXPECT_DOUBLE_EQ(day[47].End, dateTimeOf(simTime(2010, 3, 14, 0, 0, 0)));

    double value = 0;
    ASSERT_EQ(bench().get(dev::kReadTarifValue)(0, 0, &value), 255);
    EXPECT_DOUBLE_EQ(value, 1234.56);
    ASSERT_EQ(bench().get(dev::kReadTarifValue)(8, 13, &value), 255);
    // Tariff 8 and index 13 give (8 000 000 + 123 456 − 130 000) / 100 = 79 934.56, following the
    // simulator's register pattern.
    EXPECT_DOUBLE_EQ(value, (8 * 1'000'000 + 123'456 - 13 * 10'000) / 100.0);
    ASSERT_EQ(bench().get(dev::kReadTarifValueOfDay)(1, 45, &value), 255);
    EXPECT_DOUBLE_EQ(value, (1'000'000 * 2 + 123'456 - 45 * 100) / 100.0);
    ASSERT_EQ(bench().get(dev::kReadMPower)(&value), 255);
    EXPECT_DOUBLE_EQ(value, 123.45);
    // Tariff 9 is refused with 36.
    EXPECT_EQ(bench().get(dev::kReadTarifValue)(9, 0, &value), 36);

    JournalEntry lines[kJournalLines];
    ASSERT_EQ(bench().get(dev::kLoadJournal)(12, lines), 255);
    EXPECT_EQ(bench().meter.requestsWithCommand(0x138).size(), 40u);
    EXPECT_DOUBLE_EQ(lines[0].Time, dateTimeOf(simTime(2010, 3, 13, 7, 45, 12)));
    EXPECT_EQ(std::string(lines[0].Text), cp1251("Запись тарифной программы (пароль 1)"));
    EXPECT_DOUBLE_EQ(lines[1].Time, dateTimeOf(simTime(2010, 3, 13, 9, 0, 0)));
    EXPECT_EQ(std::string(lines[1].Text), cp1251("Включение нагрузки по превышению лимита энергии по тарифу 3"));
    EXPECT_EQ(lines[2].Time, 0.0);
}

TEST_F(MeterNrLibrary, TariffProgramAndDisplayItemsThroughTheWholeChain) {
    ASSERT_EQ(connect(), 255);
    DaySchedule schedule{};
    // Each point's time is a fraction of a day, so 7/24 is 07:00 and 22.5/24 is 22:30.
    schedule.Points[0] = {7.0 / 24, 1, {}};
    schedule.Points[1] = {22.5 / 24, 2, {}};
    ASSERT_EQ(bench().get(dev::kSaveTarifProgram)(5, 2, &schedule), 255);
    DaySchedule read{};
    ASSERT_EQ(bench().get(dev::kLoadTarifProgram)(5, 2, &read), 255);
    EXPECT_DOUBLE_EQ(read.Points[1].Time, 22.5 / 24);
    EXPECT_EQ(read.Points[1].Tariff, 2);
    // Only two points were written, so the third one reads back with tariff 0.
    EXPECT_EQ(read.Points[2].Tariff, 0);

    const char* name = nullptr;
    EXPECT_EQ(bench().get(dev::kGetCommand)(0, &name), 255);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), cp1251("Основное время"));
    // Index 200 still returns 255, and the name it gives is "+++".
    EXPECT_EQ(bench().get(dev::kGetCommand)(200, &name), 255);
    EXPECT_STREQ(name, "+++");
    EXPECT_EQ(bench().get(dev::kSetCommand)(1), 255);
    EXPECT_EQ(bench().meter.state().displayedCode, 0x18);
}

TEST_F(MeterNrLibrary, ConnectsReadsAndWritesTheClockAndReadsTheConfiguration) {
    ASSERT_EQ(connect(), 255);
    EXPECT_EQ(shownMessages, 0);

    DateTime clock = 0;
    ASSERT_EQ(bench().get(dev::kReadDateTime)(3, &clock), 255);
    // The simulator's default clock is 14 March 2010 at 12:00.
    EXPECT_DOUBLE_EQ(clock, dateTimeOf(simTime(2010, 3, 14, 12, 0, 0)));

    const DateTime written = dateTimeOf(simTime(2011, 12, 31, 23, 59, 58));
    ASSERT_EQ(bench().get(dev::kWriteDateTime)(3, written), 255);
    EXPECT_EQ(bench().meter.state().clock, simTime(2011, 12, 31, 23, 59, 58));
    const auto writes = bench().meter.requestsWithCommand(0x121);
    ASSERT_EQ(writes.size(), 1u);
    // The bytes after the first twelve of the write request carry the written time in BCD, seconds
    // first and year last.
    EXPECT_EQ(std::vector<uint8_t>(writes[0].begin() + 12, writes[0].end()),
              (std::vector<uint8_t>{0x58, 0x59, 0x23, 0x06, 0x31, 0x12, 0x11}));

    FullMeterConfig config{};
    ASSERT_EQ(bench().get(dev::nr::kReadConfiguration)(&config), 255);
    EXPECT_EQ(config.TariffCount, 4);
    EXPECT_EQ(config.DecimalExponent, 2);
    EXPECT_EQ(config.IntervalCode, 1);

    bench().meter.update([](sim::Nr210State& s) { sim::storeNumber(s.factoryNumber, "987654321"); });
    MeterDescriptionNr description{};
    ASSERT_EQ(bench().get(dev::nr::kGetMeterDescription)(&description), 255);
    EXPECT_STREQ(description.FactoryNumber, "987654321");
    EXPECT_EQ(description.Config.CoreType2Mark, 1);
    EXPECT_EQ(description.MeterAddress, 1);
    EXPECT_EQ(description.KD, 2);
    // The meter's clock keeps running after the write, so the description may show up to a minute
    // past the written time.
    EXPECT_GE(description.MeterClock, written);
    EXPECT_LT(description.MeterClock, written + 60.0 / 86400.0);

    EXPECT_EQ(bench().get(dev::kDisconnectFromDevice)(), 255);
    MeterDescriptionNr untouched{};
    // Once disconnected, the description call returns 2 and leaves the structure untouched.
    EXPECT_EQ(bench().get(dev::nr::kGetMeterDescription)(&untouched), 2);
}

TEST_F(MeterNrLibrary, WritesParametersThroughTheWholeChain) {
    ASSERT_EQ(connect(), 255);
    EXPECT_EQ(bench().get(dev::kWriteKT)(12), 255);
    uint8_t kt = 0;
    EXPECT_EQ(bench().get(dev::kReadKT)(&kt), 255);
    EXPECT_EQ(kt, 12);
    EXPECT_EQ(bench().get(dev::kWriteFactoryNumber)("A1B2C3D4E5"), 255);
    char number[kNumberTextSize] = {};
    EXPECT_EQ(bench().get(dev::kReadFactoryNumber)(number), 255);
    EXPECT_STREQ(number, "A1B2C3D4E5");
    EXPECT_EQ(bench().get(dev::nr::kWriteAddresMetter)(300), 255);
    EXPECT_EQ(bench().get(dev::kPing)(), 255);
    // The ping after the address write succeeds only because the driver now addresses the meter at
    // 300.
    EXPECT_EQ(bench().meter.state().address, 300);
    // Address 0 is refused with 11.
    EXPECT_EQ(bench().get(dev::nr::kWriteAddresMetter)(0), 11);
    // The escape byte and the delimiter inside a request survive the framing.
    EXPECT_EQ(bench().get(dev::kWritePasswordEnergyMetter)(1, static_cast<int32_t>(0xDBC0DBC0)), 255);
    EXPECT_EQ(bench().meter.state().passwords[1], 0xDBC0DBC0u);
    ClockCorrectionEntry rows[kClockCorrectionRows];
    EXPECT_EQ(bench().get(dev::kGetTableCorrection)(rows), 255);
    // The first row of the clock correction table has code 63.
    EXPECT_EQ(rows[0].Code, 63);
}

// Real meters fill an answer's start byte, addresses and command code in
// their own ways; only the class and the data count.
TEST_F(MeterNrLibrary, MetersFillingTheUnreadAnswerBytesOtherwiseAreUnderstood) {
    const struct {
        const char* name;
        sim::Nr210Meter::AnswerHeader header;
    } cases[] = {
        {"answers from its new address", sim::Nr210Meter::AnswerHeader::FromNewAddress},
        {"other header bytes", sim::Nr210Meter::AnswerHeader::Other},
    };
    // Each case starts from a fresh state and disconnects at the end, so both cases go through
    // connect, read, write and the address change the same way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bench().meter.setState(sim::Nr210State{});
        bench().meter.setAnswerHeader(c.header);
        ASSERT_EQ(connect(), 255);
        EXPECT_EQ(bench().get(dev::kPing)(), 255);
        uint8_t kd = 0;
        EXPECT_EQ(bench().get(dev::kReadKD)(&kd), 255);
        EXPECT_EQ(kd, 2);
        EXPECT_EQ(bench().get(dev::kWriteKD)(7), 255);
        EXPECT_EQ(bench().meter.state().kd, 7);

        EXPECT_EQ(bench().get(dev::nr::kWriteAddresMetter)(300), 255);
        EXPECT_EQ(bench().meter.state().address, 300);
        EXPECT_EQ(bench().get(dev::kPing)(), 255);
        // Byte 1 of the last request is 0x2C, the low byte of 300 (0x12C), so the ping went to the
        // new address.
        EXPECT_EQ(bench().meter.requestLog().back()[1], 0x2C) << "the ping went to the old address";
        // A refusal is still a refusal, whatever its header bytes.
        bench().endpoint.faults().push({sim::Fault::Refusal});
        EXPECT_EQ(bench().get(dev::kReadKD)(&kd), 36);
        EXPECT_EQ(bench().get(dev::kDisconnectFromDevice)(), 255);
    }
}

TEST_F(MeterNrLibrary, FailuresComeBackAsTheirCodes) {
    ASSERT_EQ(connect(), 255);
    bench().endpoint.faults().push({sim::Fault::Silence});
    // Each pushed fault affects the next exchange only. No answer gives 20, a refusal gives 36, a
    // bad checksum on a write gives 35 and a short answer gives 36.
    EXPECT_EQ(bench().get(dev::kPing)(), 20);
    bench().endpoint.faults().push({sim::Fault::Refusal});
    uint8_t value = 0;
    EXPECT_EQ(bench().get(dev::kReadKD)(&value), 36);
    // The meter took the write; only its answer was lost.
    bench().endpoint.faults().push({sim::Fault::BadCheck});
    EXPECT_EQ(bench().get(dev::kWriteKD)(5), 35);
    EXPECT_EQ(bench().meter.state().kd, 5);
    bench().endpoint.faults().push({sim::Fault::ShortAnswer});
    DateTime clock = 0;
    EXPECT_EQ(bench().get(dev::kReadDateTime)(2, &clock), 36);
    // Transport faults are absorbed by the link.
    bench().endpoint.faults().push({sim::Fault::Split});
    // A split answer and line noise are handled below the device library, so the read still
    // returns 255 and the value written earlier.
    EXPECT_EQ(bench().get(dev::kReadKD)(&value), 255);
    bench().endpoint.faults().push({sim::Fault::Noise});
    EXPECT_EQ(bench().get(dev::kReadKD)(&value), 255);
    EXPECT_EQ(value, 5);
}

TEST_F(MeterNrLibrary, BrokenClockWarnsAndTheConnectionGoesOn) {
    bench().meter.update([](sim::Nr210State& s) { s.clockBroken = true; });
    ASSERT_EQ(connect(), 255);
    // The broken clock produces exactly one message box, which the hook answers with its default
    // button. Connecting still returns 255.
    EXPECT_EQ(shownMessages, 1);
}

// The meter answers and refuses the password: access refused, in the
// library's own words, not "no answer".
TEST_F(MeterNrLibrary, WrongPasswordIsRefused) {
    EXPECT_EQ(connect("5"), 40);
    // Code 40 has its own description, which is different from the text for no answer.
    EXPECT_EQ(platform::cp1251ToUtf8(bench().get(dev::kGetErrorDescription)(40)), "Доступ ограничен.");
    EXPECT_EQ(bench().get(dev::kDisconnectFromDevice)(), 255);
}

TEST_F(MeterNrLibrary, BroadcastLastsTheAnswerTimeoutAndIsExecuted) {
    // Broadcasts carry the password of the last connection.
    ASSERT_EQ(connect(), 255);
    // The connection is closed before the broadcast, so the broadcast runs without an open
    // connection.
    bench().get(dev::kDisconnectFromDevice)();
    const auto start = steady_clock::now();
    EXPECT_EQ(bench().get(dev::kBCTimeSync)(), 255);
    // No answer comes back to a broadcast, so the call lasts at least the full answer timeout.
    EXPECT_GE(steady_clock::now() - start, milliseconds(kAnswerTimeoutMs));
    EXPECT_EQ(bench().meter.state().timeSyncs, 1);
    EXPECT_EQ(bench().get(dev::nr::kBCWriteCurrentTarif)(5), 255);
    EXPECT_EQ(bench().meter.state().currentTariff, 5);
}

// Last: rebinding leaves the library without a protocol library.
TEST_F(MeterNrLibrary, ZZ_BindingRefusals) {
    // A null path and a missing file are both refused with 0 and leave the device library with no
    // protocol library.
    EXPECT_EQ(bench().get(dev::kSetProtocol)(nullptr), 0);
    EXPECT_EQ(bench().get(dev::kSetProtocol)((kStage + "/Protocol/Missing.so").c_str()), 0);
    // With no protocol library bound, even a valid channel path is refused.
    EXPECT_EQ(bench().get(dev::kSetCommunications)((kStage + "/COMM/Cablink.so").c_str()), 0);
    // Nothing reaches a channel now: broadcasts say so, operations fail.
    EXPECT_EQ(bench().get(dev::kBCTimeSync)(), 2);
    // Without a protocol library, a broadcast returns 2 and an operation returns 20.
    EXPECT_EQ(bench().get(dev::kPing)(), 20);
    // Binding again works; the protocol library kept its channel.
    EXPECT_EQ(bench().get(dev::kSetProtocol)((kStage + "/Protocol/NRp.so").c_str()), 1);
    // A missing channel file is refused with 0, and the valid path right after it is accepted with
    // 1.
    EXPECT_EQ(bench().get(dev::kSetCommunications)((kStage + "/COMM/Missing.so").c_str()), 0);
    EXPECT_EQ(bench().get(dev::kSetCommunications)((kStage + "/COMM/Cablink.so").c_str()), 1);
    EXPECT_EQ(connect(), 255);
    EXPECT_EQ(bench().get(dev::kPing)(), 255);
}

}  // namespace
}  // namespace varkell
