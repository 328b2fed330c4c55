// MeterNr rows: energy registers, power, the load profile, maxima, frozen
// data, limits, relays and the load relay. The meter's configuration at the
// connection gives a divisor of 100 and 30-minute intervals.

#include <cmath>

#include "tests/fault_matrix/nr_rows.h"

namespace varkell::faultmatrix::nr210 {

namespace {

// Meter integers are divided by this to give the library's values, and the write rows scale the
// other way. For example, 0x0A1B2C is 662316, so ReadMPower expects 6623.16, while WriteLimEn's
// 123.5 must arrive as 12350.
constexpr double kDivisor = 100.0;
// Values such as 11.11 have no exact binary form, so they are compared within this bound rather
// than for equality. The exact zeros for gaps are checked with EXPECT_EQ instead.
constexpr double kValueTolerance = 1e-9;

// A read into one floating-point value of the caller's.
template <typename Call>
NrRow valueRead(std::string name, std::function<void(State&)> set, Call call, double expected) {
    // prepare applies set through meter.update, and call hands the export a single double buffer.
    // The check compares that buffer with expected. Several rows below pass a set that does
    // nothing and take expected from a default-constructed State.
    NrRow row = readRow(std::move(name));
    row.prepare = [set](Meter& meter) { meter.update(set); };
    row.call = [call](const Library& library) {
        return callWithOutput<double>([&](double* out) { return call(library, out); });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        EXPECT_NEAR(outputOf<double>(outcome), expected, kValueTolerance);
    };
    return row;
}

// --- The load profile

const auto kProfileStart = at(2010, 3, 14, 9, 0, 0);
// Record k of the profile must start at kProfileStart + 30k minutes and end 30 minutes later,
// matching the 30-minute intervals of the connection's configuration.
constexpr int kIntervalMinutes = 30;
using Profile = std::array<PeriodEnergy, 4>;

NrRow profileRead() {
    NrRow row = readRow("GetPeriodEnergy");
    // Three records are stored, at +0, +30 and +90 minutes, so the +60 slot has no record. The
    // read of four records from kProfileStart must still fill that slot.
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            using std::chrono::minutes;
            s.profile = {
                {kProfileStart, 1111}, {kProfileStart + minutes{30}, 2222}, {kProfileStart + minutes{90}, 4444}};
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<Profile>([&](Profile* out) {
            // Asks for four records beginning at kProfileStart, written straight into the array's
            // storage.
            return need(library, api::nr::kGetPeriodEnergy)(dateTimeOf(kProfileStart), 4, out->data());
        });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto records = outputOf<Profile>(outcome);
        // These are 1111, 2222 and 4444 divided by 100. The slot with no stored record must come
        // back as energy 0 with status 3, not be skipped, which would shift 44.44 into the third
        // place.
        const double energies[] = {11.11, 22.22, 0.0, 44.44};
        const uint8_t statuses[] = {0, 0, 3, 0};
        for (std::size_t k = 0; k < records.size(); ++k) {
            // For k = 2 this gives 10:00, and the End checked next is 10:30.
            const auto start = kProfileStart + std::chrono::minutes{kIntervalMinutes * static_cast<int>(k)};
            EXPECT_NEAR(records[k].Start, dateTimeOf(start), kMillisecond) << k;
            EXPECT_NEAR(records[k].End, dateTimeOf(start + std::chrono::minutes{kIntervalMinutes}), kMillisecond) << k;
            EXPECT_NEAR(records[k].Energy, energies[k], kValueTolerance) << k;
            EXPECT_EQ(records[k].Status, statuses[k]) << k;
        }
    };
    return row;
}

NrRow repeatedHourRead() {
    using Records = std::array<PeriodEnergy, 5>;
    NrRow row = readRow("GetPeriodEnergySaved");
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            s.repeatedHourCode = 2;
            // 101 and 102 must read as 1.01 and 1.02 with status 0. 0xFFFF in the third place must
            // read as energy 0 with status 3, the same form as a gap in the profile.
            s.repeatedHour = {101, 102, 0xFFFF, 104, 105};
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<Records>(
            [&](Records* out) { return need(library, api::kGetPeriodEnergySaved)(out->data()); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        // Only the first three of the five records are checked.
        const auto records = outputOf<Records>(outcome);
        // Three half-hours from 02:00 of the last Sunday of October.
        EXPECT_NEAR(records[0].Start, dateTimeOf(at(2010, 10, 31, 2, 0, 0)), kMillisecond);
        EXPECT_NEAR(records[0].Energy, 1.01, kValueTolerance);
        EXPECT_EQ(records[0].Status, 0);
        EXPECT_NEAR(records[1].Energy, 1.02, kValueTolerance);
        EXPECT_EQ(records[1].Status, 0);
        EXPECT_EQ(records[2].Energy, 0.0);
        EXPECT_EQ(records[2].Status, 3);
    };
    return row;
}

NrRow savedIntervalsRead() {
    NrRow row = readRow("ReadIntervalEnSaved");
    // As with 0xFFFF in the repeated hour, the three-byte 0xFFFFFF in the middle must come back as
    // value 0 with status 3, while 501 and 503 become 5.01 and 5.03.
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.savedIntervals = {501, 0xFFFFFF, 503}; }); };
    row.call = [](const Library& library) {
        return callWithOutput<SavedIntervalRecord>(
            [&](SavedIntervalRecord* out) { return need(library, api::nr::kReadIntervalEnSaved)(out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto record = outputOf<SavedIntervalRecord>(outcome);
        // Count covers the stored items with the marked one included, so a gap does not shorten
        // the record.
        EXPECT_EQ(record.Count, 3);
        EXPECT_NEAR(record.Items[0].Value, 5.01, kValueTolerance);
        EXPECT_EQ(record.Items[0].Status, 0);
        EXPECT_EQ(record.Items[1].Value, 0.0);
        EXPECT_EQ(record.Items[1].Status, 3);
        EXPECT_NEAR(record.Items[2].Value, 5.03, kValueTolerance);
        EXPECT_EQ(record.Items[2].Status, 0);
    };
    return row;
}

// --- Maxima and frozen data

NrRow dailyMaximumRead() {
    NrRow row = readRow("MaxPower");
    // One entry, half-hour 19 with the value 1500, is stored. The read with index 0 is expected to
    // return it.
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.dailyMaxima = {{255, {19, 1500}}}; }); };
    row.call = [](const Library& library) {
        return callWithOutput<MaxPowerReading>(
            [&](MaxPowerReading* out) { return need(library, api::nr::kMaxPower)(0, out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto reading = outputOf<MaxPowerReading>(outcome);
        // Yesterday by the meter clock of the connection, half-hour 19.
        EXPECT_NEAR(reading.Time, dateTimeOf(at(2010, 3, 13, 9, 30, 0)), kMillisecond);
        // 1500 / 100 = 15, doubled as the monthly row's comment describes, gives 30.
        EXPECT_NEAR(reading.Power, 30.0, kValueTolerance);
    };
    return row;
}

NrRow monthlyMaximumRead() {
    NrRow row = readRow("ReadMaxPowerValue");
    row.prepare = [](Meter& meter) {
        // Only the low 16 bits of 0x012345 count, 0x2345 = 9029. The expected power is therefore
        // 90.29 × 2 = 180.58, so a library that keeps the third byte fails.
        meter.update([](State& s) { s.monthlyMaxima = {{{1, 0}, {15, 37, 0x012345}}}; });
    };
    row.call = [](const Library& library) {
        return callWithOutput<MaxPowerReading>(
            [&](MaxPowerReading* out) { return need(library, api::kReadMaxPowerValue)(1, 1, out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto reading = outputOf<MaxPowerReading>(outcome);
        // Half-hour 37 is 1110 minutes after midnight, which is 18:30.
        EXPECT_NEAR(reading.Time, dateTimeOf(at(2010, 2, 15, 18, 30, 0)), kMillisecond);
        // Core type 2, model 1: a 16-bit half-hour energy, doubled.
        EXPECT_NEAR(reading.Power, 0x2345 / kDivisor * 2, kValueTolerance);
    };
    return row;
}

// Puts the kind byte and the double in one buffer, so both out-pointers of ReadFixedData go
// through a single callWithOutput. The seven reserved bytes place value at offset 8, where
// alignment would put it anyway.
struct FrozenItem {
    uint8_t kind;
    uint8_t reserved[7];
    double value;
};

NrRow frozenDataRead() {
    NrRow row = readRow("ReadFixedData");
    // Only register 3 is set. The read passes 3, must echo it in kind, and must return 3344 / 100
    // = 33.44.
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.frozenValues[3] = 3344; }); };
    row.call = [](const Library& library) {
        return callWithOutput<FrozenItem>(
            [&](FrozenItem* out) { return need(library, api::nr::kReadFixedData)(3, &out->kind, &out->value); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto item = outputOf<FrozenItem>(outcome);
        EXPECT_EQ(item.kind, 3);
        EXPECT_NEAR(item.value, 33.44, kValueTolerance);
    };
    return row;
}

// --- Relays and load

struct RelayStates {
    // Holds ReadReleState's load output next to extra in one buffer, so both out-pointers are
    // captured by one callWithOutput.
    uint8_t load;
    uint8_t extra;
};

// Holds the three outputs of ReadLoadConf in one buffer. The rows below show flag1 and flag2 each
// taking one bit of the meter's flags: 0x02 reads as 0 and 1, and writing 1, 1 stores 3.
struct LoadConfig {
    uint8_t flag1;
    uint8_t flag2;
    uint16_t value;
};

// The load configuration is offered by core type 2 model 4 meters, whose
// highest firmware version is 1.
void makeModel4(Meter& meter) {
    // Used as beforeConnect rather than prepare, so model 4 with firmware version 1 is already in
    // place when the connection reads the identity.
    meter.update([](State& s) {
        s.model = 4;
        s.firmwareVersion = 1;
    });
}

NrRow relayConfigRead() {
    using Buffer = std::array<uint8_t, 4>;
    NrRow row = readRow("ReadReleCfg");
    // The low two bits of 0x0B are 3. The read for relay 0 must write that into byte 2 alone, and
    // the other three bytes must still hold kSentinel.
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.config[4] = 0x0B; }); };
    row.call = [](const Library& library) {
        return callWithOutput<Buffer>(
            [&](Buffer* out) { return need(library, api::nr::kReadReleCfg)(0, out->data()); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        EXPECT_EQ(outputOf<Buffer>(outcome), (Buffer{kSentinel, kSentinel, 3, kSentinel}));
    };
    return row;
}

NrRow relayStateRead() {
    NrRow row = readRow("ReadReleState");
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            // The two relays are set to opposite states, so outputs that are swapped or copied
            // from one relay fail the check.
            s.loadRelayOn = false;
            s.extraRelayOn = true;
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<RelayStates>(
            [&](RelayStates* out) { return need(library, api::nr::kReadReleState)(&out->load, &out->extra); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto states = outputOf<RelayStates>(outcome);
        EXPECT_EQ(states.load, 0);
        EXPECT_EQ(states.extra, 1);
    };
    return row;
}

NrRow loadConfigRead() {
    NrRow row = readRow("ReadLoadConf");
    // The load configuration rows need the model 4 identity at connect time, so they use the same
    // beforeConnect as the write below.
    row.beforeConnect = makeModel4;
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            s.loadConfigFlags = 0x02;
            s.loadConfigValue = 0x1234;
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<LoadConfig>([&](LoadConfig* out) {
            return need(library, api::nr::kReadLoadConf)(&out->flag1, &out->flag2, &out->value);
        });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto config = outputOf<LoadConfig>(outcome);
        EXPECT_EQ(config.flag1, 0);
        EXPECT_EQ(config.flag2, 1);
        EXPECT_EQ(config.value, 0x1234);
    };
    return row;
}

// The load relay switched; the state byte is not the library's to touch.
NrRow loadSwitch(std::string name, uint8_t mode, std::function<void(State&)> reset,
                 std::function<void(const State&)> switched) {
    // reset puts the relay in the state opposite the one expected, and mode selects the switching.
    // The check runs switched on the simulator's state after the call.
    NrRow row = writeRow(std::move(name));
    row.prepare = [reset](Meter& meter) { meter.update(reset); };
    row.call = [mode](const Library& library) {
        return callWithOutput<uint8_t>([&](uint8_t* state) { return need(library, api::kOnOffNagr)(mode, state); });
    };
    row.expectMeterValue = [switched](const Outcome& outcome, Meter& meter) {
        switched(meter.state());
        // outcome.before and outcome.after hold the state byte around the call, and any change by
        // the library fails the row.
        EXPECT_EQ(outcome.after, outcome.before) << "the state byte changed";
    };
    return row;
}

}  // namespace

std::vector<NrRow> energyRows() {
    std::vector<NrRow> rows;
    // The three tariff reads set nothing and take their expected values from a default-constructed
    // State. They therefore track any change to the simulator's starting registers.
    rows.push_back(valueRead(
        "ReadTarifValueSum", [](State&) {},
        [](const Library& library, double* out) { return need(library, api::kReadTarifValue)(0, 0, out); },
        State{}.monthRegisters[0][0] / kDivisor));
    rows.push_back(valueRead(
        "ReadTarifValue", [](State&) {},
        [](const Library& library, double* out) { return need(library, api::kReadTarifValue)(3, 2, out); },
        State{}.monthRegisters[3][2] / kDivisor));
    rows.push_back(valueRead(
        "ReadTarifValueOfDay", [](State&) {},
        [](const Library& library, double* out) { return need(library, api::kReadTarifValueOfDay)(2, 5, out); },
        State{}.dayRegisters[2][5] / kDivisor));
    rows.push_back(valueRead(
        "ReadMPower", [](State& s) { s.instantPower = 0x0A1B2C; },
        [](const Library& library, double* out) { return need(library, api::kReadMPower)(out); }, 0x0A1B2C / kDivisor));
    // 23456 / 100 = 234.56, and the half-hour energy below is 3456 / 100 = 34.56.
    rows.push_back(valueRead(
        "ReadAvrgPower", [](State& s) { s.averagePower = 23456; },
        [](const Library& library, double* out) { return need(library, api::nr::kReadAvrgPower)(out); }, 234.56));
    rows.push_back(valueRead(
        "ReadPoluchasEnergy", [](State& s) { s.halfHourEnergy = 3456; },
        [](const Library& library, double* out) { return need(library, api::nr::kReadPoluchasEnergy)(out); }, 34.56));
    rows.push_back(profileRead());
    rows.push_back(repeatedHourRead());
    rows.push_back(savedIntervalsRead());
    rows.push_back(dailyMaximumRead());
    rows.push_back(monthlyMaximumRead());
    rows.push_back(frozenDataRead());

    // Limits: a limit that is set, in the meter's integers.
    rows.push_back(valueRead(
        "ReadLimEn", [](State& s) { s.energyLimitInitial[2] = 1234567; },
        [](const Library& library, double* out) { return need(library, api::nr::kReadLimEn)(2, out, 1); }, 12345.67));
    // The limit starts at 0xFFFFFFFF so an untouched register cannot pass. The written 123.5 must
    // be stored as 12350.
    rows.push_back(plainWrite(
        "WriteLimEn", 1, [](const Library& library) { return need(library, api::nr::kWriteLimEn)(2, 123.5, 1); },
        [](State& s) { s.energyLimitInitial[2] = 0xFFFFFFFF; },
        [](const State& s) { EXPECT_EQ(s.energyLimitInitial[2], 12350u); }));
    // 98765 / 100 = 987.65.
    NrRow sumLimit = valueRead(
        "ReadLimSumEn", [](State& s) { s.energySumLimitCurrent = 98765; },
        [](const Library& library, double* out) { return need(library, api::kReadLimSumEn)(out, 2); }, 987.65);
    // The value is set to 0 before anything else.
    sumLimit.onFailure = OnFailure::Unchecked;
    // On a failed exchange the output must read 0.0 rather than whatever the buffer held before
    // the call.
    sumLimit.expectFailedOutput = [](const Outcome& outcome) { EXPECT_EQ(outputOf<double>(outcome), 0.0); };
    rows.push_back(sumLimit);
    // 50.25 must be stored as 5025, starting from 0xFFFFFFFF.
    rows.push_back(plainWrite(
        "WriteLimSumEn", 1, [](const Library& library) { return need(library, api::kWriteLimSumEn)(50.25, 1); },
        [](State& s) { s.energySumLimitInitial = 0xFFFFFFFF; },
        [](const State& s) { EXPECT_EQ(s.energySumLimitInitial, 5025u); }));
    rows.push_back(valueRead(
        "ReadLimPwr", [](State& s) { s.powerLimits[3] = 4321; },
        [](const Library& library, double* out) { return need(library, api::nr::kReadLimPwr)(3, out); }, 43.21));
    // 12.5 must be stored as 1250 in power limit 3, which starts at 0xFFFFFF.
    rows.push_back(plainWrite(
        "WriteLimPwr", 1, [](const Library& library) { return need(library, api::nr::kWriteLimPwr)(3, 12.5); },
        [](State& s) { s.powerLimits[3] = 0xFFFFFF; }, [](const State& s) { EXPECT_EQ(s.powerLimits[3], 1250u); }));

    // Relays and the load relay
    NrRow allowOff = plainWrite(
        "LimitLoadAllowOff", 1, [](const Library& library) { return need(library, api::nr::kLimitLoadAllowOff)(0, 1); },
        [](State& s) { s.config[4] &= static_cast<uint8_t>(~0x10); },
        [](const State& s) { EXPECT_EQ(configBit(s, 4, 4), 1); });
    // A failed exchange reads as a failed read here.
    allowOff.noAnswerCode = kReadFailed;
    allowOff.refusedCode = kReadFailed;
    rows.push_back(allowOff);
    rows.push_back(relayConfigRead());
    // Bits 2–3 of config byte 4 are cleared and must hold 2 afterwards (0x08). Relay 0's bits 0–1,
    // read by ReadReleCfg, are not checked here.
    rows.push_back(plainWrite(
        "WriteReleCfg", 1, [](const Library& library) { return need(library, api::nr::kWriteReleCfg)(1, 2); },
        [](State& s) { s.config[4] &= 0xF3; }, [](const State& s) { EXPECT_EQ(s.config[4] & 0x0C, 0x08); }));
    // The checks show mode 2 turning the load relay on and mode 1 turning the extra relay off.
    rows.push_back(loadSwitch(
        "OnOffNagrLoadOn", 2, [](State& s) { s.loadRelayOn = false; },
        [](const State& s) { EXPECT_TRUE(s.loadRelayOn); }));
    rows.push_back(loadSwitch(
        "OnOffNagrExtraOff", 1, [](State& s) { s.extraRelayOn = true; },
        [](const State& s) { EXPECT_FALSE(s.extraRelayOn); }));
    rows.push_back(relayStateRead());
    rows.push_back(loadConfigRead());
    // Flags 1 and 1 must combine to 3 and the value 450 must be stored as is, both starting from
    // 0.
    NrRow loadConfigWrite = plainWrite(
        "WriteLoadConf", 1, [](const Library& library) { return need(library, api::nr::kWriteLoadConf)(1, 1, 450); },
        [](State& s) {
            s.loadConfigFlags = 0;
            s.loadConfigValue = 0;
        },
        [](const State& s) {
            EXPECT_EQ(s.loadConfigFlags, 3);
            EXPECT_EQ(s.loadConfigValue, 450);
        });
    loadConfigWrite.beforeConnect = makeModel4;
    rows.push_back(loadConfigWrite);

    // The freeze is a broadcast no meter answers.
    NrRow freeze = plainWrite(
        "FixData", 1, [](const Library& library) { return need(library, api::nr::kFixData)(); },
        [](State& s) { s.freezes = 0; }, [](const State& s) { EXPECT_EQ(s.freezes, 1); });
    // With answered false the simulated meter gives no reply, yet the check still expects the
    // freeze counter to reach 1.
    freeze.answered = false;
    rows.push_back(freeze);
    return rows;
}

}  // namespace varkell::faultmatrix::nr210
