// The exported functions of Device/JXbu_6.so: a thin layer that owns the one
// device instance of the process, translates records and texts, and forwards
// to the core. No exception leaves this file.

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device-jx6/device.h"
#include "device-jx6/numbers.h"
#include "protocol-nr/client/protocol_library_link.h"
#include "device-jx6/result_codes.h"
#include "device-jx6/texts.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/monotonic_clock.h"
#include "platform/user_dialogs.h"

namespace {

using namespace varkell;
namespace api = varkell::device_api;

// The longest text the library takes from a caller's pointer.
constexpr std::size_t kMaxCallerText = 255;

// Any address inside this library: the journal cache is found from the
// library's own file, never from the working directory.
void libraryAnchor() {}

// A journal cache the library may not use is told to the user, who can mend it.
void tellCacheProblem(const std::string& problem) {
    // The dialog takes CP1251 texts, so the UTF-8 problem text is converted before the warning box
    // is shown.
    platform::showMessage(platform::cp1251Literal("Внимание!"), platform::utf8ToCp1251Lossy(problem),
                          VarkellIconWarning);
}

// Members are built in declaration order, so the clock, wall clock and link exist before device
// receives references to them. The constructor body runs once the device is built and gives it the
// folder of this library's file and the cache notice.
struct Library {
    Library() {
        device.setProgramFolder(
            platform::programFolderOfLibrary(reinterpret_cast<const void*>(&libraryAnchor)));
        device.setNotice(tellCacheProblem);
    }
    platform::MonotonicClock monotonic;
    jx6::SystemWallClock wallClock;
    nr::ProtocolLibraryLink link;
    jx6::Device device{link, monotonic, wallClock};
};

Library& library() {
    // The instance is built by the first export that reaches library() or device(), and the
    // language runs that construction once even if threads race. Exports that only answer from
    // tables, such as _GetDllType, _SetLanguage and _GetErrorDescription, never build it.
    static Library instance;
    return instance;
}

// Every device operation below shares this one instance, and with it the DeviceState kept between
// calls.
jx6::Device& device() { return library().device; }

// Runs an export's body; a failure inside (out of memory) becomes `failure`.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept {
    // catch(...) takes every exception, so the noexcept wrapper never ends the host process. Each
    // export chooses the failure value it answers with.
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// A caller's NUL-terminated text, read no further than `limit` bytes.
std::optional<std::string_view> callerText(const char* text, std::size_t limit = kMaxCallerText) {
    // A null pointer means no text; the exports turn that into kInputError or, for connection
    // texts, an absent value. strnlen stops at limit, so an unterminated buffer is read at most
    // limit bytes and a longer text arrives cut to limit characters.
    if (text == nullptr) return std::nullopt;
    return std::string_view(text, strnlen(text, limit));
}

void copyNumberText(char* buffer, const std::string& text) {
    // The number is fitted into the caller's field of kNumberTextSize bytes.
    platform::copyToField(buffer, kNumberTextSize, text);
}

}  // namespace

// --- Identity and binding ---------------------------------------------------

VARKELL_EXPORT uint8_t _GetDllType() { return static_cast<uint8_t>(PluginKind::Device); }
VARKELL_CHECK_EXPORT(api::kGetDllType, _GetDllType);

// A null record is ignored. Both flags are set to 1 beside the caption and group.
VARKELL_EXPORT void _GetDllDescription(DllDescription* description) {
    if (description == nullptr) return;
    description->Caption = jx6::descriptionCaption();
    description->CaptionFlag = 1;
    description->Group = jx6::descriptionGroup();
    description->GroupFlag = 1;
    description->ProtocolFile = jx6::protocolFileName();
}
VARKELL_CHECK_EXPORT(api::kGetDllDescription, _GetDllDescription);

VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) {
    // Only codes 1049 and 2057 are accepted, with answer 1. Nothing in the device changes either
    // way.
    return (language == 1049 || language == 2057) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(api::kSetLanguage, _SetLanguage);

VARKELL_EXPORT uint8_t _SetUserType(int32_t, int32_t, int32_t) {
    // The three arguments are ignored. Access goes to the top level, 3 in DeviceState, with no
    // password or meter exchange, and the answer is always 1.
    device().grantFullAccess();
    return 1;
}
VARKELL_CHECK_EXPORT(api::jx6::kSetUserType, _SetUserType);

VARKELL_EXPORT uint8_t _SetProtocol(const char* protocolPath) {
    // load's result becomes 1 or 0, and an exception while loading also answers 0.
    return guarded<uint8_t>(0, [&] { return library().link.load(protocolPath) ? 1 : 0; });
}
VARKELL_CHECK_EXPORT(api::kSetProtocol, _SetProtocol);

VARKELL_EXPORT uint8_t _SetCommunications(const char* channelPath) {
    // Unlike most exports, this one is not wrapped in guarded.
    return library().link.bindChannel(channelPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(api::kSetCommunications, _SetCommunications);

VARKELL_EXPORT int32_t _ConnectToDevice(intptr_t cell0, intptr_t cell1, intptr_t cell2,
                                        intptr_t cell3, intptr_t, intptr_t cell5, intptr_t cell6,
                                        intptr_t cell7, intptr_t cell8, ConnectCheck* check) {
    // Any exception answers kNoAnswer. Cell 4 is ignored, and cells 0, 2 and 8 are passed on as
    // they are.
    return guarded<int32_t>(jx6::result::kNoAnswer, [&] {
        jx6::ConnectArguments arguments;
        arguments.cell0 = cell0;
        arguments.secondAddressCell = cell1;
        arguments.cell2 = cell2;
        arguments.networkAddressCell = cell3;
        arguments.userLevelCell = cell5;
        // The texts of cells 6 and 7 go through callerText, so a null pointer arrives as an absent
        // value and each text is cut at 255 bytes.
        arguments.extraText = callerText(cellText(cell6));
        arguments.passwordText = callerText(cellText(cell7));
        arguments.cell8 = cell8;
        if (check != nullptr) {
            arguments.checkFlag = check->CheckFlag;
            // A null expected factory number is taken as empty.
            arguments.expectedFactoryNumber = callerText(check->FactoryNumber).value_or("");
        }
        const auto outcome = device().connect(arguments);
        // check->Result is written only when connect produced a check result; otherwise the
        // caller's value stays.
        if (check != nullptr && outcome.checkResult) check->Result = *outcome.checkResult;
        return outcome.result;
    });
}
VARKELL_CHECK_EXPORT(api::kConnectToDevice, _ConnectToDevice);

// Nothing is sent and no state changes, so the connected flag in DeviceState stays set.
VARKELL_EXPORT int32_t _DisconnectFromDevice() { return kResultOk; }
VARKELL_CHECK_EXPORT(api::kDisconnectFromDevice, _DisconnectFromDevice);

VARKELL_EXPORT int32_t _GetVisualDllName(char* buffer) {
    // A null buffer is skipped, and the answer is kResultOk either way.
    if (buffer != nullptr) platform::copyToField(buffer, kLibraryNameSize, jx6::visualFileName());
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetVisualDllName, _GetVisualDllName);

VARKELL_EXPORT uint8_t _Get_MeterDescription(MeterDescriptionJx* description) {
    // A null record or a failed description read answers 0 and leaves the record untouched. The
    // record is filled only on success.
    return guarded<uint8_t>(0, [&]() -> uint8_t {
        if (description == nullptr) return 0;
        const auto head = device().description();
        if (!head) return 0;
        description->ModelCode = head->modelCode;
        description->VariantCode = head->variantCode;
        description->KdAndAddress = head->kdAndAddress;
        description->Config = {head->config.tariffCode, head->config.summerWinterSwitch,
                               head->config.externalTariffing, head->config.profile,
                               head->config.decimalCode, head->config.weekendTariffing};
        description->IntervalCode = head->intervalCode;
        description->VersionCode = head->versionCode;
        description->LastClock = head->lastClockValue;
        return kResultOk;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kGetMeterDescription, _Get_MeterDescription);

VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) { return jx6::errorText(code); }
VARKELL_CHECK_EXPORT(api::kGetErrorDescription, _GetErrorDescription);

// --- Link -------------------------------------------------------------------

VARKELL_EXPORT uint8_t _Set_TimeOUt(uint16_t timeoutMs, uint16_t attempts) {
    // The setting function is looked up in the protocol library on every call. When none is loaded
    // or it lacks the function, the answer is 0. The third field is sent empty, and the call is
    // not wrapped in guarded.
    auto* setSetting = library().link.library().resolve(protocol_api::kSetSetting);
    if (setSetting == nullptr) return 0;
    return setSetting(ProtocolSettings{timeoutMs, attempts, ""});
}
VARKELL_CHECK_EXPORT(api::jx6::kSetTimeOut, _Set_TimeOUt);

VARKELL_EXPORT uint8_t _ConnectTest() {
    // An exception answers 0.
    return guarded<uint8_t>(0, [] { return device().connectTest(); });
}
VARKELL_CHECK_EXPORT(api::jx6::kConnectTest, _ConnectTest);

VARKELL_EXPORT uint8_t _BCTimeSync() {
    return guarded<uint8_t>(kResultOk, [] { return device().broadcastTimeSync(); });
}
VARKELL_CHECK_EXPORT(api::kBCTimeSync, _BCTimeSync);

VARKELL_EXPORT uint8_t _Pac_Sen() {
    // showCurrentDate's answer is passed on, and an exception answers 0.
    return guarded<uint8_t>(0, [] { return device().showCurrentDate(); });
}
VARKELL_CHECK_EXPORT(api::kPacSen, _Pac_Sen);

// --- Clock ------------------------------------------------------------------

VARKELL_EXPORT uint8_t _ReadDateTime(uint8_t kind, DateTime* value) {
    // On failure or with a null pointer the caller's value is not written, and an exception
    // answers kReadFailed. The read exports below follow the same pattern.
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        DateTime read = 0;
        const uint8_t result = device().readDateTime(kind, read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadDateTime, _ReadDateTime);

VARKELL_EXPORT uint8_t _WriteDateTime(uint8_t kind, DateTime value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeDateTime(kind, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteDateTime, _WriteDateTime);

VARKELL_EXPORT int32_t _TimeCorrection(ClockCheck* check) {
    return guarded<int32_t>(jx6::result::kNoAnswer, [&] {
        jx6::ClockCheckValues values;
        const int32_t result = device().timeCorrection(values);
        // Without the meter's clock the caller's values stay as they were.
        if (check != nullptr && values.clockRead) {
            check->Year = values.year;
            check->Month = values.month;
            check->Day = values.day;
            check->Hour = values.hour;
            check->Minute = values.minute;
            check->Second = values.second;
            check->Zero = 0;
            check->DifferenceSeconds = values.differenceSeconds;
        }
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kTimeCorrection, _TimeCorrection);

VARKELL_EXPORT uint8_t _ReadClockCorrection(uint8_t* code) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readClockCorrection(read);
        if (result == kResultOk && code != nullptr) *code = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadClockCorrection, _ReadClockCorrection);

VARKELL_EXPORT uint8_t _WriteClockCorrection(uint8_t code) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeClockCorrection(code); });
}
VARKELL_CHECK_EXPORT(api::kWriteClockCorrection, _WriteClockCorrection);

VARKELL_EXPORT uint8_t _TimeCorrectionModeOnOff(uint8_t on) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().setTimeCorrectionMode(on); });
}
VARKELL_CHECK_EXPORT(api::kTimeCorrectionModeOnOff, _TimeCorrectionModeOnOff);

VARKELL_EXPORT uint8_t _GetTableCorrection(ClockCorrectionEntry* rows) {
    // A null array answers kResultOk with nothing done. No meter exchange happens: the rows come
    // from the library's table, and the caller's array must hold kClockCorrectionRows rows.
    if (rows == nullptr) return kResultOk;
    const auto table = jx6::correctionTable();
    for (std::size_t i = 0; i < kClockCorrectionRows; ++i) {
        // Each row is zeroed first, so fields the table does not carry come out as 0.
        rows[i] = ClockCorrectionEntry{};
        rows[i].Frequency = table[i].frequency;
        rows[i].Correction = table[i].correction;
        rows[i].Code = table[i].code;
    }
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetTableCorrection, _GetTableCorrection);

// --- Configuration, address, numbers, coefficients, passwords --------------

VARKELL_EXPORT uint8_t _ReadConfiguration(MeterConfig* config) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        jx6::MeterConfig read;
        const uint8_t result = device().readConfiguration(read);
        // The six fields are copied in order; on the write side, the record field ProfileFlag maps
        // to profile.
        if (result == kResultOk && config != nullptr)
            *config = {read.tariffCode, read.summerWinterSwitch, read.externalTariffing,
                       read.profile, read.decimalCode, read.weekendTariffing};
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kReadConfiguration, _ReadConfiguration);

VARKELL_EXPORT uint8_t _WriteConfiguration(MeterConfig* config) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        // A null configuration is an input error, and nothing is sent.
        if (config == nullptr) return jx6::result::kInputError;
        const jx6::MeterConfig wanted{config->TariffCode, config->SummerWinterSwitch,
                                      config->ExternalTariffing, config->ProfileFlag,
                                      config->DecimalCode, config->WeekendTariffing};
        return device().writeConfiguration(wanted);
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kWriteConfiguration, _WriteConfiguration);

VARKELL_EXPORT uint8_t _ReadAddresMetter(uint8_t* address) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readNetworkAddress(read);
        if (result == kResultOk && address != nullptr) *address = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kReadAddresMetter, _ReadAddresMetter);

VARKELL_EXPORT uint8_t _WriteAddresMetter(uint8_t address) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeNetworkAddress(address); });
}
VARKELL_CHECK_EXPORT(api::jx6::kWriteAddresMetter, _WriteAddresMetter);

VARKELL_EXPORT uint8_t _ReadFactoryNumber(char* text) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        std::string read;
        const uint8_t result = device().readFactoryNumber(read);
        // On success the number is cut to fit the caller's field.
        if (result == kResultOk && text != nullptr) copyNumberText(text, read);
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadFactoryNumber, _ReadFactoryNumber);

VARKELL_EXPORT uint8_t _WriteFactoryNumber(const char* text) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        // One character past the longest number is enough to refuse it.
        const auto number = callerText(text, jx6::kFactoryNumberLength + 1);
        // A null pointer is refused as an input error before the device is reached.
        if (!number) return jx6::result::kInputError;
        return device().writeFactoryNumber(*number);
    });
}
VARKELL_CHECK_EXPORT(api::kWriteFactoryNumber, _WriteFactoryNumber);

VARKELL_EXPORT uint8_t _ReadAbonentNumber(char* text) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        std::string read;
        const uint8_t result = device().readSubscriberNumber(read);
        if (result == kResultOk && text != nullptr) copyNumberText(text, read);
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadAbonentNumber, _ReadAbonentNumber);

VARKELL_EXPORT uint8_t _WriteAbonentNumber(const char* text) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        // Unlike the factory number, the subscriber number is cut at 255 bytes here, so a longer
        // text reaches the device shortened rather than refused.
        const auto number = callerText(text, kMaxCallerText);
        if (!number) return jx6::result::kInputError;
        return device().writeSubscriberNumber(*number);
    });
}
VARKELL_CHECK_EXPORT(api::kWriteAbonentNumber, _WriteAbonentNumber);

VARKELL_EXPORT uint8_t _ReadKD(uint8_t* value) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readKd(read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadKD, _ReadKD);

VARKELL_EXPORT uint8_t _WriteKD(uint8_t value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeKd(value); });
}
VARKELL_CHECK_EXPORT(api::kWriteKD, _WriteKD);

VARKELL_EXPORT uint8_t _ReadKT(uint8_t* value) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readKt(read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadKT, _ReadKT);

VARKELL_EXPORT uint8_t _WriteKT(uint8_t value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeKt(value); });
}
VARKELL_CHECK_EXPORT(api::kWriteKT, _WriteKT);

VARKELL_EXPORT uint8_t _WritePasswordEnergyMetter(uint8_t number, int32_t value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed,
                            [&] { return device().writePassword(number, static_cast<uint32_t>(value)); });
}
VARKELL_CHECK_EXPORT(api::kWritePasswordEnergyMetter, _WritePasswordEnergyMetter);

// --- Battery, protection, load ----------------------------------------------

VARKELL_EXPORT uint8_t _ReadPowerBattery(uint8_t* value) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readBatteryResource(read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadPowerBattery, _ReadPowerBattery);

VARKELL_EXPORT uint8_t _WritePowerBattery(uint8_t years) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeBatteryResource(years); });
}
VARKELL_CHECK_EXPORT(api::kWritePowerBattery, _WritePowerBattery);

VARKELL_EXPORT uint8_t _ReadMeterFlag(uint8_t* flag) {
    uint8_t read = 0;
    const uint8_t result = device().readMeterFlag(read);
    if (result == kResultOk && flag != nullptr) *flag = read;
    return result;
}
VARKELL_CHECK_EXPORT(api::kReadMeterFlag, _ReadMeterFlag);

// The flag argument is ignored, because writeMeterFlag takes none.
VARKELL_EXPORT uint8_t _WriteMeterFlag(uint8_t) { return device().writeMeterFlag(); }
VARKELL_CHECK_EXPORT(api::kWriteMeterFlag, _WriteMeterFlag);

VARKELL_EXPORT uint8_t _OnOffNagr(uint8_t mode, uint8_t* state) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t connected = 0;
        const uint8_t result = device().switchLoad(mode, connected);
        // The state is handed back only for mode 0 and only on success. For any other mode, the
        // caller's state stays as it was.
        if (result == kResultOk && mode == 0 && state != nullptr) *state = connected;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kOnOffNagr, _OnOffNagr);

VARKELL_EXPORT uint8_t _ClearPlomb() {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [] { return device().clearSeal(); });
}
VARKELL_CHECK_EXPORT(api::kClearPlomb, _ClearPlomb);

VARKELL_EXPORT int32_t _ConsumptionControl(int32_t, uint8_t connect) {
    // The first argument is ignored, and an exception answers kCommandFailed.
    return guarded<int32_t>(jx6::result::kCommandFailed, [&] { return device().consumptionControl(connect); });
}
VARKELL_CHECK_EXPORT(api::kConsumptionControl, _ConsumptionControl);

// --- Limits and display -----------------------------------------------------

namespace {

uint8_t copyLimit(uint8_t result, const jx6::LimitValue& limit, LimitReading* reading) {
    // The reading is written only on success, with Enabled given as a double of 1.0 or 0.0.
    if (result == kResultOk && reading != nullptr) {
        reading->Value = limit.value;
        reading->Enabled = limit.enabled ? 1.0 : 0.0;
    }
    return result;
}

}  // namespace

VARKELL_EXPORT uint8_t _ReadLimEn(int32_t, LimitReading* reading) {
    // The first argument is ignored.
    return guarded<uint8_t>(jx6::result::kReadFailed, [&] {
        jx6::LimitValue limit;
        return copyLimit(device().readEnergyLimit(limit), limit, reading);
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kReadLimEn, _ReadLimEn);

VARKELL_EXPORT uint8_t _WriteLimEn(int32_t, const double* value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        // A null value is refused before the device is reached.
        if (value == nullptr) return jx6::result::kInputError;
        return device().writeEnergyLimit(*value);
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kWriteLimEn, _WriteLimEn);

VARKELL_EXPORT uint8_t _ReadLimPwr(LimitReading* reading) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&] {
        jx6::LimitValue limit;
        return copyLimit(device().readPowerLimit(limit), limit, reading);
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kReadLimPwr, _ReadLimPwr);

VARKELL_EXPORT uint8_t _WriteLimPwr(const double* value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        if (value == nullptr) return jx6::result::kInputError;
        return device().writePowerLimit(*value);
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kWriteLimPwr, _WriteLimPwr);

VARKELL_EXPORT uint8_t _ReadWriteLimTarif(uint8_t write, uint8_t* tariff) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        // A null pointer answers kReadFailed for a read (write 0) and kInputError for a write.
        if (tariff == nullptr) return write == 0 ? jx6::result::kReadFailed : jx6::result::kInputError;
        // The caller's value is taken in for a write and is copied back only after a successful
        // read.
        uint8_t value = *tariff;
        const uint8_t result = device().limitTariff(write, value);
        if (result == kResultOk && write == 0) *tariff = value;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadWriteLimTarif, _ReadWriteLimTarif);

VARKELL_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    // This is only a name lookup with no meter exchange; the answer is always kResultOk.
    if (name != nullptr) *name = jx6::displayItemName(item);
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetCommand, _GetCommand);

VARKELL_EXPORT uint8_t _SetCommand(uint8_t item) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().setDisplayItem(item); });
}
VARKELL_CHECK_EXPORT(api::kSetCommand, _SetCommand);

// --- Raw memory -------------------------------------------------------------

VARKELL_EXPORT uint8_t _ReadRamMeter(uint16_t address, uint8_t count, uint8_t* value) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        // Count is passed on to the device as it is, but only one byte comes back to the caller.
        const uint8_t result = device().readRamCell(address, count, read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadRamMeter, _ReadRamMeter);

VARKELL_EXPORT uint8_t _WriteRamMeter(uint16_t address, uint8_t count, uint8_t value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&] { return device().writeRamCell(address, count, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteRamMeter, _WriteRamMeter);

VARKELL_EXPORT uint8_t _ReadEpRomMeter(uint16_t address, uint8_t count, uint8_t* value) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        uint8_t read = 0;
        const uint8_t result = device().readEepromCell(address, count, read);
        if (result == kResultOk && value != nullptr) *value = read;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadEpRomMeter, _ReadEpRomMeter);

VARKELL_EXPORT uint8_t _WriteEpRomMeter(uint16_t address, uint8_t count, uint8_t value) {
    return guarded<uint8_t>(jx6::result::kWriteFailed,
                            [&] { return device().writeEepromCell(address, count, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteEpRomMeter, _WriteEpRomMeter);

// --- Energy, power, maxima --------------------------------------------------

namespace {

// Runs a read that produces a double and hands it out on success.
template <typename Read>
uint8_t readDouble(double* out, Read&& read) {
    // Shared by the reads of single doubles; out is written only on success.
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        double value = 0;
        const uint8_t result = read(value);
        if (result == kResultOk && out != nullptr) *out = value;
        return result;
    });
}

}  // namespace

VARKELL_EXPORT uint8_t _ReadTarifValue(uint8_t tariff, uint8_t period, double* value) {
    return readDouble(value, [&](double& v) { return device().readTariffValue(tariff, period, v); });
}
VARKELL_CHECK_EXPORT(api::kReadTarifValue, _ReadTarifValue);

VARKELL_EXPORT uint8_t _ReadTarifValueOfDay(uint8_t tariff, uint8_t day, double* value) {
    return readDouble(value, [&](double& v) { return device().readDayStartValue(tariff, day, v); });
}
VARKELL_CHECK_EXPORT(api::kReadTarifValueOfDay, _ReadTarifValueOfDay);

VARKELL_EXPORT uint8_t _Max_power(double* value) {
    return readDouble(value, [](double& v) { return device().readMaxPower(v); });
}
VARKELL_CHECK_EXPORT(api::jx6::kMaxPower, _Max_power);

VARKELL_EXPORT uint8_t _ReadMaxPowerValue(uint8_t monthsBack, uint8_t, MaxPowerReading* reading) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        double power = 0;
        // The second argument is ignored, and only the Power field of the reading is set.
        const uint8_t result = device().readMonthMaxPower(monthsBack, power);
        if (result == kResultOk && reading != nullptr) reading->Power = power;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadMaxPowerValue, _ReadMaxPowerValue);

VARKELL_EXPORT uint8_t _ReadMPower(double* value) {
    return readDouble(value, [](double& v) { return device().readPower(v); });
}
VARKELL_CHECK_EXPORT(api::kReadMPower, _ReadMPower);

VARKELL_EXPORT int32_t _GetPoluchas() {
    // An exception answers 0.
    return guarded<int32_t>(0, [] { return device().profileKept(); });
}
VARKELL_CHECK_EXPORT(api::jx6::kGetPoluchas, _GetPoluchas);

// --- Half-hour profile, repeated hour, batch reads --------------------------

VARKELL_EXPORT int32_t _GetPeriodEnergy(DateTime start, uint8_t count, PeriodEnergy* records) {
    return guarded<int32_t>(jx6::result::kReadFailed, [&]() -> int32_t {
        // A null array is accepted only for a count of 0. The span covers exactly count records,
        // so the caller's array must hold that many.
        if (records == nullptr) return count == 0 ? kResultOk : jx6::result::kReadFailed;
        return device().readProfile(start, std::span(records, count));
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kGetPeriodEnergy, _GetPeriodEnergy);

VARKELL_EXPORT uint8_t _GetPeriodEnergySaved(PeriodEnergy* records) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        std::array<PeriodEnergy, 2> read{};
        const uint8_t result = device().readSavedRepeatedHour(read);
        // Two records are read and, on success, both are copied, so records must have room for
        // two.
        if (result == kResultOk && records != nullptr) std::copy(read.begin(), read.end(), records);
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kGetPeriodEnergySaved, _GetPeriodEnergySaved);

VARKELL_EXPORT uint8_t _Dublicate() {
    return guarded<uint8_t>(jx6::result::kReadFailed, [] { return device().keepRepeatedHour(); });
}
VARKELL_CHECK_EXPORT(api::jx6::kDublicate, _Dublicate);

VARKELL_EXPORT uint8_t _ClearDublicate() {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [] { return device().clearRepeatedHour(); });
}
VARKELL_CHECK_EXPORT(api::jx6::kClearDublicate, _ClearDublicate);

VARKELL_EXPORT int32_t _ReadChannelData(int32_t count, ChannelRequest* requests, int32_t* counter) {
    return guarded<int32_t>(jx6::result::kReadFailed, [&]() -> int32_t {
        // A count of 0 or less, or a null array, answers kResultOk with nothing read.
        if (count <= 0 || requests == nullptr) return kResultOk;
        int32_t served = 0;
        const int32_t result = device().readChannelData(std::span(requests, static_cast<std::size_t>(count)), served);
        // served is added to the caller's counter, not stored in it, even when the batch fails
        // part-way.
        if (counter != nullptr) *counter += served;
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kReadChannelData, _ReadChannelData);

// --- Tariff program and special dates --------------------------------------

VARKELL_EXPORT uint8_t _LoadTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        // A null schedule is an input error, and the device is not reached.
        if (schedule == nullptr) return jx6::result::kInputError;
        return device().loadSchedule(month, dayType, *schedule);
    });
}
VARKELL_CHECK_EXPORT(api::kLoadTarifProgram, _LoadTarifProgram);

VARKELL_EXPORT uint8_t _SaveTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        if (schedule == nullptr) return jx6::result::kInputError;
        return device().saveSchedule(month, dayType, *schedule);
    });
}
VARKELL_CHECK_EXPORT(api::kSaveTarifProgram, _SaveTarifProgram);

VARKELL_EXPORT uint8_t _LoadSpecialDates(uint8_t month, SpecialDateEntry* entries) {
    return guarded<uint8_t>(jx6::result::kReadFailed, [&]() -> uint8_t {
        if (entries == nullptr) return jx6::result::kInputError;
        // For a load, the caller's array must hold kSpecialDatesPerCall entries; for a save,
        // kSpecialDatesPerMonth entries.
        return device().loadSpecialDates(month, std::span<SpecialDateEntry, kSpecialDatesPerCall>(entries, kSpecialDatesPerCall));
    });
}
VARKELL_CHECK_EXPORT(api::kLoadSpecialDates, _LoadSpecialDates);

VARKELL_EXPORT uint8_t _SaveSpecialDates(uint8_t month, SpecialDateEntry* entries) {
    return guarded<uint8_t>(jx6::result::kWriteFailed, [&]() -> uint8_t {
        if (entries == nullptr) return jx6::result::kInputError;
        return device().saveSpecialDates(
            month, std::span<const SpecialDateEntry, jx6::kSpecialDatesPerMonth>(entries, jx6::kSpecialDatesPerMonth));
    });
}
VARKELL_CHECK_EXPORT(api::kSaveSpecialDates, _SaveSpecialDates);

VARKELL_EXPORT uint8_t _ReLoadTarifProgram(uint8_t*) {
    // The pointer argument is ignored.
    return guarded<uint8_t>(jx6::result::kWriteFailed, [] { return device().reloadTariffProgram(); });
}
VARKELL_CHECK_EXPORT(api::kReLoadTarifProgram, _ReLoadTarifProgram);

VARKELL_EXPORT int32_t _CallTarfSum(uint8_t start, uint8_t* byte0, uint8_t* byte1, uint8_t* byte2,
                                    uint8_t* byte3) {
    return guarded<int32_t>(jx6::result::kReadFailed, [&]() -> int32_t {
        std::array<uint8_t, 4> bytes{};
        const int32_t result = device().packedTariffs(start, bytes);
        // Only kReadFailed counts as failure and leaves the outputs untouched. Success answers 1,
        // and each non-null pointer gets its byte.
        if (result == jx6::result::kReadFailed) return result;
        uint8_t* out[] = {byte0, byte1, byte2, byte3};
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (out[i] != nullptr) *out[i] = bytes[i];
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kCallTarfSum, _CallTarfSum);

// --- Journal ----------------------------------------------------------------

VARKELL_EXPORT uint8_t _LoadJournal(uint8_t mode, JournalEntry* lines) {
    return guarded<uint8_t>(jx6::result::kBadData, [&]() -> uint8_t {
        if (lines == nullptr) return jx6::result::kInputError;
        // All kJournalLines lines are cleared first, so lines past those read stay empty.
        for (std::size_t i = 0; i < kJournalLines; ++i) lines[i] = JournalEntry{};
        std::vector<jx6::JournalLine> read;
        const uint8_t result = device().loadJournal(mode, read);
        // The model code is the one learnt at connection, so the event texts depend on an earlier
        // connection.
        const uint8_t model = device().state().modelCode;
        // Lines are copied even when loadJournal reports a failure, at most kJournalLines of them.
        for (std::size_t i = 0; i < read.size() && i < kJournalLines; ++i) {
            lines[i].Time = read[i].time;
            platform::copyToField(lines[i].Text, kJournalTextSize, jx6::journalEventText(read[i].type, model));
        }
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::kLoadJournal, _LoadJournal);

// This export is not wrapped in guarded; it passes the device's count on.
VARKELL_EXPORT int32_t _DamagedJournalEntries() { return device().damagedJournalEntries(); }
VARKELL_CHECK_EXPORT(api::kDamagedJournalEntries, _DamagedJournalEntries);

VARKELL_EXPORT uint8_t _ShowJournal(int32_t rawCount, int32_t) {
    return guarded<uint8_t>(0, [&]() -> uint8_t {
        // An absent answer becomes 0.
        return static_cast<uint8_t>(device().showJournal(rawCount).value_or(0));
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kShowJournal, _ShowJournal);

VARKELL_EXPORT int32_t _ReadJournal(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                    int32_t, int32_t* counter, api::jx6::JournalItemsCallback* callback) {
    // The eight leading ints are ignored. A missing callback, a callback that gives no buffer, or
    // an exception each answers 2.
    return guarded<int32_t>(2, [&]() -> int32_t {
        // The callback is asked for kJournalRingEntries items with first argument 2, and the items
        // are written into the buffer it returns.
        JournalItem* items = callback != nullptr ? callback(2, kJournalRingEntries) : nullptr;
        if (items == nullptr) return 2;
        std::vector<jx6::RingItem> read;
        const int32_t result = device().readJournalRing(read);
        for (std::size_t i = 0; i < read.size(); ++i) {
            const auto& fields = read[i].fields;
            JournalItem& item = items[i];
            item.One = 1;
            item.JournalName = jx6::journalName();
            item.EventType = fields.type;
            item.EventText = jx6::ringEventText(fields.type);
            // The year comes from the ring item itself, not from its packed fields, and seconds
            // are always 0.
            item.Year = static_cast<int16_t>(read[i].year);
            item.Month = static_cast<int16_t>(fields.month);
            item.Day = static_cast<int16_t>(fields.day);
            item.Hour = static_cast<int16_t>(fields.hour);
            item.Minute = static_cast<int16_t>(fields.minute);
            item.Second = 0;
            // The counter goes up once per item written, on top of what the caller had.
            if (counter != nullptr) ++*counter;
        }
        return result;
    });
}
VARKELL_CHECK_EXPORT(api::jx6::kReadJournal, _ReadJournal);

// --- Operations JX6 meters do not have: 21, nothing sent ----------------------

#define JX6_NOT_OFFERED(name, exportName, ...)                         \
    VARKELL_EXPORT uint8_t name(__VA_ARGS__) { return jx6::result::kNotOffered; } \
    VARKELL_CHECK_EXPORT(exportName, name);

// Each line expands to an export that ignores its arguments, contacts no meter and answers
// kNotOffered.
JX6_NOT_OFFERED(_Ping, api::kPing)
JX6_NOT_OFFERED(_BCPing, api::kBCPing)
JX6_NOT_OFFERED(_BCWriteCurrentTarif, api::jx6::kBCWriteCurrentTarif)
JX6_NOT_OFFERED(_BCCorrectionTime, api::jx6::kBCCorrectionTime)
JX6_NOT_OFFERED(_WriteCurrentTarif, api::kWriteCurrentTarif, uint8_t)
JX6_NOT_OFFERED(_ReadCurrentTarif, api::kReadCurrentTarif, uint8_t*)
JX6_NOT_OFFERED(_ReadKK, api::kReadKK, uint8_t*)
JX6_NOT_OFFERED(_WriteKK, api::kWriteKK, uint8_t)
JX6_NOT_OFFERED(_SetMaximumTarif, api::kSetMaximumTarif)
JX6_NOT_OFFERED(_SetInterval, api::kSetInterval, uint8_t)
JX6_NOT_OFFERED(_ExternTarifOnOff, api::kExternTarifOnOff, uint8_t)
JX6_NOT_OFFERED(_ZimaLetoOnOff, api::kZimaLetoOnOff, uint8_t)
JX6_NOT_OFFERED(_WeekendOnOff, api::kWeekendOnOff, uint8_t)
JX6_NOT_OFFERED(_SetIndTime, api::kSetIndTime, uint8_t)
JX6_NOT_OFFERED(_ClearTarifs, api::kClearTarifs)
JX6_NOT_OFFERED(_WriteNumberLen, api::jx6::kWriteNumberLen)
JX6_NOT_OFFERED(_ReadMeterCode, api::kReadMeterCode, MeterIdentity*)
JX6_NOT_OFFERED(_WriteMeterCode, api::kWriteMeterCode, MeterIdentity*)
JX6_NOT_OFFERED(_ReadLimSumEn, api::kReadLimSumEn, double*, uint8_t)
JX6_NOT_OFFERED(_WriteLimSumEn, api::kWriteLimSumEn, double, uint8_t)
JX6_NOT_OFFERED(_ReadAvrgPower, api::jx6::kReadAvrgPower)
JX6_NOT_OFFERED(_ReadPoluchasEnergy, api::jx6::kReadPoluchasEnergy)
