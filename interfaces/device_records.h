#pragma once
// Records that cross the device-library boundary: the host, the device
// libraries (Device/MeterNr.so, Device/JXbu_6.so) and the visualization
// plug-ins all read and write them.
//
// Records without pointers keep the exact byte layout the meters' tools have
// always used (they are also parts of files and of larger plug-in records);
// records with pointers keep their field order with 8-byte pointer cells.
// Every layout is pinned below.

#include <cstddef>
#include <cstdint>

#include "interfaces/records.h"

namespace varkell {

// Length of the text buffers that the number exports read into
// (_ReadFactoryNumber, _ReadAbonentNumber) and of the number texts of the NR
// meter description.
inline constexpr std::size_t kNumberTextSize = 256;

// Length of the buffer that _GetVisualDllName and _GetHelpFile fill.
inline constexpr std::size_t kLibraryNameSize = 51;

// ---------------------------------------------------------------------------
// Identity

// DllDescription: filled by _GetDllDescription of a device library or a
// visualization plug-in. The texts are static texts of the library, valid
// while it is loaded. The host reads Caption and ProtocolFile only.
//
// 64-bit form (the text pointers become 8-byte cells, the bytes keep their
// order):
//   +0 Caption, +8 CaptionFlag, +16 Group, +24 GroupFlag, +32 ProtocolFile;
//   40 bytes.
struct DllDescription {
    const char* Caption;       // model list
    uint8_t CaptionFlag;       // 1
    const char* Group;         // "Счётчики" / "Счетчики"
    uint8_t GroupFlag;         // 0 (NR library, plug-ins) or 1 (JX6 library)
    const char* ProtocolFile;  // protocol-library file name; device libraries only
};
static_assert(sizeof(DllDescription) == 40);
static_assert(offsetof(DllDescription, Caption) == 0);
static_assert(offsetof(DllDescription, CaptionFlag) == 8);
static_assert(offsetof(DllDescription, Group) == 16);
static_assert(offsetof(DllDescription, GroupFlag) == 24);
static_assert(offsetof(DllDescription, ProtocolFile) == 32);

// ---------------------------------------------------------------------------
// Connection

// DeviceConnectParams: nine cells that _ConnectToDevice takes by value as its
// first nine arguments (each an intptr_t, so that cells 6 and 7 can carry
// text pointers), followed by the address of a ConnectCheck. This struct names
// the cells for the caller; connectToDevice() in device_library.h spreads it
// into the nine arguments.
struct DeviceConnectParams {
    intptr_t Cell0 = 0;          // host: 0; read by no library
    intptr_t SourceAddress = 0;  // host: 0; NR source address / JX6 second address byte
    intptr_t AddressHigh = 0;    // host: (meter address >> 8) & 255; stored only
    intptr_t MeterAddress = 0;   // meter address (NR: low 16 bits; JX6: low byte)
    intptr_t Cell4 = 0;          // host: 0; read by no library
    intptr_t UserLevel = 0;      // 0..3; the low byte is stored, read by nothing
    intptr_t ExtraText = 0;      // const char* or 0; copied, read by nothing
    intptr_t PasswordText = 0;   // const char*: the meter password as decimal text
    intptr_t Cell8 = 0;          // host: 0; stored, read by nothing
};
static_assert(sizeof(DeviceConnectParams) == 9 * sizeof(intptr_t));
static_assert(offsetof(DeviceConnectParams, MeterAddress) == 3 * sizeof(intptr_t));
static_assert(offsetof(DeviceConnectParams, UserLevel) == 5 * sizeof(intptr_t));
static_assert(offsetof(DeviceConnectParams, ExtraText) == 6 * sizeof(intptr_t));
static_assert(offsetof(DeviceConnectParams, PasswordText) == 7 * sizeof(intptr_t));
static_assert(offsetof(DeviceConnectParams, Cell8) == 8 * sizeof(intptr_t));

// The text cells of DeviceConnectParams.
inline intptr_t textCell(const char* text) { return reinterpret_cast<intptr_t>(text); }
inline const char* cellText(intptr_t cell) { return reinterpret_cast<const char*>(cell); }

// ConnectCheck result byte.
inline constexpr uint8_t kFactoryNumberDiffers = 0;
inline constexpr uint8_t kFactoryNumberEqual = 1;
inline constexpr uint8_t kFactoryNumberNotChecked = 2;

// ConnectCheck: passed by address after the nine cells. With CheckFlag 1 the
// JX6 library compares the meter's factory number with FactoryNumber; the NR
// library never compares and always answers kFactoryNumberNotChecked.
//
// 64-bit form: +0 FactoryNumber (8-byte cell), +8 CheckFlag, +9 Result,
// +10 two reserved bytes; 16 bytes.
struct ConnectCheck {
    const char* FactoryNumber;
    uint8_t CheckFlag;
    uint8_t Result;
    uint8_t Reserved[2];
};
static_assert(sizeof(ConnectCheck) == 16);
static_assert(offsetof(ConnectCheck, FactoryNumber) == 0);
static_assert(offsetof(ConnectCheck, CheckFlag) == 8);
static_assert(offsetof(ConnectCheck, Result) == 9);
static_assert(offsetof(ConnectCheck, Reserved) == 10);

// ---------------------------------------------------------------------------
// NR meter description

// FullMeterConfig: the NR configuration, one byte per field; the head of
// MeterDescriptionNr and the record of the NR _ReadConfiguration and
// _WriteConfiguration.
struct FullMeterConfig {
    uint8_t TariffCount;                // 1..8
    uint8_t AutoSummerTime;             // 0/1
    uint8_t ExternalTariffing;          // 0/1
    uint8_t CoreType2Mark;              // 1 for core type 2 (set on copy-out only)
    uint8_t DecimalExponent;            // 0..3: energy values / 10^n
    uint8_t WeekendTariffing;           // 0/1
    uint8_t IntervalCode;               // 0 = 60 min, 1 = 30 min, 2 = 15 min
    uint8_t DisplayTime;
    uint8_t ProtectionBit;              // 0/1, read only
    uint8_t ClockCorrectionMode;        // 0/1, read only
    uint8_t UartSpeedCode;              // 0..7: 2400 .. 115200 baud
    uint8_t InterfaceDelayOff;          // 0/1
    uint8_t PasswordLock;               // lock after three wrong passwords, 0/1
    uint8_t RelayOffOnEnergyLimits;     // 0/1
    uint8_t RelayOffOnPowerLimits;      // 0/1
    uint8_t RelayOffOnEnergySumLimit;   // 0/1
    uint8_t SignalRelayPresent;         // 0/1
    uint8_t ExtraSignalRelayPresent;    // 0/1
    uint8_t SignalRelayConfig;          // 0..3
    uint8_t ExtraSignalRelayConfig;     // 0..3
};
static_assert(sizeof(FullMeterConfig) == 20);
static_assert(offsetof(FullMeterConfig, TariffCount) == 0);
static_assert(offsetof(FullMeterConfig, AutoSummerTime) == 1);
static_assert(offsetof(FullMeterConfig, ExternalTariffing) == 2);
static_assert(offsetof(FullMeterConfig, CoreType2Mark) == 3);
static_assert(offsetof(FullMeterConfig, DecimalExponent) == 4);
static_assert(offsetof(FullMeterConfig, WeekendTariffing) == 5);
static_assert(offsetof(FullMeterConfig, IntervalCode) == 6);
static_assert(offsetof(FullMeterConfig, DisplayTime) == 7);
static_assert(offsetof(FullMeterConfig, ProtectionBit) == 8);
static_assert(offsetof(FullMeterConfig, ClockCorrectionMode) == 9);
static_assert(offsetof(FullMeterConfig, UartSpeedCode) == 10);
static_assert(offsetof(FullMeterConfig, InterfaceDelayOff) == 11);
static_assert(offsetof(FullMeterConfig, PasswordLock) == 12);
static_assert(offsetof(FullMeterConfig, RelayOffOnEnergyLimits) == 13);
static_assert(offsetof(FullMeterConfig, RelayOffOnPowerLimits) == 14);
static_assert(offsetof(FullMeterConfig, RelayOffOnEnergySumLimit) == 15);
static_assert(offsetof(FullMeterConfig, SignalRelayPresent) == 16);
static_assert(offsetof(FullMeterConfig, ExtraSignalRelayPresent) == 17);
static_assert(offsetof(FullMeterConfig, SignalRelayConfig) == 18);
static_assert(offsetof(FullMeterConfig, ExtraSignalRelayConfig) == 19);

// Bit 14 of MeterIdentity::OptionWord: the meter has a UART interface.
inline constexpr uint16_t kOptionUart = 1u << 14;

// MeterIdentity: the NR meter identity; at offset 24 of MeterDescriptionNr and
// the record of _ReadMeterCode / _WriteMeterCode. 28 bytes with a date-time at
// offset 8, so it is packed to 4-byte alignment (the natural layout would pad
// it to 32).
#pragma pack(push, 4)
struct MeterIdentity {
    uint8_t CoreType;         // 1 or 2
    uint8_t Model;            // 1..4 within the core type
    uint8_t FirmwareVersion;
    uint8_t Reserved3[5];
    DateTime FirmwareDate;    // written only by _ConnectToDevice
    uint8_t CodeBytes[7];     // execution code bytes, passed through
    uint8_t Reserved23;
    uint16_t OptionWord;      // little-endian; kOptionUart
    uint8_t CodeByte26;       // passed through
    uint8_t CodeByte27;       // passed through
};
#pragma pack(pop)
static_assert(sizeof(MeterIdentity) == 28);
static_assert(alignof(MeterIdentity) == 4);
static_assert(offsetof(MeterIdentity, CoreType) == 0);
static_assert(offsetof(MeterIdentity, Model) == 1);
static_assert(offsetof(MeterIdentity, FirmwareVersion) == 2);
static_assert(offsetof(MeterIdentity, Reserved3) == 3);
static_assert(offsetof(MeterIdentity, FirmwareDate) == 8);
static_assert(offsetof(MeterIdentity, CodeBytes) == 16);
static_assert(offsetof(MeterIdentity, Reserved23) == 23);
static_assert(offsetof(MeterIdentity, OptionWord) == 24);
static_assert(offsetof(MeterIdentity, CodeByte26) == 26);
static_assert(offsetof(MeterIdentity, CodeByte27) == 27);

// MeterDescription, NR form: the whole block that the NR library keeps and
// that its _Get_MeterDescription copies out.
struct MeterDescriptionNr {
    FullMeterConfig Config;              // byte 3 set to 1 for core type 2 on copy-out
    uint8_t Reserved20[4];
    MeterIdentity Identity;
    uint8_t Reserved52[4];
    DateTime MeterClock;                 // the library's running meter clock on copy-out
    uint8_t KD;                          // divider coefficient
    uint8_t KT;                          // left 0 by the library
    uint8_t KK;                          // left 0 by the library
    char SubscriberNumber[kNumberTextSize];  // left 0 by the library
    char FactoryNumber[kNumberTextSize];     // NUL-terminated, on copy-out
    uint8_t Reserved579;
    uint16_t MeterAddress;               // the destination address on copy-out
    uint8_t Reserved582[2];
};
static_assert(sizeof(MeterDescriptionNr) == 584);
static_assert(offsetof(MeterDescriptionNr, Config) == 0);
static_assert(offsetof(MeterDescriptionNr, Reserved20) == 20);
static_assert(offsetof(MeterDescriptionNr, Identity) == 24);
static_assert(offsetof(MeterDescriptionNr, Reserved52) == 52);
static_assert(offsetof(MeterDescriptionNr, MeterClock) == 56);
static_assert(offsetof(MeterDescriptionNr, KD) == 64);
static_assert(offsetof(MeterDescriptionNr, KT) == 65);
static_assert(offsetof(MeterDescriptionNr, KK) == 66);
static_assert(offsetof(MeterDescriptionNr, SubscriberNumber) == 67);
static_assert(offsetof(MeterDescriptionNr, FactoryNumber) == 323);
static_assert(offsetof(MeterDescriptionNr, Reserved579) == 579);
static_assert(offsetof(MeterDescriptionNr, MeterAddress) == 580);
static_assert(offsetof(MeterDescriptionNr, Reserved582) == 582);

// ClockCorrectionEntry: one row of _GetTableCorrection, which fills 256 rows;
// a row with Frequency 0 ends the list.
inline constexpr std::size_t kClockCorrectionRows = 256;
struct ClockCorrectionEntry {
    double Frequency;    // Hz
    double Correction;   // seconds per day
    uint8_t Code;        // the value for _WriteClockCorrection
    uint8_t Reserved[7];
};
static_assert(sizeof(ClockCorrectionEntry) == 24);
static_assert(offsetof(ClockCorrectionEntry, Frequency) == 0);
static_assert(offsetof(ClockCorrectionEntry, Correction) == 8);
static_assert(offsetof(ClockCorrectionEntry, Code) == 16);
static_assert(offsetof(ClockCorrectionEntry, Reserved) == 17);

// ---------------------------------------------------------------------------
// Energy and power

// PeriodEnergy::Status.
enum class PeriodStatus : uint8_t {
    Valid = 0,
    NotYetReached = 1,  // the interval lies after the meter clock
    TooOld = 2,         // older than the meter keeps
    NoData = 3,
    Manual = 4,         // entered by hand (visualization plug-ins only)
};

// PeriodEnergy: one interval of the load profile.
struct PeriodEnergy {
    DateTime Start;
    DateTime End;
    double Energy;
    uint8_t Status;  // PeriodStatus
    uint8_t Reserved[7];
};
static_assert(sizeof(PeriodEnergy) == 32);
static_assert(offsetof(PeriodEnergy, Start) == 0);
static_assert(offsetof(PeriodEnergy, End) == 8);
static_assert(offsetof(PeriodEnergy, Energy) == 16);
static_assert(offsetof(PeriodEnergy, Status) == 24);
static_assert(offsetof(PeriodEnergy, Reserved) == 25);

// MaxPowerReading: a power maximum.
struct MaxPowerReading {
    DateTime Time;  // when the maximum occurred
    double Power;   // twice the half-hour energy
};
static_assert(sizeof(MaxPowerReading) == 16);
static_assert(offsetof(MaxPowerReading, Time) == 0);
static_assert(offsetof(MaxPowerReading, Power) == 8);

// SavedIntervalRecord: filled by the NR _ReadIntervalEnSaved.
struct SavedIntervalItem {
    double Value;
    uint8_t Status;  // 0 valid, 3 no data
    uint8_t Reserved[7];
};
static_assert(sizeof(SavedIntervalItem) == 16);
static_assert(offsetof(SavedIntervalItem, Value) == 0);
static_assert(offsetof(SavedIntervalItem, Status) == 8);

struct SavedIntervalRecord {
    uint8_t Count;  // at most 4
    uint8_t Reserved[7];
    SavedIntervalItem Items[4];
};
static_assert(sizeof(SavedIntervalRecord) == 72);
static_assert(offsetof(SavedIntervalRecord, Count) == 0);
static_assert(offsetof(SavedIntervalRecord, Items) == 8);
static_assert(offsetof(SavedIntervalRecord, Items[1]) == 24);
static_assert(offsetof(SavedIntervalRecord, Items[2]) == 40);
static_assert(offsetof(SavedIntervalRecord, Items[3]) == 56);

// LimitReading: a JX6 limit and whether it is enabled.
struct LimitReading {
    double Value;    // kWh or kW
    double Enabled;  // 0.0 or 1.0
};
static_assert(sizeof(LimitReading) == 16);
static_assert(offsetof(LimitReading, Value) == 0);
static_assert(offsetof(LimitReading, Enabled) == 8);

// ---------------------------------------------------------------------------
// Tariff program

// DayType of schedules and special dates; the JX libraries use 1..3 only.
enum class DayType : uint8_t {
    Special = 0,
    Working = 1,
    Saturday = 2,
    Sunday = 3,
};

// TarifPoint: one tariff switching point. Tariff 0 marks an empty point; the
// first empty point ends the day's list.
struct TarifPoint {
    DateTime Time;   // time of day; date part 0
    uint8_t Tariff;  // 1..8, 0 = empty
    uint8_t Reserved[7];
};
static_assert(sizeof(TarifPoint) == 16);
static_assert(offsetof(TarifPoint, Time) == 0);
static_assert(offsetof(TarifPoint, Tariff) == 8);
static_assert(offsetof(TarifPoint, Reserved) == 9);

// DaySchedule: the points of one day in the order the meter keeps them.
inline constexpr std::size_t kPointsPerDay = 16;
struct DaySchedule {
    TarifPoint Points[kPointsPerDay];
};
static_assert(sizeof(DaySchedule) == 256);
static_assert(offsetof(DaySchedule, Points[15]) == 240);

// SpecialDateEntry: one special date; Date 0 marks a free entry.
struct SpecialDateEntry {
    DateTime Date;    // the libraries return year 2000
    uint8_t DayType;  // DayType
    uint8_t Reserved[7];
};
static_assert(sizeof(SpecialDateEntry) == 16);
static_assert(offsetof(SpecialDateEntry, Date) == 0);
static_assert(offsetof(SpecialDateEntry, DayType) == 8);
static_assert(offsetof(SpecialDateEntry, Reserved) == 9);

// Special dates the load/save exports take: 32 entries (the JX6 library
// writes the first 8 of a month and clears the rest on a read).
inline constexpr std::size_t kSpecialDatesPerCall = 32;

// ---------------------------------------------------------------------------
// Journal

// JournalEntry: one journal line; DateTime 0 marks a free line and ends the
// list. _LoadJournal fills arrays of kJournalLines.
inline constexpr std::size_t kJournalLines = 51;
inline constexpr std::size_t kJournalTextSize = 256;
struct JournalEntry {
    DateTime Time;
    char Text[kJournalTextSize];  // NUL-terminated
};
static_assert(sizeof(JournalEntry) == 264);
static_assert(offsetof(JournalEntry, Time) == 0);
static_assert(offsetof(JournalEntry, Text) == 8);

// ---------------------------------------------------------------------------
// JX6 only

// MeterConfig: the JX configuration, decoded from the meter's configuration
// byte; the record of the JX6 _ReadConfiguration / _WriteConfiguration and
// bytes 8..13 of MeterDescriptionJx.
inline constexpr uint8_t kKeepDecimalCode = 255;  // DecimalCode on a write: keep the current one
struct MeterConfig {
    uint8_t TariffCode;          // tariffs in use - 1 (0..3)
    uint8_t SummerWinterSwitch;  // 1 = automatic change on
    uint8_t ExternalTariffing;   // 0/1
    uint8_t ProfileFlag;         // 1 = the meter keeps a half-hour profile
    uint8_t DecimalCode;         // 0..3 (Divisor 1, 1000, 100, 10); kKeepDecimalCode on a write
    uint8_t WeekendTariffing;    // 0/1
};
static_assert(sizeof(MeterConfig) == 6);
static_assert(offsetof(MeterConfig, TariffCode) == 0);
static_assert(offsetof(MeterConfig, SummerWinterSwitch) == 1);
static_assert(offsetof(MeterConfig, ExternalTariffing) == 2);
static_assert(offsetof(MeterConfig, ProfileFlag) == 3);
static_assert(offsetof(MeterConfig, DecimalCode) == 4);
static_assert(offsetof(MeterConfig, WeekendTariffing) == 5);

// MeterDescription, JX form: the first 32 bytes of the JX plug-ins' meter
// record. The JX6 _Get_MeterDescription writes only the fields named here
// (the reserved bytes are the plug-in's).
struct MeterDescriptionJx {
    uint8_t ModelCode;          // 0, 16 or 32
    uint8_t VariantCode;
    uint8_t Reserved2[2];
    uint32_t KdAndAddress;      // KD * 256 + network address
    MeterConfig Config;
    uint8_t IntervalCode;       // always 1 (30 minutes)
    uint8_t Reserved15[3];
    uint8_t VersionCode;        // 2 for JX6 (0 or 1 for JX4)
    uint8_t Reserved19[5];
    DateTime LastClock;         // the meter clock as last read or written
};
static_assert(sizeof(MeterDescriptionJx) == 32);
static_assert(offsetof(MeterDescriptionJx, ModelCode) == 0);
static_assert(offsetof(MeterDescriptionJx, VariantCode) == 1);
static_assert(offsetof(MeterDescriptionJx, KdAndAddress) == 4);
static_assert(offsetof(MeterDescriptionJx, Config) == 8);
static_assert(offsetof(MeterDescriptionJx, IntervalCode) == 14);
static_assert(offsetof(MeterDescriptionJx, VersionCode) == 18);
static_assert(offsetof(MeterDescriptionJx, LastClock) == 24);

// ClockCheck: filled by the JX6 _TimeCorrection with the meter clock as read
// and its distance from the computer clock.
struct ClockCheck {
    int16_t Year;     // year - 2000
    int16_t Month;
    int16_t Day;
    int16_t Hour;
    int16_t Minute;
    int16_t Second;
    int16_t Zero;     // 0
    uint8_t Reserved[2];
    uint32_t DifferenceSeconds;  // whole seconds, absolute value
};
static_assert(sizeof(ClockCheck) == 20);
static_assert(offsetof(ClockCheck, Year) == 0);
static_assert(offsetof(ClockCheck, Month) == 2);
static_assert(offsetof(ClockCheck, Day) == 4);
static_assert(offsetof(ClockCheck, Hour) == 6);
static_assert(offsetof(ClockCheck, Minute) == 8);
static_assert(offsetof(ClockCheck, Second) == 10);
static_assert(offsetof(ClockCheck, Zero) == 12);
static_assert(offsetof(ClockCheck, Reserved) == 14);
static_assert(offsetof(ClockCheck, DifferenceSeconds) == 16);

// ChannelRequest::Kind and ::Status of the JX6 batch reader _ReadChannelData.
enum class ChannelKind : uint8_t {
    ProfileValue = 1,     // half-hour profile value
    CurrentRegister = 6,
    MonthStartRegister = 8,
};
enum class ChannelStatus : uint8_t {
    Valid = 0,
    NotYetReached = 1,
    NotAvailable = 2,
    ReadFailed = 11,
};

// ChannelRequest: one value asked of _ReadChannelData by an outside poller.
struct ChannelRequest {
    uint8_t Reserved0[2];
    uint8_t Stop;     // non-zero ends the batch with result 1
    uint8_t Kind;     // ChannelKind; other kinds are not served
    uint8_t Tariff;   // 1..4, 0 for the sum
    uint8_t Status;   // out: ChannelStatus
    uint8_t Reserved6[2];
    double Value;     // out
    int16_t Year;     // the moment the value is wanted for
    int16_t Month;
    int16_t Day;
    int16_t Hour;
    int16_t Minute;
    int16_t Second;
    uint8_t Reserved28[4];
};
static_assert(sizeof(ChannelRequest) == 32);
static_assert(offsetof(ChannelRequest, Stop) == 2);
static_assert(offsetof(ChannelRequest, Kind) == 3);
static_assert(offsetof(ChannelRequest, Tariff) == 4);
static_assert(offsetof(ChannelRequest, Status) == 5);
static_assert(offsetof(ChannelRequest, Value) == 8);
static_assert(offsetof(ChannelRequest, Year) == 16);
static_assert(offsetof(ChannelRequest, Month) == 18);
static_assert(offsetof(ChannelRequest, Day) == 20);
static_assert(offsetof(ChannelRequest, Hour) == 22);
static_assert(offsetof(ChannelRequest, Minute) == 24);
static_assert(offsetof(ChannelRequest, Second) == 26);
static_assert(offsetof(ChannelRequest, Reserved28) == 28);

// JournalItem: one ring entry of the JX6 meter journal for outside pollers
// (_ReadJournal). The texts are static texts of the library.
//
// 64-bit form (the two text pointers become 8-byte cells with natural
// alignment): +0 One, +8 JournalName, +16 EventType, +24 EventText,
// +32 Year, +34 Month, +36 Day, +38 Hour, +40 Minute, +42 Second,
// +44 four reserved bytes; 48 bytes.
struct JournalItem {
    int32_t One;              // 1
    const char* JournalName;  // "Журнал (вер.1)"
    int32_t EventType;
    const char* EventText;
    int16_t Year;
    int16_t Month;
    int16_t Day;
    int16_t Hour;
    int16_t Minute;
    int16_t Second;           // 0
    uint8_t Reserved[4];
};
static_assert(sizeof(JournalItem) == 48);
static_assert(offsetof(JournalItem, One) == 0);
static_assert(offsetof(JournalItem, JournalName) == 8);
static_assert(offsetof(JournalItem, EventType) == 16);
static_assert(offsetof(JournalItem, EventText) == 24);
static_assert(offsetof(JournalItem, Year) == 32);
static_assert(offsetof(JournalItem, Month) == 34);
static_assert(offsetof(JournalItem, Day) == 36);
static_assert(offsetof(JournalItem, Hour) == 38);
static_assert(offsetof(JournalItem, Minute) == 40);
static_assert(offsetof(JournalItem, Second) == 42);
static_assert(offsetof(JournalItem, Reserved) == 44);

// The number of ring entries _ReadJournal reports.
inline constexpr std::size_t kJournalRingEntries = 32;

}  // namespace varkell
