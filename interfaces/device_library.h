#pragma once
// Device libraries (Device/MeterNr.so for NR210 meters, Device/JXbu_6.so for
// JX6 meters): turn a meter's command set into plain exported operations. The
// host lists them, binds them to a protocol library and a channel and asks
// them to connect; the visualization plug-ins call the rest.
//
// Exports that both libraries have with one shape are declared once in
// `device_api`. Where the two libraries give one name different shapes, each
// library's form is in `device_api::nr` (MeterNr) or `device_api::jx6`
// (JXbu_6); an export that only one library has is in that library's
// namespace. A caller always knows which library it talks to (the host calls
// only the shared identity, binding and connection exports).
//
// Results: 255 (kResultOk) for success or a result code below, unless a
// comment says otherwise. Texts are NUL-terminated Windows-1251; date-times
// are DateTime (days since 1899-12-30).

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"
#include "interfaces/records.h"

namespace varkell::device_api {

// Result codes both device libraries use (each has its own texts, given by
// its _GetErrorDescription).
inline constexpr uint8_t kNoError = 0;
inline constexpr uint8_t kNotConnected = 2;      // not connected, or the exchange failed
inline constexpr uint8_t kNoAnswer = 20;
inline constexpr uint8_t kNotSupported = 21;     // this meter family lacks it; nothing is sent
inline constexpr uint8_t kWriteFailed = 35;
inline constexpr uint8_t kReadFailed = 36;       // also an argument out of range on a read
inline constexpr uint8_t kBadData = 37;          // JX6
inline constexpr uint8_t kAccessDenied = 40;     // access refused: by the meter, or a JX6 level too low
// Codes with a text in both libraries.
inline constexpr uint8_t kBadInput = 10;         // e.g. a number text that is too long
inline constexpr uint8_t kClockDifference = 15;  // JX6 _TimeCorrection: more than 15 s apart

// --- Identity and binding (every device library of the system answers these)

// 2: PluginKind::Device.
using GetDllType = uint8_t();
// Fills the description with the library's static texts.
using GetDllDescription = void(DllDescription* description);
// 1 for 1049 or 2057, else 0; stores nothing.
using SetLanguage = uint8_t(int32_t language);
// Loads the protocol library at the full path and keeps it; 1 loaded, 0 for a
// null path or a failed load.
using SetProtocol = uint8_t(const char* protocolPath);
// Passes the channel plug-in's full path to the protocol library's
// _SetCommunications; 1, or 0 when no protocol library is loaded or it refuses.
using SetCommunications = uint8_t(const char* channelPath);
// The nine DeviceConnectParams cells by value, then the ConnectCheck.
// 255 connected; NR: 3 already connected, 20 no answer or refused firmware;
// JX6: 20 no answer or password out of range, 36 no answer at address 255.
// kAccessDenied (40) from any library: the meter answered and refused access
// (the password); the host tells it with the library's text for 40.
using ConnectToDevice = int32_t(intptr_t cell0, intptr_t cell1, intptr_t cell2, intptr_t cell3,
                                intptr_t cell4, intptr_t cell5, intptr_t cell6, intptr_t cell7,
                                intptr_t cell8, ConnectCheck* check);
// 255; no meter traffic (NR clears its connected flag, JX6 changes nothing).
using DisconnectFromDevice = int32_t();
// Copies the plug-in's file name ("VisualNR.so", "VisualJX6.so") into a buffer
// of kLibraryNameSize bytes; 255.
using GetVisualDllName = int32_t(char* buffer);
// The address of the code's static text ("Ошибка!" for unknown codes).
using GetErrorDescription = const char*(int32_t code);
// Optional; offered by no library of the system. 0 means: do not ask for
// address and password before a search.
using WindowConnectOnOff = uint8_t();

inline constexpr ExportName<GetDllType> kGetDllType{"_GetDllType"};
inline constexpr ExportName<GetDllDescription> kGetDllDescription{"_GetDllDescription"};
inline constexpr ExportName<SetLanguage> kSetLanguage{"_SetLanguage"};
inline constexpr ExportName<SetProtocol> kSetProtocol{"_SetProtocol"};
inline constexpr ExportName<SetCommunications> kSetCommunications{"_SetCommunications"};
inline constexpr ExportName<ConnectToDevice> kConnectToDevice{"_ConnectToDevice"};
inline constexpr ExportName<DisconnectFromDevice> kDisconnectFromDevice{"_DisconnectFromDevice"};
inline constexpr ExportName<GetVisualDllName> kGetVisualDllName{"_GetVisualDllName"};
inline constexpr ExportName<GetErrorDescription> kGetErrorDescription{"_GetErrorDescription"};
inline constexpr ExportName<WindowConnectOnOff> kWindowConnectOnOff{"_WindowConnectOnOff"};

// Calls _ConnectToDevice with the named cells spread into its nine arguments.
inline int32_t connectToDevice(ConnectToDevice* connect, const DeviceConnectParams& params,
                               ConnectCheck* check) {
    return connect(params.Cell0, params.SourceAddress, params.AddressHigh, params.MeterAddress,
                   params.Cell4, params.UserLevel, params.ExtraText, params.PasswordText,
                   params.Cell8, check);
}

// --- Link

// NR: 255 answered, 20 not. JX6: 21.
using Ping = uint8_t();
// Broadcast ping. NR: 255 always. JX6: 21.
using BCPing = uint8_t();
// Broadcast time synchronisation; 255 always.
using BCTimeSync = uint8_t();
// Shows the current date on the meter's display. NR: 0, sends nothing.
// JX6: 1 written, 0 not.
using PacSen = uint8_t();

inline constexpr ExportName<Ping> kPing{"_Ping"};
inline constexpr ExportName<BCPing> kBCPing{"_BCPing"};
inline constexpr ExportName<BCTimeSync> kBCTimeSync{"_BCTimeSync"};
inline constexpr ExportName<PacSen> kPacSen{"_Pac_Sen"};

// --- Clock

// Kind 1 date, 2 time, 3 both. Kinds 1 and 2 replace only the date or the time
// part of the caller's value. 255; 36 failed read or invalid value.
using ReadDateTime = uint8_t(uint8_t kind, DateTime* value);
// Kind 1 date, 2 time, 3 both. 255; 35 failed write; JX6 40.
using WriteDateTime = uint8_t(uint8_t kind, DateTime value);
// 255 / 36.
using ReadClockCorrection = uint8_t(uint8_t* code);
// A code of a ClockCorrectionEntry. 255 / 35; JX6 40.
using WriteClockCorrection = uint8_t(uint8_t code);
// 1 on, 0 off. 255; 35 for another value (NR) or a failed write.
using TimeCorrectionModeOnOff = uint8_t(uint8_t on);
// Fills kClockCorrectionRows rows; Frequency 0 ends the list. 255; NR 36 for
// an unknown core type.
using GetTableCorrection = uint8_t(ClockCorrectionEntry* rows);

inline constexpr ExportName<ReadDateTime> kReadDateTime{"_ReadDateTime"};
inline constexpr ExportName<WriteDateTime> kWriteDateTime{"_WriteDateTime"};
inline constexpr ExportName<ReadClockCorrection> kReadClockCorrection{"_ReadClockCorrection"};
inline constexpr ExportName<WriteClockCorrection> kWriteClockCorrection{"_WriteClockCorrection"};
inline constexpr ExportName<TimeCorrectionModeOnOff> kTimeCorrectionModeOnOff{"_TimeCorrectionModeOnOff"};
inline constexpr ExportName<GetTableCorrection> kGetTableCorrection{"_GetTableCorrection"};

// --- Settings, switches, coefficients, numbers

// NR: 1 when the protection bit is 0, else 0; 255 / 36.
// JX6: no request, the byte := 0; 255; 40 below access level 3.
using ReadMeterFlag = uint8_t(uint8_t* flag);
// The plug-ins pass 0 lock, 1 unlock. NR: 21. JX6: reads nothing, sends
// nothing; 35; 40 below access level 3.
using WriteMeterFlag = uint8_t(uint8_t unlock);
// Profile interval code 0..2. NR: 255; 35 above 2 or failed. JX6: 21.
using SetInterval = uint8_t(uint8_t code);
// 0/1. NR: 255; 35 above 1 or failed. JX6: 21.
using ExternTarifOnOff = uint8_t(uint8_t on);
using ZimaLetoOnOff = uint8_t(uint8_t on);
using WeekendOnOff = uint8_t(uint8_t on);
// NR: 255 / 35. JX6: 21.
using SetIndTime = uint8_t(uint8_t displayTime);
// Tariff 0..7. NR: 255; 35 above 7 or failed. JX6: 21.
using WriteCurrentTarif = uint8_t(uint8_t tariff);
// NR: 255 / 36. JX6: 21.
using ReadCurrentTarif = uint8_t(uint8_t* tariff);
// NR: 255 / 35. JX6: 21.
using ClearTarifs = uint8_t();
// 21 in both.
using SetMaximumTarif = uint8_t();
// 255 / 36.
using ReadKT = uint8_t(uint8_t* value);
using ReadKD = uint8_t(uint8_t* value);
// NR: 255 / 35. JX6: KT 1..100, KD not 0, else 3; 35; 40.
using WriteKT = uint8_t(uint8_t value);
using WriteKD = uint8_t(uint8_t value);
// NR: 255 / 36, 35. JX6: 21.
using ReadKK = uint8_t(uint8_t* value);
using WriteKK = uint8_t(uint8_t value);
// Password number 0..2 (passwords 1, 2, 3) and its value. 255; 35 failed.
// NR: 35 above 2. JX6: 0 above 2; 40.
using WritePasswordEnergyMetter = uint8_t(uint8_t number, int32_t value);
// NR: 255 / 36. JX6: 21.
using ReadMeterCode = uint8_t(MeterIdentity* identity);
// NR: 255 / 35. JX6: 21.
using WriteMeterCode = uint8_t(MeterIdentity* identity);
// Into a buffer of kNumberTextSize bytes. 255 / 36.
using ReadFactoryNumber = uint8_t(char* text);
using ReadAbonentNumber = uint8_t(char* text);
// 255; 10 bad or too long text; 35 failed; JX6 40.
using WriteFactoryNumber = uint8_t(const char* text);
using WriteAbonentNumber = uint8_t(const char* text);
// Remaining battery resource in percent, 255 unknown. 255 / 36.
using ReadPowerBattery = uint8_t(uint8_t* percent);
// Years. 255 / 35; JX6 35 above 20, 40.
using WritePowerBattery = uint8_t(uint8_t years);

inline constexpr ExportName<ReadMeterFlag> kReadMeterFlag{"_ReadMeterFlag"};
inline constexpr ExportName<WriteMeterFlag> kWriteMeterFlag{"_WriteMeterFlag"};
inline constexpr ExportName<SetInterval> kSetInterval{"_SetInterval"};
inline constexpr ExportName<ExternTarifOnOff> kExternTarifOnOff{"_ExternTarifOnOff"};
inline constexpr ExportName<ZimaLetoOnOff> kZimaLetoOnOff{"_ZimaLetoOnOff"};
inline constexpr ExportName<WeekendOnOff> kWeekendOnOff{"_WeekendOnOff"};
inline constexpr ExportName<SetIndTime> kSetIndTime{"_SetIndTime"};
inline constexpr ExportName<WriteCurrentTarif> kWriteCurrentTarif{"_WriteCurrentTarif"};
inline constexpr ExportName<ReadCurrentTarif> kReadCurrentTarif{"_ReadCurrentTarif"};
inline constexpr ExportName<ClearTarifs> kClearTarifs{"_ClearTarifs"};
inline constexpr ExportName<SetMaximumTarif> kSetMaximumTarif{"_SetMaximumTarif"};
inline constexpr ExportName<ReadKT> kReadKT{"_ReadKT"};
inline constexpr ExportName<ReadKD> kReadKD{"_ReadKD"};
inline constexpr ExportName<WriteKT> kWriteKT{"_WriteKT"};
inline constexpr ExportName<WriteKD> kWriteKD{"_WriteKD"};
inline constexpr ExportName<ReadKK> kReadKK{"_ReadKK"};
inline constexpr ExportName<WriteKK> kWriteKK{"_WriteKK"};
inline constexpr ExportName<WritePasswordEnergyMetter> kWritePasswordEnergyMetter{"_WritePasswordEnergyMetter"};
inline constexpr ExportName<ReadMeterCode> kReadMeterCode{"_ReadMeterCode"};
inline constexpr ExportName<WriteMeterCode> kWriteMeterCode{"_WriteMeterCode"};
inline constexpr ExportName<ReadFactoryNumber> kReadFactoryNumber{"_ReadFactoryNumber"};
inline constexpr ExportName<ReadAbonentNumber> kReadAbonentNumber{"_ReadAbonentNumber"};
inline constexpr ExportName<WriteFactoryNumber> kWriteFactoryNumber{"_WriteFactoryNumber"};
inline constexpr ExportName<WriteAbonentNumber> kWriteAbonentNumber{"_WriteAbonentNumber"};
inline constexpr ExportName<ReadPowerBattery> kReadPowerBattery{"_ReadPowerBattery"};
inline constexpr ExportName<WritePowerBattery> kWritePowerBattery{"_WritePowerBattery"};

// --- Energy, power, limits, load

// Tariff 0 = sum, period 0 = current registers, n = n months back.
// 255; 36 failed. NR: 36 tariff above 8. JX6: 0 tariff above 4 or period
// above 13 (nothing read).
using ReadTarifValue = uint8_t(uint8_t tariff, uint8_t period, double* value);
// Tariff 0 = sum. NR: day 1..45 back; 36 out of range. JX6: day must be 1
// (start of today), else 1.
using ReadTarifValueOfDay = uint8_t(uint8_t tariff, uint8_t day, double* value);
// Instantaneous power. 255 / 36; JX6 37 when KD is 0.
using ReadMPower = uint8_t(double* value);
// Months back (NR 1..13, JX6 1..12), tariff (NR 1..8; JX6 does not read it).
// 255; 36 out of range or failed.
using ReadMaxPowerValue = uint8_t(uint8_t monthsBack, uint8_t tariff, MaxPowerReading* reading);
// The repeated hour of the October change: NR fills up to 5 records, JX6 2.
// 255 / 36.
using GetPeriodEnergySaved = uint8_t(PeriodEnergy* records);
// Mode: bit 1 on/off and bit 0 relay (NR; the state byte is not read), or
// 0 read into the state byte, 1 connect, 2 disconnect, 3 nothing (JX6).
// 255; 35 failed; JX6 36 mode above 3 or failed read.
using OnOffNagr = uint8_t(uint8_t mode, uint8_t* state);
// NR: 21. JX6: clears the seal flag; 255; 36; 35.
using ClearPlomb = uint8_t();
// Flag 0 reads the limit tariff into the byte, else writes it.
// NR: 21. JX6: 255; 36; 35.
using ReadWriteLimTarif = uint8_t(uint8_t write, uint8_t* tariff);
// NR (energy-limit kind 1 initial, 2 current): 255; 36 kind.
using ReadLimSumEn = uint8_t(double* value, uint8_t kind);
// NR (kind 1..3; negative clears): 255; 35 kind. JX6: 21 for both.
using WriteLimSumEn = uint8_t(double value, uint8_t kind);
// 32-bit result. NR: 21. JX6: load 0 disconnect, 1 connect; 255; 2 not
// offered by this model; 36.
using ConsumptionControl = int32_t(int32_t unused, uint8_t connect);
// Batch read for outside pollers: count records. 32-bit result.
// NR: 21. JX6: 255, or 1 at a record with Stop set; counter counts the
// records served.
using ReadChannelData = int32_t(int32_t count, ChannelRequest* requests, int32_t* counter);

inline constexpr ExportName<ReadTarifValue> kReadTarifValue{"_ReadTarifValue"};
inline constexpr ExportName<ReadTarifValueOfDay> kReadTarifValueOfDay{"_ReadTarifValueOfDay"};
inline constexpr ExportName<ReadMPower> kReadMPower{"_ReadMPower"};
inline constexpr ExportName<ReadMaxPowerValue> kReadMaxPowerValue{"_ReadMaxPowerValue"};
inline constexpr ExportName<GetPeriodEnergySaved> kGetPeriodEnergySaved{"_GetPeriodEnergySaved"};
inline constexpr ExportName<OnOffNagr> kOnOffNagr{"_OnOffNagr"};
inline constexpr ExportName<ClearPlomb> kClearPlomb{"_ClearPlomb"};
inline constexpr ExportName<ReadWriteLimTarif> kReadWriteLimTarif{"_ReadWriteLimTarif"};
inline constexpr ExportName<ReadLimSumEn> kReadLimSumEn{"_ReadLimSumEn"};
inline constexpr ExportName<WriteLimSumEn> kWriteLimSumEn{"_WriteLimSumEn"};
inline constexpr ExportName<ConsumptionControl> kConsumptionControl{"_ConsumptionControl"};
inline constexpr ExportName<ReadChannelData> kReadChannelData{"_ReadChannelData"};

// --- Raw memory (NR: 21 for all four)

// JX6: one cell at a 16-bit address; the plug-ins pass count 1.
// 255; 36 / 35; 40 below access level 3.
using ReadRamMeter = uint8_t(uint16_t address, uint8_t count, uint8_t* value);
using WriteRamMeter = uint8_t(uint16_t address, uint8_t count, uint8_t value);
using ReadEpRomMeter = uint8_t(uint16_t address, uint8_t count, uint8_t* value);
using WriteEpRomMeter = uint8_t(uint16_t address, uint8_t count, uint8_t value);

inline constexpr ExportName<ReadRamMeter> kReadRamMeter{"_ReadRamMeter"};
inline constexpr ExportName<WriteRamMeter> kWriteRamMeter{"_WriteRamMeter"};
inline constexpr ExportName<ReadEpRomMeter> kReadEpRomMeter{"_ReadEpRomMeter"};
inline constexpr ExportName<WriteEpRomMeter> kWriteEpRomMeter{"_WriteEpRomMeter"};

// --- Tariff program, special dates, display items

// Month 1..12, DayType. NR: day type 0 only with month 1. Points with tariff 0
// end the list (JX6 writes such a point back as tariff 1).
// Save: 255; 35 refused or failed; JX6 40. Load: 255; 36 refused or failed;
// JX6 37 bad hour. JX6: 10 for a month or day type out of range (nothing sent).
using SaveTarifProgram = uint8_t(uint8_t month, uint8_t dayType, DaySchedule* schedule);
using LoadTarifProgram = uint8_t(uint8_t month, uint8_t dayType, DaySchedule* schedule);
// NR: block must be 1, kSpecialDatesPerCall entries. JX6: month 1..12, the
// first 8 entries are written, all 32 cleared before a read.
// Save: 255; 35; JX6 40. Load: 255; 36.
using SaveSpecialDates = uint8_t(uint8_t blockOrMonth, SpecialDateEntry* entries);
using LoadSpecialDates = uint8_t(uint8_t blockOrMonth, SpecialDateEntry* entries);
// NR: the byte receives the number of tariffs now in use; 255 / 36.
// JX6: the byte is not touched; 255 / 35.
using ReLoadTarifProgram = uint8_t(uint8_t* tariffs);
// The display item's name (a static text), "+++" past the last item; 255.
using GetCommand = uint8_t(uint8_t item, const char** name);
// Shows the display item on the meter. 255 / 35.
using SetCommand = uint8_t(uint8_t item);

inline constexpr ExportName<SaveTarifProgram> kSaveTarifProgram{"_SaveTarifProgram"};
inline constexpr ExportName<LoadTarifProgram> kLoadTarifProgram{"_LoadTarifProgram"};
inline constexpr ExportName<SaveSpecialDates> kSaveSpecialDates{"_SaveSpecialDates"};
inline constexpr ExportName<LoadSpecialDates> kLoadSpecialDates{"_LoadSpecialDates"};
inline constexpr ExportName<ReLoadTarifProgram> kReLoadTarifProgram{"_ReLoadTarifProgram"};
inline constexpr ExportName<GetCommand> kGetCommand{"_GetCommand"};
inline constexpr ExportName<SetCommand> kSetCommand{"_SetCommand"};

// --- Journal

// Fills kJournalLines lines. NR: journal number 1..13; 255 / 36.
// JX6: 0 raw ring, other merged with the journal cache; 255 / 37.
using LoadJournal = uint8_t(uint8_t journalOrMode, JournalEntry* lines);
// The number of entries the last _LoadJournal skipped because the meter
// answered them with a right check value but contents that form no entry
// (free entries are not counted). Optional: a library without it reports none.
using DamagedJournalEntries = int32_t();

inline constexpr ExportName<LoadJournal> kLoadJournal{"_LoadJournal"};
inline constexpr ExportName<DamagedJournalEntries> kDamagedJournalEntries{"_DamagedJournalEntries"};

// ---------------------------------------------------------------------------
// MeterNr only, or MeterNr's form of a name JXbu_6 shapes differently.
namespace nr {

// Result codes of MeterNr alone.
inline constexpr uint8_t kAlreadyConnected = 3;
inline constexpr uint8_t kBadMeterAddress = 11;  // not within 1..65534
inline constexpr uint8_t kEnergyKindNotCounted = 1;  // answered by _TimeCorrection

// Energy-limit kinds of _ReadLimEn, _WriteLimEn, _ReadLimSumEn, _WriteLimSumEn.
inline constexpr uint8_t kLimitInitial = 1;  // the month's initial limit value
inline constexpr uint8_t kLimitCurrent = 2;  // the remainder
inline constexpr uint8_t kLimitBoth = 3;     // writes only

// _SetUserType: the argument is ignored; 1.
using SetUserType = uint8_t(int32_t userType);
// Copies the 584-byte description. 255; 2 not connected or a failed read.
using GetMeterDescription = uint8_t(MeterDescriptionNr* description);
// The meter address for later requests (low 16 bits); 255.
using SetAddress = uint8_t(int32_t address);
// Sends a command with the library's data buffer as data; 255 when executed,
// else 2.
using WriteCommand = uint8_t(uint16_t command, uint8_t dataLength);
// Broadcasts; 255 always.
using BCWriteCurrentTarif = uint8_t(uint8_t tariff);  // tariff 0-based
using BCCorrectionTime = uint8_t(DateTime value);
using TestPlomb = uint8_t();
using FixData = uint8_t();
// 32-bit 1: the meter cannot correct itself from the PC clock.
using TimeCorrection = int32_t();
// 255 / 36; 255 / 35.
using ReadConfiguration = uint8_t(FullMeterConfig* config);
using WriteConfiguration = uint8_t(FullMeterConfig* config);
// The factory-number-written flag. 255 / 36.
using ReadFlagFactoryNumber = uint8_t(uint8_t* flag);
// Lock after three wrong passwords, 0/1. 255; 35 above 1 or failed.
using PswBlockOn = uint8_t(uint8_t on);
// Speed code 0..7, interface delay flag. 255; 35 above 7 or failed.
using WriteUARTConfig = uint8_t(uint8_t speedCode, uint8_t delayOff);
// Address 1..65534; later requests go there. 255; 11 out of range; 35.
using WriteAddresMetter = uint8_t(int32_t address);
// Average power, half-hour energy. 255 / 36.
using ReadAvrgPower = uint8_t(double* value);
using ReadPoluchasEnergy = uint8_t(double* value);
// Count 1..4 intervals from the start (aligned down to the interval grid).
// 255; 36 count out of range or failed.
using GetPeriodEnergy = uint8_t(DateTime start, uint8_t count, PeriodEnergy* records);
// 255 / 36.
using ReadIntervalEnSaved = uint8_t(SavedIntervalRecord* record);
// Yesterday's power maximum of tariff 1..8 (0 goes to the meter as 255).
// 255; 36 above 8 or failed.
using MaxPower = uint8_t(uint8_t tariff, MaxPowerReading* reading);
// 21.
using GetPoluchas = uint8_t();
// Tariff 0..7, kind kLimitInitial/kLimitCurrent; not set reads as -1.0.
// 255; 36 other kind or failed.
using ReadLimEn = uint8_t(uint8_t tariff, double* value, uint8_t kind);
// Kind 1..3; a negative value clears the limit. 255; 35.
using WriteLimEn = uint8_t(uint8_t tariff, double value, uint8_t kind);
// Power limit of a tariff; not set reads as -1.0. 255; 36 / 35.
using ReadLimPwr = uint8_t(uint8_t tariff, double* value);
using WriteLimPwr = uint8_t(uint8_t tariff, double value);
// Kind 0 energy limits, 1 energy-sum limit, 2 power limits; permission 0/1.
// 255; 36.
using LimitLoadAllowOff = uint8_t(uint8_t kind, uint8_t permission);
// Relay 0 (signalling) into byte 2, relay 1 (additional) into byte 3 of a
// 4-byte buffer. 255; 36.
using ReadReleCfg = uint8_t(uint8_t relay, uint8_t* buffer);
using WriteReleCfg = uint8_t(uint8_t relay, uint8_t config);
// Load relay and additional relay states. 255 / 36.
using ReadReleState = uint8_t(uint8_t* loadRelay, uint8_t* extraRelay);
// Core type 2 model 4 only. 255; 36 / 35.
using ReadLoadConf = uint8_t(uint8_t* flag1, uint8_t* flag2, uint16_t* value);
using WriteLoadConf = uint8_t(uint8_t flag1, uint8_t flag2, uint16_t value);
// Item 0..10 of the frozen data: the byte gets the item kind, the float the
// value (item 0: the moment of the freeze). 255; 36.
using ReadFixedData = uint8_t(uint8_t item, uint8_t* kind, double* value);

inline constexpr ExportName<SetUserType> kSetUserType{"_SetUserType"};
inline constexpr ExportName<GetMeterDescription> kGetMeterDescription{"_Get_MeterDescription"};
inline constexpr ExportName<SetAddress> kSetAddress{"_SetAddress"};
inline constexpr ExportName<WriteCommand> kWriteCommand{"_WriteCommand"};
inline constexpr ExportName<BCWriteCurrentTarif> kBCWriteCurrentTarif{"_BCWriteCurrentTarif"};
inline constexpr ExportName<BCCorrectionTime> kBCCorrectionTime{"_BCCorrectionTime"};
inline constexpr ExportName<TestPlomb> kTestPlomb{"_TestPlomb"};
inline constexpr ExportName<FixData> kFixData{"_FixData"};
inline constexpr ExportName<TimeCorrection> kTimeCorrection{"_TimeCorrection"};
inline constexpr ExportName<ReadConfiguration> kReadConfiguration{"_ReadConfiguration"};
inline constexpr ExportName<WriteConfiguration> kWriteConfiguration{"_WriteConfiguration"};
inline constexpr ExportName<ReadFlagFactoryNumber> kReadFlagFactoryNumber{"_ReadFlagFactoryNumber"};
inline constexpr ExportName<PswBlockOn> kPswBlockOn{"_PswBlockOn"};
inline constexpr ExportName<WriteUARTConfig> kWriteUARTConfig{"_WriteUARTConfig"};
inline constexpr ExportName<WriteAddresMetter> kWriteAddresMetter{"_WriteAddresMetter"};
inline constexpr ExportName<ReadAvrgPower> kReadAvrgPower{"_ReadAvrgPower"};
inline constexpr ExportName<ReadPoluchasEnergy> kReadPoluchasEnergy{"_ReadPoluchasEnergy"};
inline constexpr ExportName<GetPeriodEnergy> kGetPeriodEnergy{"_GetPeriodEnergy"};
inline constexpr ExportName<ReadIntervalEnSaved> kReadIntervalEnSaved{"_ReadIntervalEnSaved"};
inline constexpr ExportName<MaxPower> kMaxPower{"_Max_power"};
inline constexpr ExportName<GetPoluchas> kGetPoluchas{"_GetPoluchas"};
inline constexpr ExportName<ReadLimEn> kReadLimEn{"_ReadLimEn"};
inline constexpr ExportName<WriteLimEn> kWriteLimEn{"_WriteLimEn"};
inline constexpr ExportName<ReadLimPwr> kReadLimPwr{"_ReadLimPwr"};
inline constexpr ExportName<WriteLimPwr> kWriteLimPwr{"_WriteLimPwr"};
inline constexpr ExportName<LimitLoadAllowOff> kLimitLoadAllowOff{"_LimitLoadAllowOff"};
inline constexpr ExportName<ReadReleCfg> kReadReleCfg{"_ReadReleCfg"};
inline constexpr ExportName<WriteReleCfg> kWriteReleCfg{"_WriteReleCfg"};
inline constexpr ExportName<ReadReleState> kReadReleState{"_ReadReleState"};
inline constexpr ExportName<ReadLoadConf> kReadLoadConf{"_ReadLoadConf"};
inline constexpr ExportName<WriteLoadConf> kWriteLoadConf{"_WriteLoadConf"};
inline constexpr ExportName<ReadFixedData> kReadFixedData{"_ReadFixedData"};

}  // namespace nr

// ---------------------------------------------------------------------------
// JXbu_6 only, or JXbu_6's form of a name MeterNr shapes differently.
namespace jx6 {

// Result codes of JXbu_6 alone (no texts of their own).
inline constexpr uint8_t kCoefficientOutOfRange = 3;  // _WriteKT, _WriteKD

// _SetUserType: the arguments are not read; grants access level 3; 1.
using SetUserType = uint8_t(int32_t, int32_t, int32_t);
// Writes the 32-byte head of the plug-in's meter record. 255; 0 before a
// connection or when the KD read fails.
using GetMeterDescription = uint8_t(MeterDescriptionJx* description);
// Sets the protocol library's time-out (ms) and attempts through its
// _SetSetting; 255 when set, 0 when the protocol library or its export is
// missing.
using SetTimeOut = uint8_t(uint16_t timeoutMs, uint16_t attempts);
// 2 when the meter answers, 0 when not.
using ConnectTest = uint8_t();
// 21 for both (no broadcast tariff change or clock correction); nothing read.
using BCWriteCurrentTarif = uint8_t();
using BCCorrectionTime = uint8_t();
// Corrects the meter clock from the computer clock when they are at most
// 15 s apart. 32-bit 255; 15 too far apart (nothing written); 20 failed.
using TimeCorrection = int32_t(ClockCheck* check);
// 255 / 36; 255; 40; 35.
using ReadConfiguration = uint8_t(MeterConfig* config);
using WriteConfiguration = uint8_t(MeterConfig* config);
// The network address; the byte is left alone when the read fails. 255 / 36.
using ReadAddresMetter = uint8_t(uint8_t* address);
// The new network address; later requests go there. 255; 40; 35.
using WriteAddresMetter = uint8_t(uint8_t address);
// 21; nothing read.
using WriteNumberLen = uint8_t();
using ReadAvrgPower = uint8_t();
using ReadPoluchasEnergy = uint8_t();
// Count half-hours from the start (aligned down to the half-hour).
// 32-bit; low byte 255 or 36.
using GetPeriodEnergy = int32_t(DateTime start, uint8_t count, PeriodEnergy* records);
// The maximum power. 255 / 36.
using MaxPower = uint8_t(double* value);
// 32-bit: 1 when the meter keeps a half-hour profile, else 0.
using GetPoluchas = int32_t();
// Keeps the energies of the October repeated hour in the meter. 255 / 36.
using Dublicate = uint8_t();
// Forgets the kept repeated hour. 255; 35 when the write fails.
using ClearDublicate = uint8_t();
// Energy limit and its enabled flag; the first argument is not read. 255 / 36.
using ReadLimEn = uint8_t(int32_t unused, LimitReading* reading);
// Energy limit in kWh; the first argument is not read. 255; 10 too large; 35.
using WriteLimEn = uint8_t(int32_t unused, const double* value);
// Power limit and its enabled flag. 255 / 36.
using ReadLimPwr = uint8_t(LimitReading* reading);
// Power limit in kW. 255; 10 too large; 35.
using WriteLimPwr = uint8_t(const double* value);
// Four packed tariff bytes from the tariff area at 2 * start; 32-bit 1;
// 36 when a read fails (the bytes are then left alone).
using CallTarfSum = int32_t(uint8_t start, uint8_t* byte0, uint8_t* byte1, uint8_t* byte2,
                            uint8_t* byte3);
// Merges rawCount ring events from position with the journal cache; answers
// the number of events kept. Called by _LoadJournal in merged mode.
using ShowJournal = uint8_t(int32_t rawCount, int32_t position);
// The callback _ReadJournal calls once with (2, kJournalRingEntries); it
// answers the caller's array of that many JournalItem.
using JournalItemsCallback = JournalItem*(int32_t kind, int32_t count);
// Reads the 32 ring entries into the callback's array for outside pollers;
// the eight leading arguments are not read; counter counts the items filled.
// 32-bit 255; 2 after a failed read.
using ReadJournal = int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                            int32_t, int32_t* counter, JournalItemsCallback* callback);

inline constexpr ExportName<SetUserType> kSetUserType{"_SetUserType"};
inline constexpr ExportName<GetMeterDescription> kGetMeterDescription{"_Get_MeterDescription"};
inline constexpr ExportName<SetTimeOut> kSetTimeOut{"_Set_TimeOUt"};
inline constexpr ExportName<ConnectTest> kConnectTest{"_ConnectTest"};
inline constexpr ExportName<BCWriteCurrentTarif> kBCWriteCurrentTarif{"_BCWriteCurrentTarif"};
inline constexpr ExportName<BCCorrectionTime> kBCCorrectionTime{"_BCCorrectionTime"};
inline constexpr ExportName<TimeCorrection> kTimeCorrection{"_TimeCorrection"};
inline constexpr ExportName<ReadConfiguration> kReadConfiguration{"_ReadConfiguration"};
inline constexpr ExportName<WriteConfiguration> kWriteConfiguration{"_WriteConfiguration"};
inline constexpr ExportName<ReadAddresMetter> kReadAddresMetter{"_ReadAddresMetter"};
inline constexpr ExportName<WriteAddresMetter> kWriteAddresMetter{"_WriteAddresMetter"};
inline constexpr ExportName<WriteNumberLen> kWriteNumberLen{"_WriteNumberLen"};
inline constexpr ExportName<ReadAvrgPower> kReadAvrgPower{"_ReadAvrgPower"};
inline constexpr ExportName<ReadPoluchasEnergy> kReadPoluchasEnergy{"_ReadPoluchasEnergy"};
inline constexpr ExportName<GetPeriodEnergy> kGetPeriodEnergy{"_GetPeriodEnergy"};
inline constexpr ExportName<MaxPower> kMaxPower{"_Max_power"};
inline constexpr ExportName<GetPoluchas> kGetPoluchas{"_GetPoluchas"};
inline constexpr ExportName<Dublicate> kDublicate{"_Dublicate"};
inline constexpr ExportName<ClearDublicate> kClearDublicate{"_ClearDublicate"};
inline constexpr ExportName<ReadLimEn> kReadLimEn{"_ReadLimEn"};
inline constexpr ExportName<WriteLimEn> kWriteLimEn{"_WriteLimEn"};
inline constexpr ExportName<ReadLimPwr> kReadLimPwr{"_ReadLimPwr"};
inline constexpr ExportName<WriteLimPwr> kWriteLimPwr{"_WriteLimPwr"};
inline constexpr ExportName<CallTarfSum> kCallTarfSum{"_CallTarfSum"};
inline constexpr ExportName<ShowJournal> kShowJournal{"_ShowJournal"};
inline constexpr ExportName<ReadJournal> kReadJournal{"_ReadJournal"};

}  // namespace jx6
// ---------------------------------------------------------------------------
// The JX4 device library (outside the system): every export has the shape of
// the JXbu_6 export of the same name, except the address write.
namespace jx4 {

// Version 0: the address 1..255. Version 1: bits 0..7 the address, bits
// 8..15 the subnet address, bit 16 set when only the address is written,
// bit 17 set when only the subnet address is. 255; 35; 10 out of range.
using WriteAddresMetter = uint8_t(uint32_t value);

inline constexpr uint32_t kAddressOnly = 0x10000;
inline constexpr uint32_t kSubnetOnly = 0x20000;

inline constexpr ExportName<WriteAddresMetter> kWriteAddresMetter{"_WriteAddresMetter"};

}  // namespace jx4
}  // namespace varkell::device_api
