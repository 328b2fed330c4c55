// Device/MeterJX4.so: the device library of JX4 meters, bound by the host
// like every device library and served by Visual/VisualJX4.so. A thin layer
// over the one device of the process; no exception leaves it.

#include <array>
#include <cstring>
#include <string>

#include "interfaces/device_library.h"
#include "outside/jx4/jx4_device.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr/client/protocol_library_link.h"

namespace {

using namespace varkell;
namespace api = varkell::device_api;
using jx4::Jx4Device;
using jx4wire::Setting;
namespace result = jx4::result;

// Members are built in declaration order, so the clock and the protocol link exist before device,
// which is given both.
struct Library {
    platform::MonotonicClock monotonic;
    nr::ProtocolLibraryLink link;
    Jx4Device device{link, monotonic};
};

// A function-local static, built once on first use; every export reaches the same link and device
// through it.
Library& library() {
    static Library instance;
    return instance;
}

// Each call goes through library(), so whichever export runs first creates the shared instance.
Jx4Device& device() { return library().device; }

// Runs body and returns its result, turning any exception into failure so nothing escapes an
// export; call sites name Result explicitly so the failure constant and the lambda's return share
// one type.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

// Returns the Windows-1251 form of a UTF-8 literal, used for every text handed to the host here.
const char* text(const char* utf8) { return platform::cp1251Literal(utf8); }

// Known codes get their own text; any other, success included, gets the generic one.
const char* errorText(int32_t code) {
    switch (code) {
        case result::kNotConnected: return text("Нет связи со счетчиком");
        case result::kBadInput: return text("Неверные данные");
        case result::kNoAnswer: return text("Счетчик не отвечает");
        case api::kNotSupported: return text("Операция не поддерживается счетчиком");
        case result::kWriteFailed: return text("Ошибка записи в счетчик");
        case result::kReadFailed: return text("Ошибка чтения из счетчика");
        case result::kAccessDenied: return text("Доступ запрещен");
        default: return text("Ошибка!");
    }
}

// The display items of the meter; "+++" follows the last.
constexpr std::array<const char*, jx4wire::kDisplayItems + 1> kDisplayItems = {
    "Тариф 1", "Тариф 2", "Тариф 3", "Тариф 4", "Сумма тарифов", "Дата", "Время", "+++"};

// The quartz periods the meter can correct for, code by code.
constexpr int kCorrectionRows = 16;

}  // namespace

VARKELL_EXPORT uint8_t _GetDllType() { return static_cast<uint8_t>(PluginKind::Device); }
VARKELL_CHECK_EXPORT(api::kGetDllType, _GetDllType);

VARKELL_EXPORT void _GetDllDescription(DllDescription* description) {
    if (description == nullptr) return;
    // The lambda returns 0 only to give guarded a result type, and the value is discarded; the
    // protocol file name is passed without conversion.
    guarded(0, [&] {
        description->Caption = text("НР4417К1,НР4417К,НР4410 (JX4)");
        description->CaptionFlag = 1;
        description->Group = text("Счетчики");
        description->GroupFlag = 1;
        description->ProtocolFile = "NRp.so";
        return 0;
    });
}
VARKELL_CHECK_EXPORT(api::kGetDllDescription, _GetDllDescription);

// Returns 1 only for the two accepted language values and 0 for any other.
VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) { return (language == 1049 || language == 2057) ? 1 : 0; }
VARKELL_CHECK_EXPORT(api::kSetLanguage, _SetLanguage);

VARKELL_EXPORT uint8_t _SetProtocol(const char* protocolPath) {
    // 1 when the protocol library loads; 0 when it fails or throws.
    return guarded<uint8_t>(0, [&] { return library().link.load(protocolPath) ? 1 : 0; });
}
VARKELL_CHECK_EXPORT(api::kSetProtocol, _SetProtocol);

// Binds the channel library through the link, returning 1 on success.
VARKELL_EXPORT uint8_t _SetCommunications(const char* channelPath) {
    return library().link.bindChannel(channelPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(api::kSetCommunications, _SetCommunications);

// Of the ten arguments only the fourth, the address, and the eighth, a password pointer, are used.
// The address is cut to 8 bits, e.g. 300 becomes 44; a null password passes no value, and a
// non-null one is read up to its NUL or 255 characters.
VARKELL_EXPORT int32_t _ConnectToDevice(intptr_t, intptr_t, intptr_t, intptr_t address, intptr_t, intptr_t,
                                        intptr_t, intptr_t passwordText, intptr_t, ConnectCheck* check) {
    return guarded<int32_t>(result::kNoAnswer, [&] {
        const char* password = reinterpret_cast<const char*>(passwordText);
        std::optional<std::string_view> passwordView;
        if (password != nullptr) passwordView = std::string_view(password, strnlen(password, 255));
        return device().connect(static_cast<uint8_t>(address), passwordView, check);
    });
}
VARKELL_CHECK_EXPORT(api::kConnectToDevice, _ConnectToDevice);

// Reports success without touching the device.
VARKELL_EXPORT int32_t _DisconnectFromDevice() { return kResultOk; }
VARKELL_CHECK_EXPORT(api::kDisconnectFromDevice, _DisconnectFromDevice);

VARKELL_EXPORT int32_t _GetVisualDllName(char* buffer) {
    // A null buffer is skipped but still reports kResultOk; the name is copied bounded by
    // kLibraryNameSize.
    if (buffer != nullptr) platform::copyToField(buffer, kLibraryNameSize, "VisualJX4.so");
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetVisualDllName, _GetVisualDllName);

VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    // The lookup only picks static texts; the empty string is the fallback if it throws.
    return guarded<const char*>("", [&] { return errorText(code); });
}
VARKELL_CHECK_EXPORT(api::kGetErrorDescription, _GetErrorDescription);

VARKELL_EXPORT uint8_t _Get_MeterDescription(MeterDescriptionJx* description) {
    if (description == nullptr) return 0;
    // A null description yields 0, while a throw yields kReadFailed.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().description(*description); });
}
VARKELL_CHECK_EXPORT(api::jx6::kGetMeterDescription, _Get_MeterDescription);

VARKELL_EXPORT uint8_t _ReadDateTime(uint8_t kind, DateTime* value) {
    // A null value is refused before the device is asked; kind is forwarded without a check here.
    if (value == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readDateTime(kind, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadDateTime, _ReadDateTime);

VARKELL_EXPORT uint8_t _WriteDateTime(uint8_t kind, DateTime value) {
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeDateTime(kind, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteDateTime, _WriteDateTime);

VARKELL_EXPORT uint8_t _ReLoadTarifProgram(uint8_t*) {
    // The pointer argument is not used.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().reloadProgram(); });
}
VARKELL_CHECK_EXPORT(api::kReLoadTarifProgram, _ReLoadTarifProgram);

VARKELL_EXPORT uint8_t _WriteConfiguration(MeterConfig* config) {
    if (config == nullptr) return result::kWriteFailed;
    // A null config is refused as a write failure before any device access.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeConfiguration(*config); });
}
VARKELL_CHECK_EXPORT(api::jx6::kWriteConfiguration, _WriteConfiguration);

VARKELL_EXPORT uint8_t _WriteAddresMetter(uint32_t value) {
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeAddress(value); });
}
VARKELL_CHECK_EXPORT(api::jx4::kWriteAddresMetter, _WriteAddresMetter);

VARKELL_EXPORT uint8_t _WritePasswordEnergyMetter(uint8_t number, int32_t value) {
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writePassword(number, value); });
}
VARKELL_CHECK_EXPORT(api::kWritePasswordEnergyMetter, _WritePasswordEnergyMetter);

VARKELL_EXPORT uint8_t _ReadAbonentNumber(char* buffer) {
    if (buffer == nullptr) return result::kReadFailed;
    // Subscriber and factory numbers share one read path, told apart by the jx4wire kind.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readNumber(jx4wire::kSubscriber, buffer); });
}
VARKELL_CHECK_EXPORT(api::kReadAbonentNumber, _ReadAbonentNumber);

VARKELL_EXPORT uint8_t _ReadFactoryNumber(char* buffer) {
    if (buffer == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readNumber(jx4wire::kFactory, buffer); });
}
VARKELL_CHECK_EXPORT(api::kReadFactoryNumber, _ReadFactoryNumber);

VARKELL_EXPORT uint8_t _WriteAbonentNumber(const char* buffer) {
    if (buffer == nullptr) return result::kBadInput;
    return guarded<uint8_t>(result::kWriteFailed, [&] {
        // The number is taken up to its NUL or 255 characters, whichever comes first.
        return device().writeNumber(jx4wire::kSubscriber, std::string_view(buffer, strnlen(buffer, 255)));
    });
}
VARKELL_CHECK_EXPORT(api::kWriteAbonentNumber, _WriteAbonentNumber);

VARKELL_EXPORT uint8_t _WriteFactoryNumber(const char* buffer) {
    if (buffer == nullptr) return result::kBadInput;
    return guarded<uint8_t>(result::kWriteFailed, [&] {
        return device().writeNumber(jx4wire::kFactory, std::string_view(buffer, strnlen(buffer, 255)));
    });
}
VARKELL_CHECK_EXPORT(api::kWriteFactoryNumber, _WriteFactoryNumber);

VARKELL_EXPORT uint8_t _ReadKT(uint8_t* value) {
    // KT and KD are read as one byte each through the shared setting path, as are the correction
    // code and the load state.
    if (value == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readSetting(Setting::Kt, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadKT, _ReadKT);

VARKELL_EXPORT uint8_t _ReadKD(uint8_t* value) {
    if (value == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readSetting(Setting::Kd, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadKD, _ReadKD);

VARKELL_EXPORT uint8_t _WriteKT(uint8_t value) {
    // The byte is forwarded as given, with no range check here.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::Kt, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteKT, _WriteKT);

VARKELL_EXPORT uint8_t _WriteKD(uint8_t value) {
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::Kd, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteKD, _WriteKD);

VARKELL_EXPORT uint8_t _GetTableCorrection(ClockCorrectionEntry* rows) {
    if (rows == nullptr) return result::kReadFailed;
    // Every row of the host table is reset first, then codes 0..15 are written: code 0 gives
    // 32766.8 and -3.2, code 8 gives 32768.0 and 0, code 15 gives 32769.05 and 2.8.
    std::fill_n(rows, kClockCorrectionRows, ClockCorrectionEntry{});
    for (int code = 0; code < kCorrectionRows; ++code) {
        // Code 8 is the nominal quartz; each code moves the clock 0.4 s a day.
        rows[code] = {32768.0 + (code - 8) * 0.15, (code - 8) * 0.4, static_cast<uint8_t>(code), {}};
    }
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetTableCorrection, _GetTableCorrection);

VARKELL_EXPORT uint8_t _ReadClockCorrection(uint8_t* code) {
    if (code == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readSetting(Setting::CorrectionCode, *code); });
}
VARKELL_CHECK_EXPORT(api::kReadClockCorrection, _ReadClockCorrection);

VARKELL_EXPORT uint8_t _WriteClockCorrection(uint8_t code) {
    // Any code 0..255 is forwarded, while the table above lists only 0..15.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::CorrectionCode, code); });
}
VARKELL_CHECK_EXPORT(api::kWriteClockCorrection, _WriteClockCorrection);

VARKELL_EXPORT uint8_t _WriteMeterFlag(uint8_t unlock) {
    // The flag byte is forwarded as the Protection setting value.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::Protection, unlock); });
}
VARKELL_CHECK_EXPORT(api::kWriteMeterFlag, _WriteMeterFlag);

VARKELL_EXPORT uint8_t _OnOffNagr(uint8_t mode, uint8_t* state) {
    return guarded<uint8_t>(result::kReadFailed, [&]() -> uint8_t {
        // Mode 0 reads the load state into state, with a null state giving kReadFailed; modes 1
        // and 2 are written as the new state; anything above 2 is refused.
        if (mode == 0) return state != nullptr ? device().readSetting(Setting::Load, *state) : result::kReadFailed;
        if (mode > 2) return result::kReadFailed;
        return device().writeSetting(Setting::Load, mode);
    });
}
VARKELL_CHECK_EXPORT(api::kOnOffNagr, _OnOffNagr);

VARKELL_EXPORT uint8_t _ReadRamMeter(uint16_t cell, uint8_t count, uint8_t* value) {
    // Only single-byte access is served: a count other than 1, or a null value, fails before the
    // device is asked.
    if (value == nullptr || count != 1) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readMemory(jx4wire::kRam, cell, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadRamMeter, _ReadRamMeter);

VARKELL_EXPORT uint8_t _WriteRamMeter(uint16_t cell, uint8_t count, uint8_t value) {
    if (count != 1) return result::kWriteFailed;
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeMemory(jx4wire::kRam, cell, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteRamMeter, _WriteRamMeter);

VARKELL_EXPORT uint8_t _ReadEpRomMeter(uint16_t cell, uint8_t count, uint8_t* value) {
    if (value == nullptr || count != 1) return result::kReadFailed;
    // EEPROM reads follow the same one-byte rule as RAM.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readMemory(jx4wire::kEeprom, cell, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadEpRomMeter, _ReadEpRomMeter);

VARKELL_EXPORT uint8_t _WriteEpRomMeter(uint16_t cell, uint8_t count, uint8_t value) {
    if (count != 1) return result::kWriteFailed;
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeMemory(jx4wire::kEeprom, cell, value); });
}
VARKELL_CHECK_EXPORT(api::kWriteEpRomMeter, _WriteEpRomMeter);

VARKELL_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    // The item is clamped to the last index, so an item past the end, e.g. 200, gets the last
    // entry.
    if (name == nullptr) return result::kReadFailed;
    *name = text(kDisplayItems[std::min<std::size_t>(item, kDisplayItems.size() - 1)]);
    return kResultOk;
}
VARKELL_CHECK_EXPORT(api::kGetCommand, _GetCommand);

VARKELL_EXPORT uint8_t _SetCommand(uint8_t item) {
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::DisplayItem, item); });
}
VARKELL_CHECK_EXPORT(api::kSetCommand, _SetCommand);

VARKELL_EXPORT uint8_t _ClearPlomb() {
    // Clearing the seal is a write of 0 to that setting.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().writeSetting(Setting::Seal, 0); });
}
VARKELL_CHECK_EXPORT(api::kClearPlomb, _ClearPlomb);

VARKELL_EXPORT uint8_t _ReadTarifValue(uint8_t tariff, uint8_t period, double* value) {
    if (value == nullptr) return result::kReadFailed;
    // tariff and period are forwarded without checks here.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readEnergy(tariff, period, *value); });
}
VARKELL_CHECK_EXPORT(api::kReadTarifValue, _ReadTarifValue);

VARKELL_EXPORT uint8_t _ReadMPower(double* value) {
    if (value == nullptr) return result::kReadFailed;
    // The power comes back through value as a double; null is refused first.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().readPower(*value); });
}
VARKELL_CHECK_EXPORT(api::kReadMPower, _ReadMPower);

VARKELL_EXPORT int32_t _GetPeriodEnergy(DateTime start, uint8_t count, PeriodEnergy* records) {
    if (records == nullptr) return result::kReadFailed;
    // start and count are forwarded unchecked, and the result is an int32 rather than a byte.
    return guarded<int32_t>(result::kReadFailed, [&] { return device().periodEnergy(start, count, records); });
}
VARKELL_CHECK_EXPORT(api::jx6::kGetPeriodEnergy, _GetPeriodEnergy);

// JX4 meters keep no repeated hour of the October change: there is nothing
// to read, and saying so beats two records of no date.
VARKELL_EXPORT uint8_t _GetPeriodEnergySaved(PeriodEnergy*) { return api::kNotSupported; }
VARKELL_CHECK_EXPORT(api::kGetPeriodEnergySaved, _GetPeriodEnergySaved);

VARKELL_EXPORT uint8_t _LoadTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    if (schedule == nullptr) return result::kBadInput;
    // Loading gives kBadInput for a null schedule but kReadFailed for a throw.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().loadSchedule(month, dayType, *schedule); });
}
VARKELL_CHECK_EXPORT(api::kLoadTarifProgram, _LoadTarifProgram);

VARKELL_EXPORT uint8_t _SaveTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    if (schedule == nullptr) return result::kBadInput;
    // Saving maps a throw to kWriteFailed; like loading, it refuses a null schedule with
    // kBadInput.
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().saveSchedule(month, dayType, *schedule); });
}
VARKELL_CHECK_EXPORT(api::kSaveTarifProgram, _SaveTarifProgram);

VARKELL_EXPORT uint8_t _LoadSpecialDates(uint8_t month, SpecialDateEntry* entries) {
    if (entries == nullptr) return result::kBadInput;
    // Special dates follow the same null and failure codes as schedules.
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().loadDates(month, entries); });
}
VARKELL_CHECK_EXPORT(api::kLoadSpecialDates, _LoadSpecialDates);

VARKELL_EXPORT uint8_t _SaveSpecialDates(uint8_t month, SpecialDateEntry* entries) {
    if (entries == nullptr) return result::kBadInput;
    return guarded<uint8_t>(result::kWriteFailed, [&] { return device().saveDates(month, entries); });
}
VARKELL_CHECK_EXPORT(api::kSaveSpecialDates, _SaveSpecialDates);

// The first argument is ignored, and the whole journal is loaded into lines.
VARKELL_EXPORT uint8_t _LoadJournal(uint8_t, JournalEntry* lines) {
    if (lines == nullptr) return result::kReadFailed;
    return guarded<uint8_t>(result::kReadFailed, [&] { return device().loadJournal(lines); });
}
VARKELL_CHECK_EXPORT(api::kLoadJournal, _LoadJournal);

VARKELL_EXPORT int32_t _DamagedJournalEntries() { return device().damagedJournalEntries(); }
VARKELL_CHECK_EXPORT(api::kDamagedJournalEntries, _DamagedJournalEntries);
