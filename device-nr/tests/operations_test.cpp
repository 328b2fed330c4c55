// Every meter operation against the simulated meter: success, refusal,
// silence, a corrupt answer, a short answer and a request that never reached
// the channel; then the refusals made before anything is sent.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Fault;
using sim::Nr210State;
using Bytes = std::vector<uint8_t>;

// Builds a library DateTime from calendar fields, with the last field of makeDateTime fixed at 0.
// The result of makeDateTime is dereferenced without a check, so every caller here passes a real
// calendar date. For example, at(2010, 3, 14) is midnight on 14 March 2010.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// Builds the simulator's own clock type, whole seconds on std::chrono::sys_seconds, from a civil
// date plus hours, minutes and seconds. Checks on simulator state compare against this and not
// against library DateTime values. For example, simTime(2011, 1, 2, 3, 4, 5) is the start of 2
// January 2011 plus 3 h 4 min 5 s.
std::chrono::sys_seconds simTime(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
}

// Holds one of every output a table operation can fill, so each lambda writes to its own field.
// The failure branch compares against an untouched copy. The starting values of byte, value and
// number are sentinels that no successful read in the table expects, so an overwrite on failure
// shows up.
struct Outputs {
    uint8_t byte = 0xEE;
    DateTime value = at(2020, 5, 6, 12, 34, 0);
    double number = -7.25;
    FullMeterConfig config{};
    MeterIdentity identity{};
    // 256 characters hold the longest accepted number, 120 characters, plus its terminator.
    char text[256] = {};
    // Also serves the four-period profile read, which fills only the first four entries.
    PeriodEnergy periods[kRepeatedHourRecords] = {};
    MaxPowerReading maximum{};
    SavedIntervalRecord saved{};
    DaySchedule schedule{};
    std::array<SpecialDateEntry, kSpecialDateEntries> dates{};
    std::array<JournalEntry, kJournalEntryLines> journal{};
    // readRelayConfig fills this buffer, and readRelayState writes its second output into element
    // 0.
    uint8_t relayBuffer[4] = {};
};

// Describes one table row. call runs the operation against the connected meter and returns its
// result code. check, when set, inspects the outputs and the simulator state, and runs only after
// a successful call.
struct OperationCase {
    const char* name;
    uint8_t failure;  // the answer to every failed exchange
    // Returns the library result code; 255 is the value the test requires on success.
    std::function<uint8_t(MeterNr&, Outputs&)> call;
    // May be nullptr, as for ping and the raw command, which have nothing to inspect beyond the
    // result.
    std::function<void(const Outputs&, const Nr210State&)> check;
    bool zeroesNumberFirst = false;  // the one read that clears its value before anything else
};

// Gives points at 7:00, 8:00 and 22:00 with tariffs 1, 2, 1. The third point is stored in
// half-hours: 22 h × 2 = 44, which "save tariff program" expects as {44, 1}.
DaySchedule threePointSchedule() {
    DaySchedule schedule{};
    schedule.Points[0] = {*makeTime(7, 0, 0), 1, {}};
    schedule.Points[1] = {*makeTime(8, 0, 0), 2, {}};
    schedule.Points[2] = {*makeTime(22, 0, 0), 1, {}};
    return schedule;
}

// Its fields produce the bytes checked in "write configuration". Exponent 2 lands in the low
// nibble of config[0]. Interval 1 with the weekend bit 0x10 makes config[1] 0x11. Speed 3 fills
// the high nibble of config[2], and display time 9 becomes config[3]. The refused-configuration
// test reuses it with other exponents.
FullMeterConfig sampleConfig() {
    FullMeterConfig c{};
    c.DecimalExponent = 2;
    c.IntervalCode = 1;
    c.WeekendTariffing = 1;
    c.DisplayTime = 9;
    c.UartSpeedCode = 3;
    return c;
}

// Each row runs once for every Failure value. Its failure field is the result expected whenever
// the exchange fails: 35 for most writes, 36 for reads and for allowLoadOff, 20 for ping and 2 for
// the raw command.
const OperationCase kOperations[] = {
    {"ping", 20, [](MeterNr& m, Outputs&) { return m.ping(); }, nullptr},
    {"raw command", 2, [](MeterNr& m, Outputs&) { return m.writeCommand(0x001, 0); }, nullptr},
    {"read date", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(1, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2010, 3, 14, 12, 34, 0)); }},
    {"read time", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(2, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2020, 5, 6, 12, 0, 0)); }},
    {"read date and time", 36, [](MeterNr& m, Outputs& o) { return m.readDateTime(3, &o.value); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.value, at(2010, 3, 14, 12, 0, 0)); }},
    {"write date", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(1, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2011, 1, 2, 12, 0, 0)); }},
    {"write time", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(2, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2010, 3, 14, 3, 4, 5)); }},
    {"write date and time", 35, [](MeterNr& m, Outputs&) { return m.writeDateTime(3, at(2011, 1, 2, 3, 4, 5)); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clock, simTime(2011, 1, 2, 3, 4, 5)); }},
    {"read clock correction", 36, [](MeterNr& m, Outputs& o) { return m.readClockCorrection(&o.byte); },
     [](const Outputs& o, const Nr210State& s) { EXPECT_EQ(o.byte, s.clockCorrection); }},
    {"write clock correction", 35, [](MeterNr& m, Outputs&) { return m.writeClockCorrection(70); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.clockCorrection, 70); }},
    {"correction mode", 35, [](MeterNr& m, Outputs&) { return m.setTimeCorrectionMode(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[0] & 0x40, 0x40); }},
    {"read configuration", 36, [](MeterNr& m, Outputs& o) { return m.readConfiguration(&o.config); },
     [](const Outputs& o, const Nr210State&) {
         // These come from the simulator's default configuration, not from SetUp; UartSpeedCode 2
         // is the stored speed before any write.
         EXPECT_EQ(o.config.TariffCount, 4);
         EXPECT_EQ(o.config.DecimalExponent, 2);
         EXPECT_EQ(o.config.IntervalCode, 1);
         EXPECT_EQ(o.config.UartSpeedCode, 2);
     }},
    {"write configuration", 35, [](MeterNr& m, Outputs&) { return m.writeConfiguration(sampleConfig()); },
     [](const Outputs&, const Nr210State& s) {
         // Only the low nibble of config[0] is checked, because other bits of that byte carry
         // flags such as 0x40 and 0x10 tested elsewhere.
         EXPECT_EQ(s.config[0] & 0x0F, 0x02);
         EXPECT_EQ(s.config[1], 0x11);
         EXPECT_EQ(s.config[2], 0x33);  // speed 3, tariff count kept
         EXPECT_EQ(s.config[3], 9);
     }},
    {"read meter flag", 36, [](MeterNr& m, Outputs& o) { return m.readMeterFlag(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 1); }},
    {"read factory-number flag", 36, [](MeterNr& m, Outputs& o) { return m.readFactoryNumberFlag(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 0); }},
    {"set interval", 35, [](MeterNr& m, Outputs&) { return m.setInterval(2); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 3, 2); }},
    {"external tariffing", 35, [](MeterNr& m, Outputs&) { return m.setExternalTariffing(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x04, 0x04); }},
    {"summer time", 35, [](MeterNr& m, Outputs&) { return m.setSummerWinterTime(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x08, 0x08); }},
    {"weekend tariffing", 35, [](MeterNr& m, Outputs&) { return m.setWeekendTariffing(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[1] & 0x10, 0x10); }},
    {"password lock", 35, [](MeterNr& m, Outputs&) { return m.setPasswordLock(1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[2] & 0x08, 0x08); }},
    {"uart config", 35, [](MeterNr& m, Outputs&) { return m.writeUartConfig(5, 1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[2] & 0xF0, 0xD0); }},
    {"display time", 35, [](MeterNr& m, Outputs&) { return m.setDisplayTime(17); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[3], 17); }},
    {"write current tariff", 35, [](MeterNr& m, Outputs&) { return m.writeCurrentTariff(3); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.currentTariff, 3); }},
    {"read current tariff", 36, [](MeterNr& m, Outputs& o) { return m.readCurrentTariff(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 0); }},
    {"clear tariffs", 35, [](MeterNr& m, Outputs&) { return m.clearTariffs(); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.tariffClears, 1); }},
    {"read KT", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KT, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 1); }},
    {"read KD", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KD, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 2); }},
    {"read KK", 36, [](MeterNr& m, Outputs& o) { return m.readCoefficient(Coefficient::KK, &o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 3); }},
    {"write KT", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KT, 40); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kt, 40); }},
    {"write KD", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KD, 41); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kd, 41); }},
    {"write KK", 35, [](MeterNr& m, Outputs&) { return m.writeCoefficient(Coefficient::KK, 42); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.kk, 42); }},
    {"write address", 35, [](MeterNr& m, Outputs&) { return m.writeMeterAddress(300); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.address, 300); }},
    {"write password", 35, [](MeterNr& m, Outputs&) { return m.writeMeterPassword(1, 0x01020304); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.passwords[1], 0x01020304u); }},
    {"read meter code", 36, [](MeterNr& m, Outputs& o) { return m.readMeterCode(&o.identity); },
     [](const Outputs& o, const Nr210State& s) {
         // CoreType must match the simulator state. The two code bytes are fixed values of the
         // simulator's default identity.
         EXPECT_EQ(o.identity.CoreType, s.coreType);
         EXPECT_EQ(o.identity.CodeBytes[6], 7);
         EXPECT_EQ(o.identity.CodeByte27, 0x27);
     }},
    {"write meter code", 35,
     [](MeterNr& m, Outputs& o) {
         // Changes one code byte and the option word in the output struct and writes it back
         // whole. The check then sees both values in the simulator.
         o.identity.CodeBytes[0] = 0x99;
         o.identity.OptionWord = 0x4001;
         return m.writeMeterCode(o.identity);
     },
     [](const Outputs&, const Nr210State& s) {
         EXPECT_EQ(s.codeBytes[0], 0x99);
         EXPECT_EQ(s.optionWord, 0x4001);
     }},
    {"read factory number", 36, [](MeterNr& m, Outputs& o) { return m.readNumber(NumberKind::Factory, o.text); },
     [](const Outputs& o, const Nr210State&) { EXPECT_STREQ(o.text, "0012345"); }},
    {"write factory number", 35, [](MeterNr& m, Outputs&) { return m.writeNumber(NumberKind::Factory, "98765"); },
     [](const Outputs&, const Nr210State& s) {
         // The number is stored reversed, so its last character '5' comes first. Writing it also
         // sets bit 0x10 of config[0].
         EXPECT_EQ(s.factoryNumber[0], '5');
         EXPECT_EQ(s.config[0] & 0x10, 0x10);
     }},
    {"read subscriber number", 36,
     [](MeterNr& m, Outputs& o) { return m.readNumber(NumberKind::Subscriber, o.text); },
     [](const Outputs& o, const Nr210State&) { EXPECT_STREQ(o.text, "AB-17"); }},
    {"write subscriber number", 35,
     [](MeterNr& m, Outputs&) { return m.writeNumber(NumberKind::Subscriber, "X1"); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.subscriberNumber[0], '1'); }},
    {"read battery", 36, [](MeterNr& m, Outputs& o) { return m.readBattery(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 100); }},
    {"write battery", 35, [](MeterNr& m, Outputs&) { return m.writeBattery(2); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.batteryMonths, 24); }},

    // Energy registers and power (divisor 100)
    {"read sum energy", 36, [](MeterNr& m, Outputs& o) { return m.readTariffValue(0, 0, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 1234.56); }},
    {"read tariff energy", 36, [](MeterNr& m, Outputs& o) { return m.readTariffValue(3, 2, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 31034.56); }},
    {"read day sum energy", 36, [](MeterNr& m, Outputs& o) { return m.readTariffValueOfDay(0, 1, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 1233.56); }},
    {"read day tariff energy", 36, [](MeterNr& m, Outputs& o) { return m.readTariffValueOfDay(2, 45, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 41189.56); }},
    {"read instant power", 36, [](MeterNr& m, Outputs& o) { return m.readInstantPower(&o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 123.45); }},
    {"read average power", 36, [](MeterNr& m, Outputs& o) { return m.readAveragePower(&o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 234.56); }},
    {"read half-hour energy", 36, [](MeterNr& m, Outputs& o) { return m.readHalfHourEnergy(&o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, 34.56); }},
    {"daily maximum", 36, [](MeterNr& m, Outputs& o) { return m.readDailyMaximum(0, &o.maximum); },
     [](const Outputs& o, const Nr210State&) {
         // The daily maximum's time lies on 13 March, the day before the simulator's 14 March
         // clock.
         EXPECT_DOUBLE_EQ(o.maximum.Time, at(2010, 3, 13, 9, 30));
         EXPECT_DOUBLE_EQ(o.maximum.Power, 30.0);
     }},
    {"monthly maximum", 36, [](MeterNr& m, Outputs& o) { return m.readMonthlyMaximum(1, 1, &o.maximum); },
     [](const Outputs& o, const Nr210State&) {
         // The power is the raw value over the divisor 100, times 2.
         EXPECT_DOUBLE_EQ(o.maximum.Time, at(2010, 2, 15, 18, 30));
         EXPECT_DOUBLE_EQ(o.maximum.Power, 0x2345 / 100.0 * 2);  // 16 bits on model 1
     }},
    {"frozen moment", 36, [](MeterNr& m, Outputs& o) { return m.readFrozenData(0, &o.byte, &o.number); },
     [](const Outputs& o, const Nr210State&) {
         // Item 0 is the frozen moment, so the number output carries a DateTime rather than an
         // energy value.
         EXPECT_EQ(o.byte, 0);
         EXPECT_DOUBLE_EQ(o.number, at(2010, 3, 1, 1, 0));
     }},
    {"frozen value", 36, [](MeterNr& m, Outputs& o) { return m.readFrozenData(10, &o.byte, &o.number); },
     [](const Outputs& o, const Nr210State&) {
         // Item 10 reports its own index as the kind and a value scaled by the divisor.
         EXPECT_EQ(o.byte, 10);
         EXPECT_DOUBLE_EQ(o.number, 10.10);  // 24 bits
     }},

    // Profile
    {"profile", 36, [](MeterNr& m, Outputs& o) { return m.getPeriodEnergy(at(2010, 3, 14, 10, 0), 4, o.periods); },
     [](const Outputs& o, const Nr210State&) {
         // The SetUp entry of 100 at 10:00 gives 100 / 100 = 1.0. SetUp stores nothing at 10:30,
         // so period 1 reports status 3. Four half-hour periods from 10:00 end at 12:00.
         EXPECT_DOUBLE_EQ(o.periods[0].Energy, 1.0);
         EXPECT_EQ(o.periods[1].Status, 3);
         EXPECT_DOUBLE_EQ(o.periods[3].End, at(2010, 3, 14, 12, 0));
     }},
    {"repeated hour", 36, [](MeterNr& m, Outputs& o) { return m.getRepeatedHourEnergy(std::span(o.periods)); },
     [](const Outputs& o, const Nr210State&) {
         // The repeated hour begins at 2:00 on 31 October 2010. Its third period ends at 3:30, and
         // the fourth entry is left at zero.
         EXPECT_DOUBLE_EQ(o.periods[0].Start, at(2010, 10, 31, 2, 0));
         EXPECT_DOUBLE_EQ(o.periods[2].End, at(2010, 10, 31, 3, 30));
         EXPECT_EQ(o.periods[2].Status, 3);
         EXPECT_EQ(o.periods[3].Start, 0.0);
     }},
    {"saved intervals", 36, [](MeterNr& m, Outputs& o) { return m.readSavedIntervals(&o.saved); },
     [](const Outputs& o, const Nr210State&) {
         // Three saved intervals come back. The first value, 5.01, is scaled by the divisor 100.
         EXPECT_EQ(o.saved.Count, 3);
         EXPECT_DOUBLE_EQ(o.saved.Items[0].Value, 5.01);
         EXPECT_EQ(o.saved.Items[1].Status, 3);
     }},

    // Limits and relays
    {"read energy limit", 36, [](MeterNr& m, Outputs& o) { return m.readEnergyLimit(2, 1, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, -1.0); }},
    {"write energy limit", 35, [](MeterNr& m, Outputs&) { return m.writeEnergyLimit(2, 3, 0.29); },
     [](const Outputs&, const Nr210State& s) {
         // 0.29 × divisor 100 = 29. A write fills both the initial and the current limit of that
         // tariff.
         EXPECT_EQ(s.energyLimitInitial[2], 29u);
         EXPECT_EQ(s.energyLimitCurrent[2], 29u);
     }},
    {"read energy-sum limit", 36, [](MeterNr& m, Outputs& o) { return m.readEnergySumLimit(2, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, -1.0); }, true},
    {"write energy-sum limit", 35, [](MeterNr& m, Outputs&) { return m.writeEnergySumLimit(1, 5.5); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.energySumLimitInitial, 550u); }},
    {"read power limit", 36, [](MeterNr& m, Outputs& o) { return m.readPowerLimit(0, &o.number); },
     [](const Outputs& o, const Nr210State&) { EXPECT_DOUBLE_EQ(o.number, -1.0); }},
    {"write power limit", 35, [](MeterNr& m, Outputs&) { return m.writePowerLimit(7, 12.34); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.powerLimits[7], 1234u); }},
    {"allow load off", 36, [](MeterNr& m, Outputs&) { return m.allowLoadOff(2, 1); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[4] & 0x20, 0x20); }},
    {"read relay config", 36, [](MeterNr& m, Outputs& o) { return m.readRelayConfig(1, o.relayBuffer); },
     [](const Outputs& o, const Nr210State&) {
         // SetUp put 0x08 into config[4], which reads back as 2 in the last buffer byte.
         EXPECT_EQ(o.relayBuffer[3], 2);
         EXPECT_EQ(o.relayBuffer[2], 0);
     }},
    {"write relay config", 35, [](MeterNr& m, Outputs&) { return m.writeRelayConfig(0, 3); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.config[4] & 0x03, 3); }},
    {"switch load", 35, [](MeterNr& m, Outputs&) { return m.switchLoad(3); },
     [](const Outputs&, const Nr210State& s) { EXPECT_TRUE(s.extraRelayOn); }},
    {"relay state", 36, [](MeterNr& m, Outputs& o) { return m.readRelayState(&o.byte, &o.relayBuffer[0]); },
     [](const Outputs& o, const Nr210State&) {
         // readRelayState reports the relay as 1 and fills the second output, element 0 of
         // relayBuffer, with 0.
         EXPECT_EQ(o.byte, 1);
         EXPECT_EQ(o.relayBuffer[0], 0);
     }},

    // Tariff program, special dates, display, journal
    {"save tariff program", 35, [](MeterNr& m, Outputs&) { return m.saveTariffProgram(5, 2, threePointSchedule()); },
     [](const Outputs&, const Nr210State& s) {
         // The third point, 22:00 tariff 1, is stored as 44 half-hours and tariff 1.
         EXPECT_EQ(s.schedules[21][2], (std::array<uint8_t, 2>{44, 1}));
     }},
    {"load tariff program", 36, [](MeterNr& m, Outputs& o) { return m.loadTariffProgram(1, 1, &o.schedule); },
     [](const Outputs& o, const Nr210State&) {
         // SetUp stored {13, 2}: 13 half-hours is 6:30, with tariff 2. No second point was stored,
         // so its tariff reads as 0.
         EXPECT_DOUBLE_EQ(o.schedule.Points[0].Time, *makeTime(6, 30, 0));
         EXPECT_EQ(o.schedule.Points[0].Tariff, 2);
         EXPECT_EQ(o.schedule.Points[1].Tariff, 0);
     }},
    {"save special dates", 35,
     [](MeterNr& m, Outputs& o) {
         // 31 December with day type 3 is stored as BCD day 0x31, BCD month 0x12 and the type; the
         // year is not stored.
         o.dates[0] = {at(2000, 12, 31), 3, {}};
         return m.saveSpecialDates(1, o.dates);
     },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.specialDates[0], (std::array<uint8_t, 3>{0x31, 0x12, 3})); }},
    {"load special dates", 36, [](MeterNr& m, Outputs& o) { return m.loadSpecialDates(1, o.dates); },
     [](const Outputs& o, const Nr210State&) {
         // The SetUp entry {0x07, 0x01, 0} reads back as 7 January, with the year given as 2000.
         // The second entry was never set and stays at zero.
         EXPECT_DOUBLE_EQ(o.dates[0].Date, at(2000, 1, 7));
         EXPECT_EQ(o.dates[0].DayType, 0);
         EXPECT_EQ(o.dates[1].Date, 0.0);
     }},
    {"reload tariff program", 36, [](MeterNr& m, Outputs& o) { return m.reloadTariffProgram(&o.byte); },
     [](const Outputs& o, const Nr210State&) { EXPECT_EQ(o.byte, 4); }},
    {"show display item", 35, [](MeterNr& m, Outputs&) { return m.showDisplayItem(8); },
     [](const Outputs&, const Nr210State& s) { EXPECT_EQ(s.displayedCode, 0x19); }},
    {"load journal", 36, [](MeterNr& m, Outputs& o) { return m.loadJournal(3, o.journal); },
     [](const Outputs& o, const Nr210State&) {
         // The record SetUp put at journals[2][5] is the first line returned for journal 3, and
         // the next line stays empty.
         EXPECT_DOUBLE_EQ(o.journal[0].Time, at(2010, 3, 10, 8, 15, 30));
         EXPECT_EQ(o.journal[1].Time, 0.0);
     }},
};

// None runs the exchange untouched. Refusal, Silence, BadCheck and ShortAnswer each queue one
// simulated fault. NotSent stops the request from reaching the channel. caseName's name table
// follows this enumerator order.
enum class Failure { None, Refusal, Silence, BadCheck, ShortAnswer, NotSent };

// Parameterised over every table row crossed with every Failure, on the shared meter, link and
// simulator of MeterTest.
class OperationTest : public MeterTest,
                      public ::testing::WithParamInterface<std::tuple<OperationCase, Failure>> {
protected:
    // Seeds the state that the success checks expect, before connectAndClear. This keeps the
    // connection's own requests out of the later log.
    void SetUp() override {
        simulator.update([](Nr210State& s) {
            using namespace std::chrono;
            sim::storeNumber(s.factoryNumber, "0012345");
            sim::storeNumber(s.subscriberNumber, "AB-17");
            // With divisor 100, these raw values read back as 1.0, 3.0 and 4.0. The 10:30 slot is
            // left empty on purpose.
            s.profile[simTime(2010, 3, 14, 10, 0, 0)] = 100;
            s.profile[simTime(2010, 3, 14, 11, 0, 0)] = 300;
            s.profile[simTime(2010, 3, 14, 11, 30, 0)] = 400;
            s.config[4] = 0x08;  // additional signalling relay configuration 2
            s.schedules[1][0] = {13, 2};
            s.specialDates[0] = {0x07, 0x01, 0};
            // loadJournal(3) returns this record as its first line.
            s.journals[2][5] = sim::journalRecord(simTime(2010, 3, 10, 8, 15, 30), 1, 0x84);
        });
        connectAndClear();
    }
};

TEST_P(OperationTest, AnswersAsTheMeterDid) {
    const auto& [operation, failure] = GetParam();
    // A queued fault affects only the next exchange, so each run fails exactly the operation's own
    // exchange.
    switch (failure) {
        case Failure::Refusal: link.faults().push({Fault::Refusal}); break;
        case Failure::Silence: link.faults().push({Fault::Silence}); break;
        case Failure::BadCheck: link.faults().push({Fault::BadCheck}); break;
        case Failure::ShortAnswer: link.faults().push({Fault::ShortAnswer}); break;
        case Failure::NotSent: link.reachesChannel = false; break;
        case Failure::None: break;
    }
    // before is copied before the call, so any write by the operation into outputs shows up in the
    // comparisons below.
    Outputs outputs;
    const Outputs before = outputs;
    const uint8_t result = operation.call(meter, outputs);
    // ASSERT stops the test on a failed call, so check never inspects outputs that a failed
    // exchange left unset.
    if (failure == Failure::None) {
        ASSERT_EQ(result, 255);
        if (operation.check) operation.check(outputs, simulator.state());
        return;
    }
    // Every failure kind, including a request that never reached the channel, must map to the
    // row's single failure code.
    EXPECT_EQ(result, operation.failure);
    // A failed read leaves the caller's value as it was.
    EXPECT_EQ(outputs.byte, before.byte);
    EXPECT_EQ(outputs.value, before.value);
    // Only "read energy-sum limit" sets zeroesNumberFirst; its number is 0.0 after a failure
    // instead of the -7.25 sentinel.
    EXPECT_EQ(outputs.number, operation.zeroesNumberFirst ? 0.0 : before.number);
    EXPECT_EQ(outputs.maximum.Time, before.maximum.Time);
    EXPECT_EQ(outputs.saved.Count, before.saved.Count);
}

// Builds a name that gtest accepts. It joins the row name and the failure label, then replaces
// every character that is not a letter or digit with '_'. For example, "read factory-number flag"
// with Refusal becomes "read_factory_number_flag_Refused".
std::string caseName(const ::testing::TestParamInfo<OperationTest::ParamType>& info) {
    // Indexed by the Failure enumerator value, so this list must keep the enumerator order.
    static const char* kFailures[] = {"Ok", "Refused", "Silent", "BadCheck", "ShortAnswer", "NotSent"};
    std::string name = std::string(std::get<0>(info.param).name) + "_" +
                       kFailures[static_cast<int>(std::get<1>(info.param))];
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

// Combine makes the full cross product: every kOperations row runs six times, once per failure
// kind.
INSTANTIATE_TEST_SUITE_P(EveryOperation, OperationTest,
                         ::testing::Combine(::testing::ValuesIn(kOperations),
                                            ::testing::Values(Failure::None, Failure::Refusal,
                                                              Failure::Silence, Failure::BadCheck,
                                                              Failure::ShortAnswer, Failure::NotSent)),
                         caseName);

// --- Refusals made before anything is sent

struct RefusedCase {
    // Names the instantiated test after passing through the same character replacement as
    // caseName.
    const char* name;
    // The result the call must return while sending nothing.
    uint8_t result;
    std::function<uint8_t(MeterNr&)> call;
};

// Each case pairs with an accepted value tested elsewhere. Day 45 is accepted but 0 and 46 are
// not. Months back 13 is accepted but 0 and 14 are not. Frozen item 10 passes but 11 does not,
// four profile periods pass but five do not, and 120 characters pass but 121 do not. The clock
// kinds 0 and 4 return 255 while sending nothing.
const RefusedCase kRefusedBeforeSending[] = {
    {"read clock kind 0", 255, [](MeterNr& m) { DateTime v = 0; return m.readDateTime(0, &v); }},
    {"read clock kind 4 leaves the value", 255, [](MeterNr& m) {
         // The lambda returns 0 when the value changed, so the expected 255 fails if kind 4
         // touched the output.
         DateTime v = 1.5;
         const uint8_t result = m.readDateTime(4, &v);
         return v == 1.5 ? result : uint8_t{0};
     }},
    {"write clock kind 0", 255, [](MeterNr& m) { return m.writeDateTime(0, at(2010, 1, 1)); }},
    {"write clock kind 4", 255, [](MeterNr& m) { return m.writeDateTime(4, at(2010, 1, 1)); }},
    {"write clock before 2000", 35, [](MeterNr& m) { return m.writeDateTime(3, at(1999, 12, 31)); }},
    {"interval 3", 35, [](MeterNr& m) { return m.setInterval(3); }},
    {"external tariffing 2", 35, [](MeterNr& m) { return m.setExternalTariffing(2); }},
    {"summer time 2", 35, [](MeterNr& m) { return m.setSummerWinterTime(2); }},
    {"weekend 2", 35, [](MeterNr& m) { return m.setWeekendTariffing(2); }},
    {"password lock 2", 35, [](MeterNr& m) { return m.setPasswordLock(2); }},
    {"correction mode 2", 35, [](MeterNr& m) { return m.setTimeCorrectionMode(2); }},
    {"uart speed 8", 35, [](MeterNr& m) { return m.writeUartConfig(8, 0); }},
    {"current tariff 8", 35, [](MeterNr& m) { return m.writeCurrentTariff(8); }},
    {"password number 3", 35, [](MeterNr& m) { return m.writeMeterPassword(3, 1); }},
    {"address 0", 11, [](MeterNr& m) { return m.writeMeterAddress(0); }},
    {"address 65535", 11, [](MeterNr& m) { return m.writeMeterAddress(65535); }},
    {"address -5", 11, [](MeterNr& m) { return m.writeMeterAddress(-5); }},
    {"battery 22 years", 35, [](MeterNr& m) { return m.writeBattery(22); }},
    {"factory number of 121", 10, [](MeterNr& m) { return m.writeNumber(NumberKind::Factory, std::string(121, '1').c_str()); }},
    {"subscriber number of 121", 10, [](MeterNr& m) { return m.writeNumber(NumberKind::Subscriber, std::string(121, '1').c_str()); }},
    {"configuration with exponent 4", 35, [](MeterNr& m) {
         // Exponent 4 is refused locally, while 1, 2 and 3 go out in the refused-configuration
         // test. SendsNothing also checks that the divisor did not move.
         FullMeterConfig c = sampleConfig();
         c.DecimalExponent = 4;
         return m.writeConfiguration(c);
     }},
    {"raw command of 16 bytes", 2, [](MeterNr& m) { return m.writeCommand(0x001, 16); }},
    {"energy of tariff 9", 36, [](MeterNr& m) { double v = 0; return m.readTariffValue(9, 0, &v); }},
    {"day energy of day 0", 36, [](MeterNr& m) { double v = 0; return m.readTariffValueOfDay(1, 0, &v); }},
    {"day energy of day 46", 36, [](MeterNr& m) { double v = 0; return m.readTariffValueOfDay(1, 46, &v); }},
    {"day energy of tariff 9", 36, [](MeterNr& m) { double v = 0; return m.readTariffValueOfDay(9, 1, &v); }},
    {"daily maximum of tariff 9", 36, [](MeterNr& m) { MaxPowerReading r{}; return m.readDailyMaximum(9, &r); }},
    {"monthly maximum 0 months back", 36, [](MeterNr& m) { MaxPowerReading r{}; return m.readMonthlyMaximum(0, 1, &r); }},
    {"monthly maximum 14 months back", 36, [](MeterNr& m) { MaxPowerReading r{}; return m.readMonthlyMaximum(14, 1, &r); }},
    {"monthly maximum of tariff 0", 36, [](MeterNr& m) { MaxPowerReading r{}; return m.readMonthlyMaximum(1, 0, &r); }},
    {"monthly maximum of tariff 9", 36, [](MeterNr& m) { MaxPowerReading r{}; return m.readMonthlyMaximum(1, 9, &r); }},
    {"frozen item 11", 36, [](MeterNr& m) { uint8_t k = 0; double v = 0; return m.readFrozenData(11, &k, &v); }},
    {"profile of 5", 36, [](MeterNr& m) { PeriodEnergy r[5]{}; return m.getPeriodEnergy(40'000.0, 5, r); }},
    {"display item 133", 35, [](MeterNr& m) { return m.showDisplayItem(133); }},
    {"special dates of block 0", 35, [](MeterNr& m) {
         // Block 0 is refused; the main table uses block 1.
         std::array<SpecialDateEntry, kSpecialDateEntries> d{};
         return m.saveSpecialDates(0, d);
     }},
    {"journal 14", 36, [](MeterNr& m) {
         // Journal 14 is refused; the main table reads journal 3.
         std::array<JournalEntry, kJournalEntryLines> lines{};
         return m.loadJournal(14, lines);
     }},
};

class RefusedBeforeSending : public MeterTest, public ::testing::WithParamInterface<RefusedCase> {};

// Checks the result, that the simulator logged no request at all, and that the divisor is
// unchanged. The last check catches a refused configuration whose scale change went through
// anyway.
TEST_P(RefusedBeforeSending, SendsNothing) {
    connectAndClear();
    const int32_t divisorBefore = meter.divisor();
    EXPECT_EQ(GetParam().call(meter), GetParam().result);
    EXPECT_TRUE(simulator.requestLog().empty());
    EXPECT_EQ(meter.divisor(), divisorBefore);
}

// Uses the same replacement of non-alphanumeric characters as caseName, since gtest rejects other
// characters in names.
INSTANTIATE_TEST_SUITE_P(OutOfRange, RefusedBeforeSending, ::testing::ValuesIn(kRefusedBeforeSending),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// --- Exact requests

TEST_F(MeterTest, ClockWriteSendsTheSevenBcdBytes) {
    connectAndClear();
    // Kind 3 writes both date and time; one second past midnight makes the first byte 0x01.
    ASSERT_EQ(meter.writeDateTime(3, at(2010, 3, 14, 0, 0, 1)), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 1u);
    // The bytes run in BCD from seconds upward: seconds, minutes, hours, one further byte, day
    // 0x14, month 0x03 and year 0x10.
    EXPECT_EQ(log[0], request(0x121, {0x01, 0x00, 0x00, 0x00, 0x14, 0x03, 0x10}));
}

TEST_F(MeterTest, AddressWriteMovesLaterRequestsToTheNewAddress) {
    connectAndClear();
    // 300 is 0x012C, sent low byte first as {0x2C, 0x01}.
    ASSERT_EQ(meter.writeMeterAddress(300), 255);
    ASSERT_EQ(meter.ping(), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], request(0x116, {0x2C, 0x01}));
    // The ping after a successful address write carries 300 in the position where broadcasts below
    // carry 0xFFFF.
    EXPECT_EQ(log[1], request(0x001, {}, 111111, 300));
}

TEST_F(MeterTest, FactoryNumberGoesReversedInBlocksWithItsTerminator) {
    connectAndClear();
    ASSERT_EQ(meter.writeNumber(NumberKind::Factory, "12345678"), 255);
    auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    // Each block is a block index followed by eight characters in reverse order, so "12345678"
    // fills block 0 exactly. A second, all-zero block then acts as the terminator.
    EXPECT_EQ(log[0], request(0x11B, {0x00, '8', '7', '6', '5', '4', '3', '2', '1'}));
    EXPECT_EQ(log[1], request(0x11B, {0x01, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Clearing the log lets the read's requests be counted on their own.
    simulator.clearLog();
    char text[256];
    ASSERT_EQ(meter.readNumber(NumberKind::Factory, text), 255);
    EXPECT_STREQ(text, "12345678");
    log = simulator.requestLog();
    ASSERT_EQ(log.size(), 2u);
    // The read asks for blocks until it reaches the all-zero block, here after two requests.
    EXPECT_EQ(log[0], request(0x11A, {0x00}));
    EXPECT_EQ(log[1], request(0x11A, {0x01}));
}

TEST_F(MeterTest, NumberOf120CharactersFillsAllBlocksWithoutTerminator) {
    connectAndClear();
    std::string number;
    // Builds 120 characters cycling through the digits 0 to 9, the longest number accepted.
    for (int i = 0; i < 120; ++i) number.push_back(static_cast<char>('0' + i % 10));
    ASSERT_EQ(meter.writeNumber(NumberKind::Subscriber, number.c_str()), 255);
    // 120 / 8 = 15 full blocks. No terminator block follows, because the number already fills all
    // of them.
    EXPECT_EQ(simulator.requestsWithCommand(0x119).size(), 15u);
    char text[256];
    ASSERT_EQ(meter.readNumber(NumberKind::Subscriber, text), 255);
    EXPECT_EQ(std::string(text), number);
    // The read likewise stops after 15 blocks, without a terminator.
    EXPECT_EQ(simulator.requestsWithCommand(0x118).size(), 15u);
}

// --- Library state that follows the meter only on success

// A refused configuration write keeps the interval but not the scale: the
// scale follows the written exponent from the moment the write goes out.
TEST_F(MeterTest, RefusedIntervalOrConfigurationKeepsTheIntervalButTheScaleIsTheWrittenOne) {
    connectAndClear();
    // The connection starts with interval code 1 and divisor 100, which is 10 to the stored
    // exponent 2.
    ASSERT_EQ(meter.description().Config.IntervalCode, 1);
    ASSERT_EQ(meter.divisor(), 100);

    link.faults().push({Fault::Refusal});
    // A refused interval write leaves the library's interval code at 1.
    EXPECT_EQ(meter.setInterval(2), 35);
    EXPECT_EQ(meter.description().Config.IntervalCode, 1);

    FullMeterConfig config = sampleConfig();
    config.DecimalExponent = 3;
    config.IntervalCode = 0;
    link.faults().push({Fault::Refusal});
    EXPECT_EQ(meter.writeConfiguration(config), 35);
    // The refused write still moves the divisor to 10^3 = 1000, while the interval code stays 1.
    EXPECT_EQ(meter.divisor(), 1000);
    EXPECT_EQ(meter.description().Config.IntervalCode, 1);
    config.DecimalExponent = 1;
    link.faults().push({Fault::Silence});
    EXPECT_EQ(meter.writeConfiguration(config), 35);
    // A silent answer does the same: exponent 1 gives divisor 10.
    EXPECT_EQ(meter.divisor(), 10);
    config.DecimalExponent = 3;

    // Only a successful write updates the interval code, here to 0, while the divisor returns to
    // 1000.
    EXPECT_EQ(meter.writeConfiguration(config), 255);
    EXPECT_EQ(meter.divisor(), 1000);
    EXPECT_EQ(meter.description().Config.IntervalCode, 0);
    EXPECT_EQ(meter.setInterval(2), 255);
    EXPECT_EQ(meter.description().Config.IntervalCode, 2);
}

TEST_F(MeterTest, ReadOnlyPasswordReadsButCannotWrite) {
    // Connects with a different password, one under which the simulator allows reads but refuses
    // writes.
    ASSERT_EQ(connect("333333"), 255);
    uint8_t kt = 0;
    EXPECT_EQ(meter.readCoefficient(Coefficient::KT, &kt), 255);
    EXPECT_EQ(meter.writeCoefficient(Coefficient::KT, 9), 35);
    // The refused write left the simulator's KT at its starting value of 1.
    EXPECT_EQ(simulator.state().kt, 1);
}

TEST_F(MeterTest, StaleAnswerBytesNeverDecode) {
    connectAndClear();
    uint8_t value = 0;
    // A successful KK read first fills the library's receive buffer with a complete answer.
    ASSERT_EQ(meter.readCoefficient(Coefficient::KK, &value), 255);
    // A meter that executes the read but sends no data gives no value.
    simulator.addCommand(0x110, {sim::Nr210Meter::Access::Read,
                                 [](auto, Nr210State&) { return std::optional<Bytes>(Bytes{}); }});
    // The sentinel must survive. The earlier answer's bytes must not stand in for the empty answer
    // to the KT read, whose command the handler replaced.
    value = 0xEE;
    EXPECT_EQ(meter.readCoefficient(Coefficient::KT, &value), 36);
    EXPECT_EQ(value, 0xEE);
}

TEST_F(MeterTest, AnswersAreReadByTheirClassAndDataAlone) {
    struct Case {
        const char* name;
        Bytes answer;
        uint8_t result;
        uint8_t value;
    };
    // Answers to a KT read from the sender 0 at meter 1; a meter may fill the
    // start byte, the addresses and the command code otherwise.
    const Case cases[] = {
        {"as the simulator answers", {0x48, 0, 0, 1, 0, 0x51, 0x01, 0x10, 7}, 255, 7},
        {"another command code", {0x48, 0, 0, 1, 0, 0x51, 0x01, 0x12, 7}, 255, 7},
        {"from another address", {0x48, 0, 0, 0x2C, 1, 0x51, 0x01, 0x10, 7}, 255, 7},
        {"to another sender", {0x48, 5, 0, 1, 0, 0x51, 0x01, 0x10, 7}, 255, 7},
        {"every header byte other", {0x00, 0xFF, 0xFF, 0xFE, 0xFF, 0x51, 0xAA, 0x55, 7}, 255, 7},
        {"a refusal with other header bytes", {0x00, 9, 9, 9, 9, 0x70, 0x09, 0x09}, 36, 0xEE},
        {"another class with other header bytes", {0x00, 9, 9, 9, 9, 0x61, 0x09, 0x09, 7}, 36, 0xEE},
    };
    // Every row starts from a connected meter with an empty log. The header bytes vary, while byte
    // 5 and the data decide the outcome.
    connectAndClear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // answersInstead replaces the simulator's answer with the given bytes, and receives is
        // reset so the count below covers this read only.
        link.answersInstead = {c.answer};
        link.receives = 0;
        uint8_t value = 0xEE;
        EXPECT_EQ(meter.readCoefficient(Coefficient::KT, &value), c.result);
        EXPECT_EQ(value, c.value);
        // Exactly one receive per read, whether the answer is accepted or refused.
        EXPECT_EQ(link.receives, 1);
    }
    // A write acknowledged with other header bytes is done.
    link.answersInstead = {Bytes{0x00, 9, 9, 9, 9, 0x50, 0x09, 0x09}};
    // A write is acknowledged by byte 5 alone, even with every other header byte changed.
    EXPECT_EQ(meter.writeCoefficient(Coefficient::KT, 9), 255);
}

// --- Broadcasts

TEST_F(MeterTest, BroadcastsGoToEveryMeterAndRestoreTheAddress) {
    connectAndClear();
    // Each broadcast goes to 0xFFFF, and the meter's own address is put back after each one.
    EXPECT_EQ(meter.broadcastTimeSync(), 255);
    EXPECT_EQ(meter.broadcastCurrentTariff(2), 255);
    EXPECT_EQ(meter.broadcastCorrectionTime(at(2011, 6, 7, 8, 9, 10)), 255);
    EXPECT_EQ(meter.testSeal(), 255);
    EXPECT_EQ(meter.broadcastPing(), 255);
    const auto log = simulator.requestLog();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], request(0x003, {}, 111111, 0xFFFF));
    EXPECT_EQ(log[1], request(0x011, {2}, 111111, 0xFFFF));
    // The correction time follows the clock layout, seconds first in BCD, ending with day 0x07,
    // month 0x06 and year 0x11.
    EXPECT_EQ(log[2], request(0x121, {0x10, 0x09, 0x08, 0x02, 0x07, 0x06, 0x11}, 111111, 0xFFFF));
    EXPECT_EQ(log[3], request(0x14F, {0x01, 0x00}, 111111, 0xFFFF));
    EXPECT_EQ(log[4], request(0x001, {}, 111111, 0xFFFF));
    const auto state = simulator.state();
    EXPECT_EQ(state.timeSyncs, 1);
    EXPECT_EQ(state.currentTariff, 2);
    EXPECT_EQ(state.clock, simTime(2011, 6, 7, 8, 9, 10));
    EXPECT_EQ(state.sealTests, 1);
    // After all five broadcasts, requests are addressed to meter 1 again.
    EXPECT_EQ(meter.requestHead().destination, 1);
}

TEST_F(MeterTest, FreezeIsABroadcastAndTheFrozenMomentReadsBack) {
    connectAndClear();
    // The freeze goes out as a broadcast and increments the simulator's freeze counter.
    EXPECT_EQ(meter.freezeData(), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x14A, {}, 111111, 0xFFFF));
    EXPECT_EQ(simulator.state().freezes, 1);
    EXPECT_EQ(meter.requestHead().destination, 1);
    uint8_t kind = 0xEE;
    double moment = 0;
    ASSERT_EQ(meter.readFrozenData(0, &kind, &moment), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x14B, {0}));
    // The frozen moment is the simulator clock at the time of the freeze, 12:00 on 14 March 2010.
    EXPECT_DOUBLE_EQ(moment, at(2010, 3, 14, 12, 0, 0));
    // The freeze kept the register of tariff 1 as it stood then.
    double value = 0;
    ASSERT_EQ(meter.readFrozenData(1, &kind, &value), 255);
    // Item 1 returns the tariff 1 register kept at the freeze, divided by 100. EXPECT_GT rules out
    // a zero register, which would pass the equality trivially.
    EXPECT_DOUBLE_EQ(value, simulator.state().monthRegisters[1][0] / 100.0);
    EXPECT_GT(value, 0.0);
    // A frozen moment that is no date fails the read and leaves the values.
    simulator.addCommand(0x14B, {sim::Nr210Meter::Access::Read, [](auto, Nr210State&) {
                                     return std::optional<Bytes>(Bytes{0, 0, 0, 0x25, 1, 0x01, 0x01, 0x10});
                                 }});
    kind = 0xEE;
    // The read fails with 36 and leaves both outputs as they were, kind at the sentinel and moment
    // at the earlier value.
    EXPECT_EQ(meter.readFrozenData(0, &kind, &moment), 36);
    EXPECT_EQ(kind, 0xEE);
    EXPECT_DOUBLE_EQ(moment, at(2010, 3, 14, 12, 0, 0));
}

TEST_F(MeterTest, MaximaTakeTheirTimeFromTheMeterClock) {
    connectAndClear();
    MaxPowerReading reading{};
    // Tariff 4 is sent as index 3. 47 half-hours is 23:30, placed on the day before the meter's 14
    // March clock. 0x010000 is 65536.
    simulator.update([](Nr210State& s) { s.dailyMaxima[3] = {47, 0x010000}; });
    ASSERT_EQ(meter.readDailyMaximum(4, &reading), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x136, {3}));
    EXPECT_DOUBLE_EQ(reading.Time, at(2010, 3, 13, 23, 30));
    EXPECT_DOUBLE_EQ(reading.Power, 65536 / 100.0 * 2);
    // A half-hour past the day is no time.
    simulator.update([](Nr210State& s) { s.dailyMaxima[3] = {48, 1}; });
    reading = {};
    EXPECT_EQ(meter.readDailyMaximum(4, &reading), 36);
    EXPECT_EQ(reading.Time, 0.0);

    // Thirteen months back from March 2010 is February 2009; day 0 is the 1st.
    simulator.update([](Nr210State& s) {
        // Day 0 reads as the 1st and half-hour 1 as 0:30. Of the raw value 0x030201, only the low
        // 16 bits, 0x0201, are used on this model.
        s.monthlyMaxima[{13, 7}] = {0, 1, 0x030201};
        s.monthlyMaxima[{12, 7}] = {29, 1, 0x030201};  // 29 March 2009: a day of that month
        // February 2010 has no 29th, so the month-back-1 read fails with 36.
        s.monthlyMaxima[{1, 7}] = {29, 1, 0x030201};   // 29 February 2010: none
        // Half-hour 48 is past the day, so this read fails with 36 as well.
        s.monthlyMaxima[{2, 7}] = {5, 48, 0x030201};
    });
    ASSERT_EQ(meter.readMonthlyMaximum(13, 8, &reading), 255);
    // Tariff 8 is sent as 7, followed by the months-back count 13.
    EXPECT_EQ(simulator.requestLog().back(), request(0x137, {7, 13}));
    EXPECT_DOUBLE_EQ(reading.Time, at(2009, 2, 1, 0, 30));
    EXPECT_DOUBLE_EQ(reading.Power, 0x0201 / 100.0 * 2);
    ASSERT_EQ(meter.readMonthlyMaximum(12, 8, &reading), 255);
    EXPECT_DOUBLE_EQ(reading.Time, at(2009, 3, 29, 0, 30));
    EXPECT_EQ(meter.readMonthlyMaximum(1, 8, &reading), 36);
    EXPECT_EQ(meter.readMonthlyMaximum(2, 8, &reading), 36);

    // Model 3 keeps 24 bits; core type 1 gives no power.
    struct Case {
        uint8_t coreType, model;
        double power;
    };
    // Each case sets the core type and model. Core 2 with model 3 uses all 24 bits and model 2
    // uses 16, while core 1 leaves the -5.0 sentinel even though the read succeeds.
    const Case cases[] = {{2, 3, 0x030201 / 100.0 * 2}, {2, 2, 0x0201 / 100.0 * 2}, {1, 2, -5.0}};
    for (const auto& c : cases) {
        simulator.update([&](Nr210State& s) {
            s.coreType = c.coreType;
            s.model = c.model;
            s.firmwareVersion = 1;
            s.firmwareDateBcd = {0x04, 0x04, 0x07};
        });
        // Reconnecting lets the library pick up the changed core type and model before the read.
        meter.disconnect();
        connectAndClear();
        reading.Power = -5.0;
        ASSERT_EQ(meter.readMonthlyMaximum(13, 8, &reading), 255);
        EXPECT_DOUBLE_EQ(reading.Power, c.power) << int(c.coreType) << "/" << int(c.model);
    }
}

TEST_F(MeterTest, DayRegistersOfCoreType1HaveFourTariffs) {
    simulator.update([](Nr210State& s) {
        s.coreType = 1;
        s.firmwareVersion = 1;
        s.firmwareDateBcd = {0x04, 0x04, 0x07};
    });
    connectAndClear();
    double value = 0;
    // With core type 1, tariff 5 is refused before anything is sent, while tariff 4 goes out as
    // index 3.
    EXPECT_EQ(meter.readTariffValueOfDay(5, 1, &value), 36);
    EXPECT_TRUE(simulator.requestLog().empty());
    ASSERT_EQ(meter.readTariffValueOfDay(4, 1, &value), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x133, {3, 1}));
    // Registers are signed.
    simulator.update([](Nr210State& s) { s.monthRegisters[0][0] = -250; });
    ASSERT_EQ(meter.readTariffValue(0, 0, &value), 255);
    EXPECT_EQ(simulator.requestLog().back(), request(0x131, {0}));
    EXPECT_DOUBLE_EQ(value, -2.5);
}

TEST_F(MeterTest, BroadcastThatNeverLeftIsAnError) {
    connectAndClear();
    link.reachesChannel = false;
    // A broadcast that never reached the channel returns 2. Each of these calls still restores the
    // destination to 1.
    EXPECT_EQ(meter.broadcastTimeSync(), 2);
    EXPECT_EQ(meter.broadcastPing(), 2);
    EXPECT_EQ(meter.broadcastCurrentTariff(1), 2);
    EXPECT_EQ(meter.testSeal(), 2);
    EXPECT_EQ(meter.requestHead().destination, 1);
}

// --- Battery by core type and model

TEST_F(MeterTest, BatteryResourceByCoreTypeAndModel) {
    struct Case {
        uint8_t coreType, model, d1, d2, expected;
    };
    // For core 2 with model 1, the table pins the boundary: d2 99 gives 0, 100 and 102 give 5, and
    // 150 gives 100.
    const Case cases[] = {
        {2, 1, 0, 150, 100}, {2, 1, 0, 102, 5},  {2, 1, 0, 100, 5},  {2, 1, 0, 99, 0},
        {2, 2, 0, 120, 45},  {2, 4, 0, 130, 65}, {2, 3, 0, 150, 55}, {2, 3, 0, 199, 100},
        {1, 1, 0, 255, 255}, {1, 1, 0, 50, 0},   {1, 1, 200, 50, 25}, {1, 2, 3, 2, 67},
        {1, 1, 10, 250, 100},
    };
    // Each case rewrites the simulator, then disconnects and reconnects, so the library reads the
    // new core type and model before readBattery.
    for (const auto& c : cases) {
        simulator.update([&](Nr210State& s) {
            s.coreType = c.coreType;
            s.model = c.model;
            s.firmwareVersion = 1;
            s.firmwareDateBcd = {0x04, 0x04, 0x07};
            s.battery = {c.d1, c.d2};
        });
        meter.disconnect();
        ASSERT_EQ(connect(), 255);
        uint8_t percent = 0xEE;
        EXPECT_EQ(meter.readBattery(&percent), 255);
        EXPECT_EQ(percent, c.expected) << int(c.coreType) << "/" << int(c.model) << " d1 " << int(c.d1)
                                       << " d2 " << int(c.d2);
    }
}

TEST_F(MeterTest, CorrectionTableFollowsTheCoreType) {
    connectAndClear();
    std::array<ClockCorrectionEntry, kCorrectionTableRows> rows{};
    // The table is filled without any request, from what the library already holds after
    // connecting. Row 62 has code 31, and row 63 is left with zero frequency.
    EXPECT_EQ(meter.getCorrectionTable(rows), 255);
    EXPECT_EQ(rows[62].Code, 31);
    EXPECT_EQ(rows[63].Frequency, 0.0);
    EXPECT_TRUE(simulator.requestLog().empty());
}

}  // namespace
}  // namespace varkell::nr::testing
