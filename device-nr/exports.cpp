// Device/MeterNr.so: the exported functions. Each one forwards to the one
// MeterNr instance of the process; the host and the visualization plug-in load
// the same file and so share it.

#include <span>

#include "device-nr/meter_nr.h"
#include "protocol-nr/client/protocol_library_link.h"
#include "device-nr/result_codes.h"
#include "device-nr/user_messages.h"
#include "platform/device_identity_exports.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"

namespace {

using namespace varkell;
using nr::result::kOk;
using nr::result::kReadFailed;
using nr::result::kWriteFailed;

// Bundles the clock, the messages and the protocol link that MeterNr is built from. Members are
// constructed in declaration order, so meter must stay after the three it is given; it is also
// destroyed before them.
struct Library {
    platform::MonotonicClock clock;
    nr::PlatformMessages messages;
    nr::ProtocolLibraryLink link;
    nr::MeterNr meter{link, clock, messages};
};

// The function-local static is built on the first call, its initialization is thread-safe, and it
// lives until static destruction.
Library& library() {
    static Library instance;
    return instance;
}

// Every export that talks to the meter reaches the single instance through this.
nr::MeterNr& meter() { return library().meter; }

}  // namespace

// --- Identity and binding

VARKELL_DEVICE_IDENTITY_EXPORTS("NR210", "Счётчики", 0, "NRp.so");

// Ignores the user type it is given and always reports 1.
VARKELL_EXPORT uint8_t _SetUserType(int32_t) { return 1; }
VARKELL_CHECK_EXPORT(device_api::nr::kSetUserType, _SetUserType);

VARKELL_EXPORT uint8_t _SetProtocol(const char* protocolPath) {
    // A null path gives 0 without touching the link; otherwise the result is 1 only when the link
    // loads the protocol.
    if (protocolPath == nullptr) return 0;
    return library().link.load(protocolPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(device_api::kSetProtocol, _SetProtocol);

VARKELL_EXPORT uint8_t _SetCommunications(const char* channelPath) {
    // Unlike _SetProtocol, the channel path goes to bindChannel without a null test.
    return library().link.bindChannel(channelPath) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(device_api::kSetCommunications, _SetCommunications);

VARKELL_EXPORT int32_t _ConnectToDevice(intptr_t, intptr_t sourceCell, intptr_t, intptr_t meterCell,
                                        intptr_t, intptr_t userLevelCell, intptr_t extraTextCell,
                                        intptr_t passwordCell, intptr_t cell8, ConnectCheck* check) {
    // Of the ten arguments, six cells and the check pointer are used and the four unnamed ones are
    // ignored. The meter cell becomes the destination, and the extra text and the password are
    // taken from their cells through cellText.
    nr::ConnectArguments arguments;
    arguments.sourceCell = sourceCell;
    arguments.destinationCell = meterCell;
    arguments.userLevelCell = userLevelCell;
    arguments.extraText = cellText(extraTextCell);
    arguments.passwordText = cellText(passwordCell);
    arguments.extraCell = cell8;
    // Without a check structure, connect gets a null result pointer; its return code goes back to
    // the host unchanged.
    return meter().connect(arguments, check != nullptr ? &check->Result : nullptr);
}
VARKELL_CHECK_EXPORT(device_api::kConnectToDevice, _ConnectToDevice);

VARKELL_EXPORT int32_t _DisconnectFromDevice() { return meter().disconnect(); }
VARKELL_CHECK_EXPORT(device_api::kDisconnectFromDevice, _DisconnectFromDevice);

VARKELL_EXPORT int32_t _GetVisualDllName(char* buffer) {
    // The copy is bounded by kLibraryNameSize. A null buffer still reports kOk.
    if (buffer != nullptr) platform::copyToField(buffer, kLibraryNameSize, "VisualNR.so");
    return kOk;
}
VARKELL_CHECK_EXPORT(device_api::kGetVisualDllName, _GetVisualDllName);

VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    // The error texts are held in UTF-8 and converted to Windows-1251 here, on each call.
    return platform::cp1251Literal(nr::errorTextUtf8(code));
}
VARKELL_CHECK_EXPORT(device_api::kGetErrorDescription, _GetErrorDescription);

VARKELL_EXPORT uint8_t _Get_MeterDescription(MeterDescriptionNr* description) {
    // A null description gives kNotConnected, not the kReadFailed the other reads return for a
    // null pointer.
    if (description == nullptr) return nr::result::kNotConnected;
    return meter().getMeterDescription(description);
}
VARKELL_CHECK_EXPORT(device_api::nr::kGetMeterDescription, _Get_MeterDescription);

// --- Link operations and broadcasts

VARKELL_EXPORT uint8_t _SetAddress(int32_t address) {
    // Only stores the address for later commands; this export always returns kOk.
    meter().setAddress(address);
    return kOk;
}
VARKELL_CHECK_EXPORT(device_api::nr::kSetAddress, _SetAddress);

VARKELL_EXPORT uint8_t _WriteCommand(uint16_t command, uint8_t dataLength) {
    // The command number and data length pass straight through; what gets sent is up to MeterNr.
    return meter().writeCommand(command, dataLength);
}
VARKELL_CHECK_EXPORT(device_api::nr::kWriteCommand, _WriteCommand);

VARKELL_EXPORT uint8_t _Ping() { return meter().ping(); }
VARKELL_CHECK_EXPORT(device_api::kPing, _Ping);

// Each broadcast export here returns the meter's result code as is.
VARKELL_EXPORT uint8_t _BCPing() { return meter().broadcastPing(); }
VARKELL_CHECK_EXPORT(device_api::kBCPing, _BCPing);

VARKELL_EXPORT uint8_t _BCTimeSync() { return meter().broadcastTimeSync(); }
VARKELL_CHECK_EXPORT(device_api::kBCTimeSync, _BCTimeSync);

VARKELL_EXPORT uint8_t _BCWriteCurrentTarif(uint8_t tariff) { return meter().broadcastCurrentTariff(tariff); }
VARKELL_CHECK_EXPORT(device_api::nr::kBCWriteCurrentTarif, _BCWriteCurrentTarif);

// The correction time is handed over by value.
VARKELL_EXPORT uint8_t _BCCorrectionTime(DateTime value) { return meter().broadcastCorrectionTime(value); }
VARKELL_CHECK_EXPORT(device_api::nr::kBCCorrectionTime, _BCCorrectionTime);

VARKELL_EXPORT uint8_t _TestPlomb() { return meter().testSeal(); }
VARKELL_CHECK_EXPORT(device_api::nr::kTestPlomb, _TestPlomb);

// The date display is not offered by NR meters.
VARKELL_EXPORT uint8_t _Pac_Sen() { return 0; }
VARKELL_CHECK_EXPORT(device_api::kPacSen, _Pac_Sen);

// --- Clock

VARKELL_EXPORT uint8_t _ReadDateTime(uint8_t kind, DateTime* value) {
    // A null output pointer returns kReadFailed before meter() is called, so nothing is sent. The
    // kind byte reaches the meter unchecked.
    if (value == nullptr) return kReadFailed;
    return meter().readDateTime(kind, value);
}
VARKELL_CHECK_EXPORT(device_api::kReadDateTime, _ReadDateTime);

// The kind byte is passed on here without a range check.
VARKELL_EXPORT uint8_t _WriteDateTime(uint8_t kind, DateTime value) { return meter().writeDateTime(kind, value); }
VARKELL_CHECK_EXPORT(device_api::kWriteDateTime, _WriteDateTime);

// NR meters do not correct themselves from the computer clock.
VARKELL_EXPORT int32_t _TimeCorrection() { return nr::result::kEnergyKindNotCounted; }
VARKELL_CHECK_EXPORT(device_api::nr::kTimeCorrection, _TimeCorrection);

VARKELL_EXPORT uint8_t _ReadClockCorrection(uint8_t* code) {
    // Same null guard: kReadFailed, and the meter is not reached.
    if (code == nullptr) return kReadFailed;
    return meter().readClockCorrection(code);
}
VARKELL_CHECK_EXPORT(device_api::kReadClockCorrection, _ReadClockCorrection);

VARKELL_EXPORT uint8_t _WriteClockCorrection(uint8_t code) { return meter().writeClockCorrection(code); }
VARKELL_CHECK_EXPORT(device_api::kWriteClockCorrection, _WriteClockCorrection);

VARKELL_EXPORT uint8_t _TimeCorrectionModeOnOff(uint8_t on) { return meter().setTimeCorrectionMode(on); }
VARKELL_CHECK_EXPORT(device_api::kTimeCorrectionModeOnOff, _TimeCorrectionModeOnOff);

VARKELL_EXPORT uint8_t _GetTableCorrection(ClockCorrectionEntry* rows) {
    if (rows == nullptr) return kReadFailed;
    // The fixed-extent span claims kClockCorrectionRows entries starting at rows, so the host's
    // buffer must hold that many.
    return meter().getCorrectionTable(std::span<ClockCorrectionEntry, kClockCorrectionRows>(rows, kClockCorrectionRows));
}
VARKELL_CHECK_EXPORT(device_api::kGetTableCorrection, _GetTableCorrection);

// --- Configuration and switches

VARKELL_EXPORT uint8_t _ReadConfiguration(FullMeterConfig* config) {
    // A null config returns kReadFailed before the meter is reached.
    if (config == nullptr) return kReadFailed;
    return meter().readConfiguration(config);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadConfiguration, _ReadConfiguration);

VARKELL_EXPORT uint8_t _WriteConfiguration(FullMeterConfig* config) {
    // A null input returns kWriteFailed; the pointer is dereferenced only after this test.
    if (config == nullptr) return kWriteFailed;
    return meter().writeConfiguration(*config);
}
VARKELL_CHECK_EXPORT(device_api::nr::kWriteConfiguration, _WriteConfiguration);

VARKELL_EXPORT uint8_t _ReadMeterFlag(uint8_t* flag) {
    if (flag == nullptr) return kReadFailed;
    // The flag is written only by the meter call, and only when the pointer is non-null.
    return meter().readMeterFlag(flag);
}
VARKELL_CHECK_EXPORT(device_api::kReadMeterFlag, _ReadMeterFlag);

VARKELL_EXPORT uint8_t _ReadFlagFactoryNumber(uint8_t* flag) {
    if (flag == nullptr) return kReadFailed;
    // Same guard for the factory-number flag.
    return meter().readFactoryNumberFlag(flag);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadFlagFactoryNumber, _ReadFlagFactoryNumber);

// This setter and the switches after it hand the host's byte to MeterNr; no range check happens at
// this layer.
VARKELL_EXPORT uint8_t _SetInterval(uint8_t code) { return meter().setInterval(code); }
VARKELL_CHECK_EXPORT(device_api::kSetInterval, _SetInterval);

VARKELL_EXPORT uint8_t _ExternTarifOnOff(uint8_t on) { return meter().setExternalTariffing(on); }
VARKELL_CHECK_EXPORT(device_api::kExternTarifOnOff, _ExternTarifOnOff);

VARKELL_EXPORT uint8_t _ZimaLetoOnOff(uint8_t on) { return meter().setSummerWinterTime(on); }
VARKELL_CHECK_EXPORT(device_api::kZimaLetoOnOff, _ZimaLetoOnOff);

VARKELL_EXPORT uint8_t _WeekendOnOff(uint8_t on) { return meter().setWeekendTariffing(on); }
VARKELL_CHECK_EXPORT(device_api::kWeekendOnOff, _WeekendOnOff);

VARKELL_EXPORT uint8_t _PswBlockOn(uint8_t on) { return meter().setPasswordLock(on); }
VARKELL_CHECK_EXPORT(device_api::nr::kPswBlockOn, _PswBlockOn);

VARKELL_EXPORT uint8_t _WriteUARTConfig(uint8_t speedCode, uint8_t delayOff) {
    // The speed code and the delay-off flag go to the meter together in one call.
    return meter().writeUartConfig(speedCode, delayOff);
}
VARKELL_CHECK_EXPORT(device_api::nr::kWriteUARTConfig, _WriteUARTConfig);

VARKELL_EXPORT uint8_t _SetIndTime(uint8_t displayTime) { return meter().setDisplayTime(displayTime); }
VARKELL_CHECK_EXPORT(device_api::kSetIndTime, _SetIndTime);

VARKELL_EXPORT uint8_t _WriteCurrentTarif(uint8_t tariff) { return meter().writeCurrentTariff(tariff); }
VARKELL_CHECK_EXPORT(device_api::kWriteCurrentTarif, _WriteCurrentTarif);

VARKELL_EXPORT uint8_t _ReadCurrentTarif(uint8_t* tariff) {
    if (tariff == nullptr) return kReadFailed;
    return meter().readCurrentTariff(tariff);
}
VARKELL_CHECK_EXPORT(device_api::kReadCurrentTarif, _ReadCurrentTarif);

VARKELL_EXPORT uint8_t _ClearTarifs() { return meter().clearTariffs(); }
VARKELL_CHECK_EXPORT(device_api::kClearTarifs, _ClearTarifs);

// Answers kNotOffered without reaching meter(), so no command is sent.
VARKELL_EXPORT uint8_t _SetMaximumTarif() { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kSetMaximumTarif, _SetMaximumTarif);

// --- Coefficients

namespace {
// One null guard shared by the three coefficient reads; which selects KT, KD or KK.
uint8_t readCoefficient(nr::Coefficient which, uint8_t* value) {
    if (value == nullptr) return kReadFailed;
    return meter().readCoefficient(which, value);
}
}  // namespace

VARKELL_EXPORT uint8_t _ReadKT(uint8_t* value) { return readCoefficient(nr::Coefficient::KT, value); }
VARKELL_CHECK_EXPORT(device_api::kReadKT, _ReadKT);
VARKELL_EXPORT uint8_t _ReadKD(uint8_t* value) { return readCoefficient(nr::Coefficient::KD, value); }
VARKELL_CHECK_EXPORT(device_api::kReadKD, _ReadKD);
VARKELL_EXPORT uint8_t _ReadKK(uint8_t* value) { return readCoefficient(nr::Coefficient::KK, value); }
VARKELL_CHECK_EXPORT(device_api::kReadKK, _ReadKK);
// The coefficient writes pass the value straight through, with no pointer to test.
VARKELL_EXPORT uint8_t _WriteKT(uint8_t value) { return meter().writeCoefficient(nr::Coefficient::KT, value); }
VARKELL_CHECK_EXPORT(device_api::kWriteKT, _WriteKT);
VARKELL_EXPORT uint8_t _WriteKD(uint8_t value) { return meter().writeCoefficient(nr::Coefficient::KD, value); }
VARKELL_CHECK_EXPORT(device_api::kWriteKD, _WriteKD);
VARKELL_EXPORT uint8_t _WriteKK(uint8_t value) { return meter().writeCoefficient(nr::Coefficient::KK, value); }
VARKELL_CHECK_EXPORT(device_api::kWriteKK, _WriteKK);

// --- Address, passwords, meter code, numbers, battery

VARKELL_EXPORT uint8_t _WriteAddresMetter(int32_t address) { return meter().writeMeterAddress(address); }
VARKELL_CHECK_EXPORT(device_api::nr::kWriteAddresMetter, _WriteAddresMetter);

VARKELL_EXPORT uint8_t _WritePasswordEnergyMetter(uint8_t number, int32_t value) {
    // Converting int32 to uint32 keeps the bits modulo 2^32. Example: -1 becomes 0xFFFFFFFF.
    return meter().writeMeterPassword(number, static_cast<uint32_t>(value));
}
VARKELL_CHECK_EXPORT(device_api::kWritePasswordEnergyMetter, _WritePasswordEnergyMetter);

VARKELL_EXPORT uint8_t _ReadMeterCode(MeterIdentity* identity) {
    if (identity == nullptr) return kReadFailed;
    // A null identity returns kReadFailed; the meter fills the caller's structure.
    return meter().readMeterCode(identity);
}
VARKELL_CHECK_EXPORT(device_api::kReadMeterCode, _ReadMeterCode);

VARKELL_EXPORT uint8_t _WriteMeterCode(MeterIdentity* identity) {
    // The identity is dereferenced only after the null test.
    if (identity == nullptr) return kWriteFailed;
    return meter().writeMeterCode(*identity);
}
VARKELL_CHECK_EXPORT(device_api::kWriteMeterCode, _WriteMeterCode);

VARKELL_EXPORT uint8_t _ReadFactoryNumber(char* text) {
    if (text == nullptr) return kReadFailed;
    // The size of the text buffer is not known here; readNumber writes into it.
    return meter().readNumber(nr::NumberKind::Factory, text);
}
VARKELL_CHECK_EXPORT(device_api::kReadFactoryNumber, _ReadFactoryNumber);

VARKELL_EXPORT uint8_t _ReadAbonentNumber(char* text) {
    if (text == nullptr) return kReadFailed;
    return meter().readNumber(nr::NumberKind::Subscriber, text);
}
VARKELL_CHECK_EXPORT(device_api::kReadAbonentNumber, _ReadAbonentNumber);

VARKELL_EXPORT uint8_t _WriteFactoryNumber(const char* text) {
    // The text pointer reaches writeNumber without a null test, unlike the number reads above.
    return meter().writeNumber(nr::NumberKind::Factory, text);
}
VARKELL_CHECK_EXPORT(device_api::kWriteFactoryNumber, _WriteFactoryNumber);

VARKELL_EXPORT uint8_t _WriteAbonentNumber(const char* text) {
    return meter().writeNumber(nr::NumberKind::Subscriber, text);
}
VARKELL_CHECK_EXPORT(device_api::kWriteAbonentNumber, _WriteAbonentNumber);

VARKELL_EXPORT uint8_t _ReadPowerBattery(uint8_t* percent) {
    // Null guard as for the other reads.
    if (percent == nullptr) return kReadFailed;
    return meter().readBattery(percent);
}
VARKELL_CHECK_EXPORT(device_api::kReadPowerBattery, _ReadPowerBattery);

VARKELL_EXPORT uint8_t _WritePowerBattery(uint8_t years) { return meter().writeBattery(years); }
VARKELL_CHECK_EXPORT(device_api::kWritePowerBattery, _WritePowerBattery);

// --- Energy registers and power

VARKELL_EXPORT uint8_t _ReadTarifValue(uint8_t tariff, uint8_t period, double* value) {
    // Tariff and period pass through unchecked; only the output pointer is tested.
    if (value == nullptr) return kReadFailed;
    return meter().readTariffValue(tariff, period, value);
}
VARKELL_CHECK_EXPORT(device_api::kReadTarifValue, _ReadTarifValue);

VARKELL_EXPORT uint8_t _ReadTarifValueOfDay(uint8_t tariff, uint8_t day, double* value) {
    // The day index passes through unchecked, just as the period does above.
    if (value == nullptr) return kReadFailed;
    return meter().readTariffValueOfDay(tariff, day, value);
}
VARKELL_CHECK_EXPORT(device_api::kReadTarifValueOfDay, _ReadTarifValueOfDay);

VARKELL_EXPORT uint8_t _ReadMPower(double* value) {
    if (value == nullptr) return kReadFailed;
    // Instant, average and half-hour readings each need a non-null double.
    return meter().readInstantPower(value);
}
VARKELL_CHECK_EXPORT(device_api::kReadMPower, _ReadMPower);

VARKELL_EXPORT uint8_t _ReadAvrgPower(double* value) {
    if (value == nullptr) return kReadFailed;
    return meter().readAveragePower(value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadAvrgPower, _ReadAvrgPower);

VARKELL_EXPORT uint8_t _ReadPoluchasEnergy(double* value) {
    if (value == nullptr) return kReadFailed;
    return meter().readHalfHourEnergy(value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadPoluchasEnergy, _ReadPoluchasEnergy);

// --- Load profile

VARKELL_EXPORT uint8_t _GetPeriodEnergy(DateTime start, uint8_t count, PeriodEnergy* records) {
    // The count goes with the buffer, and the buffer must hold as many records as getPeriodEnergy
    // writes.
    if (records == nullptr) return kReadFailed;
    return meter().getPeriodEnergy(start, count, records);
}
VARKELL_CHECK_EXPORT(device_api::nr::kGetPeriodEnergy, _GetPeriodEnergy);

VARKELL_EXPORT uint8_t _GetPeriodEnergySaved(PeriodEnergy* records) {
    if (records == nullptr) return kReadFailed;
    // The span claims kRepeatedHourRecords entries, so the host's buffer must hold that many.
    const std::span<PeriodEnergy, nr::kRepeatedHourRecords> all(records, nr::kRepeatedHourRecords);
    return meter().getRepeatedHourEnergy(all);
}
VARKELL_CHECK_EXPORT(device_api::kGetPeriodEnergySaved, _GetPeriodEnergySaved);

VARKELL_EXPORT uint8_t _ReadIntervalEnSaved(SavedIntervalRecord* record) {
    if (record == nullptr) return kReadFailed;
    // A single saved-interval record is filled.
    return meter().readSavedIntervals(record);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadIntervalEnSaved, _ReadIntervalEnSaved);

// --- Maxima and frozen data

VARKELL_EXPORT uint8_t _Max_power(uint8_t tariff, MaxPowerReading* reading) {
    // Daily maximum of one tariff; only the reading pointer is tested.
    if (reading == nullptr) return kReadFailed;
    return meter().readDailyMaximum(tariff, reading);
}
VARKELL_CHECK_EXPORT(device_api::nr::kMaxPower, _Max_power);

VARKELL_EXPORT uint8_t _ReadMaxPowerValue(uint8_t monthsBack, uint8_t tariff, MaxPowerReading* reading) {
    if (reading == nullptr) return kReadFailed;
    // Months back comes before tariff, the same order MeterNr takes.
    return meter().readMonthlyMaximum(monthsBack, tariff, reading);
}
VARKELL_CHECK_EXPORT(device_api::kReadMaxPowerValue, _ReadMaxPowerValue);

VARKELL_EXPORT uint8_t _FixData() { return meter().freezeData(); }
VARKELL_CHECK_EXPORT(device_api::nr::kFixData, _FixData);

VARKELL_EXPORT uint8_t _ReadFixedData(uint8_t item, uint8_t* kind, double* value) {
    if (kind == nullptr || value == nullptr) return kReadFailed;
    // Both output pointers are required before the meter is asked.
    return meter().readFrozenData(item, kind, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadFixedData, _ReadFixedData);

// --- Limits

VARKELL_EXPORT uint8_t _ReadLimEn(uint8_t tariff, double* value, uint8_t kind) {
    // The host's order (tariff, value, kind) is rearranged into the meter's (tariff, kind, value).
    if (value == nullptr) return kReadFailed;
    return meter().readEnergyLimit(tariff, kind, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadLimEn, _ReadLimEn);

VARKELL_EXPORT uint8_t _WriteLimEn(uint8_t tariff, double value, uint8_t kind) {
    // The same rearrangement for writes: kind goes before value.
    return meter().writeEnergyLimit(tariff, kind, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kWriteLimEn, _WriteLimEn);

VARKELL_EXPORT uint8_t _ReadLimSumEn(double* value, uint8_t kind) {
    if (value == nullptr) return kReadFailed;
    // The host's (value, kind) becomes the meter's (kind, value).
    return meter().readEnergySumLimit(kind, value);
}
VARKELL_CHECK_EXPORT(device_api::kReadLimSumEn, _ReadLimSumEn);

// Same swap of value and kind for the sum-limit write.
VARKELL_EXPORT uint8_t _WriteLimSumEn(double value, uint8_t kind) { return meter().writeEnergySumLimit(kind, value); }
VARKELL_CHECK_EXPORT(device_api::kWriteLimSumEn, _WriteLimSumEn);

VARKELL_EXPORT uint8_t _ReadLimPwr(uint8_t tariff, double* value) {
    if (value == nullptr) return kReadFailed;
    // Power limits take no kind argument, only tariff and value.
    return meter().readPowerLimit(tariff, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadLimPwr, _ReadLimPwr);

VARKELL_EXPORT uint8_t _WriteLimPwr(uint8_t tariff, double value) { return meter().writePowerLimit(tariff, value); }
VARKELL_CHECK_EXPORT(device_api::nr::kWriteLimPwr, _WriteLimPwr);

// --- Relays and load

VARKELL_EXPORT uint8_t _LimitLoadAllowOff(uint8_t kind, uint8_t permission) {
    // Kind and permission pass through unchanged.
    return meter().allowLoadOff(kind, permission);
}
VARKELL_CHECK_EXPORT(device_api::nr::kLimitLoadAllowOff, _LimitLoadAllowOff);

VARKELL_EXPORT uint8_t _ReadReleCfg(uint8_t relay, uint8_t* buffer) {
    // The meter decides how many bytes go into buffer; only null is tested here.
    if (buffer == nullptr) return kReadFailed;
    return meter().readRelayConfig(relay, buffer);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadReleCfg, _ReadReleCfg);

VARKELL_EXPORT uint8_t _WriteReleCfg(uint8_t relay, uint8_t config) { return meter().writeRelayConfig(relay, config); }
VARKELL_CHECK_EXPORT(device_api::nr::kWriteReleCfg, _WriteReleCfg);

// The state byte is not read: the mode says what to switch.
VARKELL_EXPORT uint8_t _OnOffNagr(uint8_t mode, uint8_t*) { return meter().switchLoad(mode); }
VARKELL_CHECK_EXPORT(device_api::kOnOffNagr, _OnOffNagr);

VARKELL_EXPORT uint8_t _ReadReleState(uint8_t* loadRelay, uint8_t* extraRelay) {
    // Both relay outputs must be non-null.
    if (loadRelay == nullptr || extraRelay == nullptr) return kReadFailed;
    return meter().readRelayState(loadRelay, extraRelay);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadReleState, _ReadReleState);

VARKELL_EXPORT uint8_t _ReadLoadConf(uint8_t* flag1, uint8_t* flag2, uint16_t* value) {
    // All three outputs must be non-null.
    if (flag1 == nullptr || flag2 == nullptr || value == nullptr) return kReadFailed;
    return meter().readLoadConfig(flag1, flag2, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kReadLoadConf, _ReadLoadConf);

VARKELL_EXPORT uint8_t _WriteLoadConf(uint8_t flag1, uint8_t flag2, uint16_t value) {
    // Both flags and the value go to the meter in one call.
    return meter().writeLoadConfig(flag1, flag2, value);
}
VARKELL_CHECK_EXPORT(device_api::nr::kWriteLoadConf, _WriteLoadConf);

// --- Operations NR meters do not offer: nothing is sent

VARKELL_EXPORT uint8_t _ReadRamMeter(uint16_t, uint8_t, uint8_t*) { return nr::result::kNotOffered; }
// Each of these returns kNotOffered whatever its arguments are.
VARKELL_CHECK_EXPORT(device_api::kReadRamMeter, _ReadRamMeter);
VARKELL_EXPORT uint8_t _WriteRamMeter(uint16_t, uint8_t, uint8_t) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kWriteRamMeter, _WriteRamMeter);
VARKELL_EXPORT uint8_t _ReadEpRomMeter(uint16_t, uint8_t, uint8_t*) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kReadEpRomMeter, _ReadEpRomMeter);
VARKELL_EXPORT uint8_t _WriteEpRomMeter(uint16_t, uint8_t, uint8_t) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kWriteEpRomMeter, _WriteEpRomMeter);
VARKELL_EXPORT uint8_t _WriteMeterFlag(uint8_t) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kWriteMeterFlag, _WriteMeterFlag);
VARKELL_EXPORT uint8_t _GetPoluchas() { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::nr::kGetPoluchas, _GetPoluchas);
VARKELL_EXPORT uint8_t _ClearPlomb() { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kClearPlomb, _ClearPlomb);
VARKELL_EXPORT uint8_t _ReadWriteLimTarif(uint8_t, uint8_t*) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kReadWriteLimTarif, _ReadWriteLimTarif);
// The int32_t exports widen the same kNotOffered code.
VARKELL_EXPORT int32_t _ConsumptionControl(int32_t, uint8_t) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kConsumptionControl, _ConsumptionControl);
VARKELL_EXPORT int32_t _ReadChannelData(int32_t, ChannelRequest*, int32_t*) { return nr::result::kNotOffered; }
VARKELL_CHECK_EXPORT(device_api::kReadChannelData, _ReadChannelData);

// --- Tariff program, special dates, display items

VARKELL_EXPORT uint8_t _SaveTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    // A null schedule returns kWriteFailed; month and dayType pass through unchecked.
    if (schedule == nullptr) return kWriteFailed;
    return meter().saveTariffProgram(month, dayType, *schedule);
}
VARKELL_CHECK_EXPORT(device_api::kSaveTarifProgram, _SaveTarifProgram);

VARKELL_EXPORT uint8_t _LoadTarifProgram(uint8_t month, uint8_t dayType, DaySchedule* schedule) {
    if (schedule == nullptr) return kReadFailed;
    // The loaded schedule is written into the caller's structure.
    return meter().loadTariffProgram(month, dayType, schedule);
}
VARKELL_CHECK_EXPORT(device_api::kLoadTarifProgram, _LoadTarifProgram);

VARKELL_EXPORT uint8_t _SaveSpecialDates(uint8_t block, SpecialDateEntry* entries) {
    if (entries == nullptr) return kWriteFailed;
    // A read-only span of kSpecialDatesPerCall entries, so the host must supply a full block.
    const std::span<const SpecialDateEntry, kSpecialDatesPerCall> all(entries, kSpecialDatesPerCall);
    return meter().saveSpecialDates(block, all);
}
VARKELL_CHECK_EXPORT(device_api::kSaveSpecialDates, _SaveSpecialDates);

VARKELL_EXPORT uint8_t _LoadSpecialDates(uint8_t block, SpecialDateEntry* entries) {
    if (entries == nullptr) return kReadFailed;
    // A writable span of the same fixed size for the entries that are loaded.
    const std::span<SpecialDateEntry, kSpecialDatesPerCall> all(entries, kSpecialDatesPerCall);
    return meter().loadSpecialDates(block, all);
}
VARKELL_CHECK_EXPORT(device_api::kLoadSpecialDates, _LoadSpecialDates);

VARKELL_EXPORT uint8_t _ReLoadTarifProgram(uint8_t* tariffs) {
    // The meter writes the tariff bytes into the caller's buffer.
    if (tariffs == nullptr) return kReadFailed;
    return meter().reloadTariffProgram(tariffs);
}
VARKELL_CHECK_EXPORT(device_api::kReLoadTarifProgram, _ReLoadTarifProgram);

VARKELL_EXPORT uint8_t _GetCommand(uint8_t item, const char** name) {
    // Without a known core type there is no list, and the caller's pointer
    // stays as it was.
    const auto found = meter().displayItemName(item);
    // The UTF-8 name is converted to Windows-1251 here on each call.
    if (name != nullptr && found) *name = platform::cp1251Literal(*found);
    // Returns kOk even when the item lies past the end of the list.
    return kOk;
}
VARKELL_CHECK_EXPORT(device_api::kGetCommand, _GetCommand);

// The item number goes to the meter, which decides the code it sends.
VARKELL_EXPORT uint8_t _SetCommand(uint8_t item) { return meter().showDisplayItem(item); }
VARKELL_CHECK_EXPORT(device_api::kSetCommand, _SetCommand);

// --- Journal

VARKELL_EXPORT uint8_t _LoadJournal(uint8_t journal, JournalEntry* lines) {
    if (lines == nullptr) return kReadFailed;
    // The fixed span claims kJournalLines entries, so the host's buffer must hold that many.
    return meter().loadJournal(journal, std::span<JournalEntry, kJournalLines>(lines, kJournalLines));
}
VARKELL_CHECK_EXPORT(device_api::kLoadJournal, _LoadJournal);

// Returns the meter's count as is; nothing is tested at this layer.
VARKELL_EXPORT int32_t _DamagedJournalEntries() { return meter().damagedJournalEntries(); }
VARKELL_CHECK_EXPORT(device_api::kDamagedJournalEntries, _DamagedJournalEntries);
