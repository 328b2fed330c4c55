// The device, plug-in and outside-library interfaces: record layouts the other
// side relies on byte for byte, the export tables (names, uniqueness, one
// declaration per shape) and the helper that spreads the connection cells.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "interfaces/audit_journal.h"
#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "interfaces/device_records.h"
#include "interfaces/protocol_library.h"
#include "interfaces/report.h"
#include "interfaces/users.h"
#include "interfaces/visual_plugin.h"

namespace varkell {
namespace {

namespace dev = device_api;

// --- Export tables ---------------------------------------------------------

using Names = std::vector<std::string>;

// Names that every device library exports, whatever its kind. librarySets joins this list with
// each kind's own table, and TablesCoverEveryDeclaredExport compares the joined tables against
// device_library.h. Each table is a function-local static, built once on first call.
const Names& sharedDeviceNames() {
    static const Names names = {
        dev::kGetDllType.name, dev::kGetDllDescription.name, dev::kSetLanguage.name,
        dev::kSetProtocol.name, dev::kSetCommunications.name, dev::kConnectToDevice.name,
        dev::kDisconnectFromDevice.name, dev::kGetVisualDllName.name,
        dev::kGetErrorDescription.name, dev::kWindowConnectOnOff.name, dev::kPing.name,
        dev::kBCPing.name, dev::kBCTimeSync.name, dev::kPacSen.name, dev::kReadDateTime.name,
        dev::kWriteDateTime.name, dev::kReadClockCorrection.name,
        dev::kWriteClockCorrection.name, dev::kTimeCorrectionModeOnOff.name,
        dev::kGetTableCorrection.name, dev::kReadMeterFlag.name, dev::kWriteMeterFlag.name,
        dev::kSetInterval.name, dev::kExternTarifOnOff.name, dev::kZimaLetoOnOff.name,
        dev::kWeekendOnOff.name, dev::kSetIndTime.name, dev::kWriteCurrentTarif.name,
        dev::kReadCurrentTarif.name, dev::kClearTarifs.name, dev::kSetMaximumTarif.name,
        dev::kReadKT.name, dev::kReadKD.name, dev::kWriteKT.name, dev::kWriteKD.name,
        dev::kReadKK.name, dev::kWriteKK.name, dev::kWritePasswordEnergyMetter.name,
        dev::kReadMeterCode.name, dev::kWriteMeterCode.name, dev::kReadFactoryNumber.name,
        dev::kReadAbonentNumber.name, dev::kWriteFactoryNumber.name,
        dev::kWriteAbonentNumber.name, dev::kReadPowerBattery.name,
        dev::kWritePowerBattery.name, dev::kReadTarifValue.name,
        dev::kReadTarifValueOfDay.name, dev::kReadMPower.name, dev::kReadMaxPowerValue.name,
        dev::kGetPeriodEnergySaved.name, dev::kOnOffNagr.name, dev::kClearPlomb.name,
        dev::kReadWriteLimTarif.name, dev::kReadLimSumEn.name, dev::kWriteLimSumEn.name,
        dev::kConsumptionControl.name, dev::kReadChannelData.name, dev::kReadRamMeter.name,
        dev::kWriteRamMeter.name, dev::kReadEpRomMeter.name, dev::kWriteEpRomMeter.name,
        dev::kSaveTarifProgram.name, dev::kLoadTarifProgram.name, dev::kSaveSpecialDates.name,
        dev::kLoadSpecialDates.name, dev::kReLoadTarifProgram.name, dev::kGetCommand.name,
        dev::kSetCommand.name, dev::kLoadJournal.name, dev::kDamagedJournalEntries.name,
    };
    return names;
}

// Exports of the MeterNr kind only. A name listed both here and in the JXbu_6 table must be one of
// the pairs whose shapes differ, as checked further down.
const Names& nrDeviceNames() {
    namespace n = dev::nr;
    static const Names names = {
        n::kSetUserType.name, n::kGetMeterDescription.name, n::kSetAddress.name,
        n::kWriteCommand.name, n::kBCWriteCurrentTarif.name, n::kBCCorrectionTime.name,
        n::kTestPlomb.name, n::kFixData.name, n::kTimeCorrection.name,
        n::kReadConfiguration.name, n::kWriteConfiguration.name,
        n::kReadFlagFactoryNumber.name, n::kPswBlockOn.name, n::kWriteUARTConfig.name,
        n::kWriteAddresMetter.name, n::kReadAvrgPower.name, n::kReadPoluchasEnergy.name,
        n::kGetPeriodEnergy.name, n::kReadIntervalEnSaved.name, n::kMaxPower.name,
        n::kGetPoluchas.name, n::kReadLimEn.name, n::kWriteLimEn.name, n::kReadLimPwr.name,
        n::kWriteLimPwr.name, n::kLimitLoadAllowOff.name, n::kReadReleCfg.name,
        n::kWriteReleCfg.name, n::kReadReleState.name, n::kReadLoadConf.name,
        n::kWriteLoadConf.name, n::kReadFixedData.name,
    };
    return names;
}

// Exports of the JXbu_6 kind only. Seventeen of them share their export string with the NR table,
// each declared separately in dev::jx6.
const Names& jx6DeviceNames() {
    namespace j = dev::jx6;
    static const Names names = {
        j::kSetUserType.name, j::kGetMeterDescription.name, j::kSetTimeOut.name,
        j::kConnectTest.name, j::kBCWriteCurrentTarif.name, j::kBCCorrectionTime.name,
        j::kTimeCorrection.name, j::kReadConfiguration.name, j::kWriteConfiguration.name,
        j::kReadAddresMetter.name, j::kWriteAddresMetter.name, j::kWriteNumberLen.name,
        j::kReadAvrgPower.name, j::kReadPoluchasEnergy.name, j::kGetPeriodEnergy.name,
        j::kMaxPower.name, j::kGetPoluchas.name, j::kDublicate.name, j::kClearDublicate.name,
        j::kReadLimEn.name, j::kWriteLimEn.name, j::kReadLimPwr.name, j::kWriteLimPwr.name,
        j::kCallTarfSum.name, j::kShowJournal.name, j::kReadJournal.name,
    };
    return names;
}

// Exports of a visualization plug-in, checked as a library set of their own.
const Names& visualNames() {
    namespace v = visual_api;
    static const Names names = {
        v::kGetDllType.name, v::kSetLanguage.name, v::kGetDllDescription.name,
        v::kSetNameDeviceDll.name, v::kConnectVisualDll.name, v::kWindowResize.name,
        v::kLoadVisualMenu.name, v::kOpenMenuPage.name, v::kDisconnectVisualDll.name,
        v::kGetHelpFile.name, v::kFillOtchetMeter.name,
    };
    return names;
}

// The two exports LibraryUserGate resolves from the user library.
const Names& usersNames() {
    static const Names names = {users_api::kAccessDialogBox.name, users_api::kShowSetting.name};
    return names;
}

// The three calls on a named journal: create, write, read.
const Names& auditNames() {
    static const Names names = {audit_api::kCreateJournal.name, audit_api::kWriteEvent.name,
                                audit_api::kReadEvent.name};
    return names;
}

// The report library's single export.
const Names& reportNames() {
    static const Names names = {report_api::kSetReport.name};
    return names;
}

// Exports of the NR protocol library. protocol_library.h declares these plus the NR530 forms
// counted through nr530OwnForms.
const Names& protocolNames() {
    namespace p = protocol_api;
    static const Names names = {
        p::kGetDlgType.name, p::kGetDllDescription.name, p::kSetLanguage.name,
        p::kSetUserType.name, p::kSetCommunications.name, p::kSetSetting.name,
        p::kGetSetting.name, p::kGetErrorDescription.name, p::kShowSetting.name,
        p::kSendPackage.name, p::kGetPackage.name,
    };
    return names;
}

// Mixes NR530 forms (q::) with shared forms (p::). Within this one set, the uniqueness test
// catches a q:: string that repeats a p:: one.
const Names& nr530ProtocolNames() {
    namespace p = protocol_api;
    namespace q = nr530_protocol_api;
    static const Names names = {
        q::kGetDllType.name, q::kGetDllDescription.name, p::kSetLanguage.name,
        q::kSetUserType.name, p::kSetCommunications.name, q::kSetSetting.name,
        p::kGetSetting.name, q::kShowSetting.name, q::kSendPackage.name,
        q::kGetPackage.name, q::kGetDescriptionDevice_Protocol.name,
    };
    return names;
}

// The NR530 forms declared in protocol_library.h (the shared forms are
// counted with the NR protocol library).
const Names& nr530OwnForms() {
    namespace q = nr530_protocol_api;
    // Exactly the q:: entries of nr530ProtocolNames, so each NR530 declaration is counted once
    // when the header is compared.
    static const Names names = {
        q::kGetDllType.name, q::kGetDllDescription.name, q::kSetUserType.name,
        q::kSetSetting.name, q::kShowSetting.name, q::kSendPackage.name, q::kGetPackage.name,
        q::kGetDescriptionDevice_Protocol.name,
    };
    return names;
}

// The JX4 device library's own form of a JXbu_6 name.
const Names& jx4DeviceNames() {
    // No library set lists it, so it is counted only in TablesCoverEveryDeclaredExport.
    static const Names names = {device_api::jx4::kWriteAddresMetter.name};
    return names;
}

// The six exports of the channel plug-in, resolved by the host and by the protocol libraries.
const Names& channelNames() {
    namespace c = channel_api;
    static const Names names = {
        c::kSetSetting.name, c::kActivate.name, c::kDeActivate.name,
        c::kGetErrorDescription.name, c::kSendString.name, c::kGetString.name,
    };
    return names;
}

// Copies a and then appends b. Duplicates are kept, so the uniqueness test still sees a name that
// both tables list.
Names joined(const Names& a, const Names& b) {
    Names all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// One library's table, with the label that test failures print.
struct ExportSet {
    const char* label;
    Names names;
};

// Every set of names one library can export together: a library exports the
// shared device names plus its own, so a name may not be in both.
std::vector<ExportSet> librarySets() {
    // Each set is checked on its own. A name may repeat across sets, as _SetLanguage does in both
    // protocol sets, but not within one.
    return {
        {"MeterNr", joined(sharedDeviceNames(), nrDeviceNames())},
        {"JXbu_6", joined(sharedDeviceNames(), jx6DeviceNames())},
        {"visualization plug-in", visualNames()},
        {"users", usersNames()},
        {"audit journal", auditNames()},
        {"report", reportNames()},
        {"protocol library", protocolNames()},
        {"NR530 protocol library", nr530ProtocolNames()},
        {"channel plug-in", channelNames()},
    };
}

// regex_match needs the whole name to match, so "Ping" (no underscore) or "_Get Data" (a space)
// fails.
TEST(ExportTables, NamesBeginWithUnderscoreAndAreIdentifiers) {
    const std::regex identifier("_[A-Za-z][A-Za-z0-9_]*");
    for (const auto& set : librarySets()) {
        for (const auto& name : set.names) {
            EXPECT_TRUE(std::regex_match(name, identifier)) << set.label << ": " << name;
        }
    }
}

// set::insert returns false for a name already seen, and the failure message names it together
// with its set.
TEST(ExportTables, NamesAreUniqueWithinEachLibrary) {
    for (const auto& set : librarySets()) {
        std::set<std::string> seen;
        for (const auto& name : set.names) {
            EXPECT_TRUE(seen.insert(name).second) << set.label << " declares " << name << " twice";
        }
    }
}

// Reads every `ExportName<...> kName{"_Name"}` of a header, so that an export
// added to a header but missing from the tables above fails here.
Names declaredIn(const std::string& header) {
    // VARKELL_INTERFACES_DIR comes from the build. A header that cannot be opened fails here and
    // then gives no names, so the bag comparison fails too.
    std::ifstream in(std::string(VARKELL_INTERFACES_DIR) + "/" + header);
    EXPECT_TRUE(in.good()) << header;
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    // Captures the quoted string of each declaration. For inline constexpr ExportName<SetSetting>
    // kSetSetting{"_SetSetting"} it yields _SetSetting. The pattern needs whitespace between the
    // type and the k-name and none inside the braces.
    const std::regex declaration(R"re(ExportName<\w+>\s+k\w+\{"(_\w+)"\})re");
    Names names;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), declaration);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

// A multiset compares names with their counts but ignores order, so a name declared twice but
// listed once still differs.
std::multiset<std::string> asBag(const Names& names) { return {names.begin(), names.end()}; }

// Every export declared in a header must appear in the tables exactly as often as it is declared.
// Otherwise a table misses an export or lists one twice.
TEST(ExportTables, TablesCoverEveryDeclaredExport) {
    // device_library.h holds the shared, NR, JX6 and JX4 names together. The same string declared
    // in two namespaces, as with the split names, counts twice on both sides.
    const std::map<std::string, Names> byHeader = {
        {"device_library.h",
         joined(joined(joined(sharedDeviceNames(), nrDeviceNames()), jx6DeviceNames()), jx4DeviceNames())},
        {"visual_plugin.h", visualNames()},
        {"users.h", usersNames()},
        {"audit_journal.h", auditNames()},
        {"report.h", reportNames()},
        {"protocol_library.h", joined(protocolNames(), nr530OwnForms())},
        {"channel_plugin.h", channelNames()},
    };
    for (const auto& [header, names] : byHeader) {
        EXPECT_EQ(asBag(declaredIn(header)), asBag(names)) << header;
    }
}

// A name both device libraries export is declared once unless its shapes
// really differ; the pairs below are the ones that differ.
template <typename A, typename B>
constexpr bool differ = !std::is_same_v<A, B>;
// Each pair must be two distinct function types. If a pair became identical, compilation stops
// here, showing that one shared declaration would serve.
static_assert(differ<dev::nr::SetUserType, dev::jx6::SetUserType>);
static_assert(differ<dev::nr::GetMeterDescription, dev::jx6::GetMeterDescription>);
static_assert(differ<dev::nr::BCWriteCurrentTarif, dev::jx6::BCWriteCurrentTarif>);
static_assert(differ<dev::nr::BCCorrectionTime, dev::jx6::BCCorrectionTime>);
static_assert(differ<dev::nr::TimeCorrection, dev::jx6::TimeCorrection>);
static_assert(differ<dev::nr::ReadConfiguration, dev::jx6::ReadConfiguration>);
static_assert(differ<dev::nr::WriteConfiguration, dev::jx6::WriteConfiguration>);
static_assert(differ<dev::nr::WriteAddresMetter, dev::jx6::WriteAddresMetter>);
static_assert(differ<dev::nr::ReadAvrgPower, dev::jx6::ReadAvrgPower>);
static_assert(differ<dev::nr::ReadPoluchasEnergy, dev::jx6::ReadPoluchasEnergy>);
static_assert(differ<dev::nr::GetPeriodEnergy, dev::jx6::GetPeriodEnergy>);
static_assert(differ<dev::nr::MaxPower, dev::jx6::MaxPower>);
static_assert(differ<dev::nr::GetPoluchas, dev::jx6::GetPoluchas>);
static_assert(differ<dev::nr::ReadLimEn, dev::jx6::ReadLimEn>);
static_assert(differ<dev::nr::WriteLimEn, dev::jx6::WriteLimEn>);
static_assert(differ<dev::nr::ReadLimPwr, dev::jx6::ReadLimPwr>);
static_assert(differ<dev::nr::WriteLimPwr, dev::jx6::WriteLimPwr>);

// The strings that the NR and JX6 tables share are collected by intersection. They must be exactly
// the seventeen asserted above, so a newly shared name needs both an assertion and an entry in
// expected.
TEST(ExportTables, SplitNamesAreExactlyTheOnesBothLibrariesShapeDifferently) {
    const std::set<std::string> nr(nrDeviceNames().begin(), nrDeviceNames().end());
    std::set<std::string> both;
    for (const auto& name : jx6DeviceNames()) {
        if (nr.count(name)) both.insert(name);
    }
    // These are export strings, not constant names: GetMeterDescription exports as
    // _Get_MeterDescription and MaxPower as _Max_power.
    const std::set<std::string> expected = {
        "_SetUserType",       "_Get_MeterDescription", "_BCWriteCurrentTarif",
        "_BCCorrectionTime",  "_TimeCorrection",       "_ReadConfiguration",
        "_WriteConfiguration", "_WriteAddresMetter",   "_ReadAvrgPower",
        "_ReadPoluchasEnergy", "_GetPeriodEnergy",     "_Max_power",
        "_GetPoluchas",       "_ReadLimEn",            "_WriteLimEn",
        "_ReadLimPwr",        "_WriteLimPwr",
    };
    EXPECT_EQ(both, expected);
}

// --- Connection -------------------------------------------------------------

intptr_t gSeenCells[9];
// recordConnect writes its nine cells and the check pointer into these globals so the test can
// read what reached the library.
ConnectCheck* gSeenCheck;

// Receives the connection exactly as a device library would, and answers kResultOk after
// recording.
int32_t recordConnect(intptr_t c0, intptr_t c1, intptr_t c2, intptr_t c3, intptr_t c4,
                      intptr_t c5, intptr_t c6, intptr_t c7, intptr_t c8, ConnectCheck* check) {
    const intptr_t cells[9] = {c0, c1, c2, c3, c4, c5, c6, c7, c8};
    std::memcpy(gSeenCells, cells, sizeof cells);
    gSeenCheck = check;
    return kResultOk;
}
// Compilation fails if this recorder's signature drifts from the library's connect type.
static_assert(std::is_same_v<decltype(recordConnect), dev::ConnectToDevice>);

// Each field gets a distinct value, so a swapped or shifted cell shows which index went wrong.
// Text fields travel as the integer addresses that textCell makes.
TEST(Connection, ParamsReachTheLibraryInCellOrder) {
    static const char password[] = "111111";
    static const char extra[] = "x";
    DeviceConnectParams params;
    params.Cell0 = 100;
    params.SourceAddress = 101;
    params.AddressHigh = 0x12;
    params.MeterAddress = 0x1234;
    params.Cell4 = 104;
    params.UserLevel = 3;
    params.ExtraText = textCell(extra);
    params.PasswordText = textCell(password);
    params.Cell8 = 108;
    ConnectCheck check{};

    // connectToDevice spreads the record into nine integer arguments plus the check. Its result
    // must be the one recordConnect returned.
    EXPECT_EQ(dev::connectToDevice(recordConnect, params, &check), kResultOk);

    // Cell 2 carries the high byte 0x12 and cell 3 the whole 0x1234, in the order AddressHigh then
    // MeterAddress.
    const intptr_t expected[9] = {100, 101, 0x12, 0x1234, 104, 3, textCell(extra),
                                  textCell(password), 108};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(gSeenCells[i], expected[i]) << "cell " << i;
    // cellText turns cell 7 back into the password's characters, so the address survives the round
    // trip through intptr_t.
    EXPECT_STREQ(cellText(gSeenCells[7]), "111111");
    EXPECT_EQ(gSeenCheck, &check);
}

// These sizes hold only with eight-byte pointers. DeviceConnectParams is nine cells (9 × 8 = 72
// bytes), and ProtocolFile at offset 32 is the last slot of the 40-byte DllDescription.
TEST(Connection, PointerRecordsUseEightByteCells) {
    EXPECT_EQ(sizeof(DllDescription), 40u);
    EXPECT_EQ(offsetof(DllDescription, ProtocolFile), 32u);
    EXPECT_EQ(sizeof(ConnectCheck), 16u);
    EXPECT_EQ(offsetof(ConnectCheck, Result), 9u);
    EXPECT_EQ(sizeof(DeviceConnectParams), 72u);
    EXPECT_EQ(sizeof(UserAccess), 40u);
    EXPECT_EQ(offsetof(UserAccess, Reserved), 24u);
    EXPECT_EQ(sizeof(VisualConnectBlock), 48u);
    EXPECT_EQ(offsetof(VisualConnectBlock, MenuChangedFlag), 40u);
    EXPECT_EQ(sizeof(JournalItem), 48u);
    EXPECT_EQ(sizeof(PageImageList), 16u);
}

// --- Fixed records ----------------------------------------------------------

template <typename Record>
std::vector<uint8_t> bytesOf(const Record& record) {
    // Copies the record's object representation, so field order and offsets can be read byte by
    // byte.
    std::vector<uint8_t> bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

// Each size sits beside the record's name, so a failure says which record changed. VisualMenuTable
// alone is 2,367,488 bytes.
TEST(FixedRecords, SizesHold) {
    struct Case {
        const char* name;
        std::size_t size;
        std::size_t expected;
    };
    const Case cases[] = {
        {"MeterIdentity", sizeof(MeterIdentity), 28},
        {"MeterDescriptionNr", sizeof(MeterDescriptionNr), 584},
        {"MeterDescriptionJx", sizeof(MeterDescriptionJx), 32},
        {"FullMeterConfig", sizeof(FullMeterConfig), 20},
        {"MeterConfig", sizeof(MeterConfig), 6},
        {"TarifPoint", sizeof(TarifPoint), 16},
        {"DaySchedule", sizeof(DaySchedule), 256},
        {"SpecialDateEntry", sizeof(SpecialDateEntry), 16},
        {"PeriodEnergy", sizeof(PeriodEnergy), 32},
        {"SavedIntervalRecord", sizeof(SavedIntervalRecord), 72},
        {"JournalEntry", sizeof(JournalEntry), 264},
        {"JournalEvent", sizeof(JournalEvent), 264},
        {"ClockCorrectionEntry", sizeof(ClockCorrectionEntry), 24},
        {"LimitReading", sizeof(LimitReading), 16},
        {"MaxPowerReading", sizeof(MaxPowerReading), 16},
        {"ClockCheck", sizeof(ClockCheck), 20},
        {"ChannelRequest", sizeof(ChannelRequest), 32},
        {"VisualMenuTable", sizeof(VisualMenuTable), 2'367'488},
    };
    // The 264 for JournalEvent repeats the static_assert in audit_journal.h at test time.
    for (const auto& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
}

// The NR description is copied as one block between libraries and plug-ins:
// fields written by name must land at the byte offsets the other side reads.
TEST(FixedRecords, NrDescriptionFieldsLandAtTheirBytes) {
    // Distinct values go into each field and are then read back at raw offsets: Config at 0,
    // Identity at 24, MeterClock at 56, KD at 64, FactoryNumber at 323, MeterAddress at 580.
    MeterDescriptionNr description{};
    description.Config.TariffCount = 4;
    description.Config.CoreType2Mark = 1;
    description.Config.ExtraSignalRelayConfig = 3;
    description.Identity.CoreType = 2;
    description.Identity.FirmwareDate = 1.5;
    // The expected bytes below, 0x01 then 0x40, make the stored word 0x4001.
    description.Identity.OptionWord = kOptionUart | 0x0001;
    description.Identity.CodeByte27 = 0x27;
    description.MeterClock = 2.25;
    description.KD = 7;
    std::strcpy(description.FactoryNumber, "12345678");
    description.MeterAddress = 0x1234;

    const auto bytes = bytesOf(description);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[19], 3);
    EXPECT_EQ(bytes[24], 2);
    double firmwareDate = 0;
    // memcpy reads the double without relying on alignment at offset 32.
    std::memcpy(&firmwareDate, &bytes[24 + 8], 8);
    EXPECT_EQ(firmwareDate, 1.5);
    EXPECT_EQ(bytes[24 + 24], 0x01);  // option word, little-endian
    EXPECT_EQ(bytes[24 + 25], 0x40);
    EXPECT_EQ(bytes[24 + 27], 0x27);
    double clock = 0;
    std::memcpy(&clock, &bytes[56], 8);
    EXPECT_EQ(clock, 2.25);
    EXPECT_EQ(bytes[64], 7);
    // The string at 323 reads up to its NUL, so only the eight digits count.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[323])), "12345678");
    // 0x1234 is stored little-endian: 0x34 at 580, 0x12 at 581.
    EXPECT_EQ(bytes[580], 0x34);
    EXPECT_EQ(bytes[581], 0x12);
}

TEST(FixedRecords, JxDescriptionFieldsLandAtTheirBytes) {
    MeterDescriptionJx description{};
    description.ModelCode = 32;
    // 5 * 256 + 1 = 1281, stored little-endian: low byte 1 at offset 4, high byte 5 at offset 5.
    description.KdAndAddress = 5 * 256 + 1;
    description.Config.WeekendTariffing = 1;
    description.IntervalCode = 1;
    description.VersionCode = 2;
    description.LastClock = 3.5;

    const auto bytes = bytesOf(description);
    EXPECT_EQ(bytes[0], 32);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 5);
    // Config begins at offset 8, so WeekendTariffing is its sixth byte, at 13.
    EXPECT_EQ(bytes[8 + 5], 1);
    EXPECT_EQ(bytes[14], 1);
    EXPECT_EQ(bytes[18], 2);
    double clock = 0;
    std::memcpy(&clock, &bytes[24], 8);
    EXPECT_EQ(clock, 3.5);
}

TEST(FixedRecords, MenuTableCellsLandAtTheirBytes) {
    // At over two megabytes the table is made on the heap rather than the stack, and zeroed whole
    // before one cell is written.
    auto table = std::make_unique<VisualMenuTable>();
    std::memset(table.get(), 0, sizeof(VisualMenuTable));
    // Item 2 of group 1 is chosen so that the offsets depend on both the group size and the item
    // size.
    VisualMenuItem& item = table->Groups[1].Items[2];
    item.Caption.Length = 3;
    std::memcpy(item.Caption.Text, "abc", 3);
    item.ImageIndex = 0x01020304;

    const auto* raw = reinterpret_cast<const uint8_t*>(table.get());
    // That item begins at 9352 with its caption's length byte, and the text follows at 9353.
    EXPECT_EQ(raw[9352], 3);
    EXPECT_EQ(raw[9353], 'a');
    // ImageIndex occupies 9384 to 9387: 0x01020304 puts 0x04 first and 0x01 last.
    EXPECT_EQ(raw[9384], 0x04);  // image index, little-endian
    EXPECT_EQ(raw[9387], 0x01);
}

}  // namespace
}  // namespace varkell
