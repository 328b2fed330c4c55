// MeterNr rows: link, clock, configuration, coefficients, identity and
// numbers, broadcasts.

#include <cmath>

#include "tests/fault_matrix/nr_rows.h"

namespace varkell::faultmatrix::nr210 {

namespace {

// --- The clock

const auto kMeterClock = at(2011, 7, 19, 13, 47, 29);
// What the caller's date-time holds before a read that keeps part of it.
constexpr DateTime kCallerDateTime = 40000.25;  // 6 July 2009, 06:00

// Kind 1 must keep the caller's time of day with the meter's date, kind 2 the caller's date with
// the meter's time, and kind 3 the whole meter value.
NrRow clockRead(uint8_t kind) {
    NrRow row = readRow("ReadDateTime" + std::to_string(kind));
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.clock = kMeterClock; }); };
    row.call = [kind](const Library& library) {
        return callWithOutput<DateTime>([&](DateTime* out) { return need(library, api::kReadDateTime)(kind, out); },
                                        kCallerDateTime);
    };
    row.expectMeterValue = [kind](const Outcome& outcome, Meter&) {
        const DateTime meter = dateTimeOf(kMeterClock);
        // With the caller's 40000.25 (fraction .25, 06:00), kind 1 gives 19 July 2011 06:00. Kind
        // 2 gives 6 July 2009 13:47:29.
        const DateTime expected = kind == 1   ? std::floor(meter) + (kCallerDateTime - std::floor(kCallerDateTime))
                                  : kind == 2 ? std::floor(kCallerDateTime) + (meter - std::floor(meter))
                                              : meter;
        EXPECT_NEAR(outputOf<DateTime>(outcome), expected, kMillisecond);
    };
    return row;
}

NrRow clockWrite(uint8_t kind) {
    // A leap day two seconds before midnight, so a date or time built wrongly fails.
    const auto written = at(2012, 2, 29, 23, 59, 58);
    return plainWrite(
        "WriteDateTime" + std::to_string(kind), 1,
        [kind, written](const Library& library) {
            return need(library, api::kWriteDateTime)(kind, dateTimeOf(written));
        },
        [](State& s) { s.clock = kMeterClock; },
        [kind, written](const State& s) {
            using namespace std::chrono;
            // Kind 1 writes only the date, giving 29 February 2012 13:47:29. Kind 2 writes only
            // the time, giving 19 July 2011 23:59:58. Kind 3 writes all of it.
            const auto expected = kind == 1   ? floor<days>(written) + (kMeterClock - floor<days>(kMeterClock))
                                  : kind == 2 ? floor<days>(kMeterClock) + (written - floor<days>(written))
                                              : written;
            EXPECT_EQ(s.clock, expected);
        });
}

// --- Numbers

const std::string kFactoryNumber = "12345678901";           // two blocks
const std::string kSubscriberNumber = "98765432109876543";  // three blocks

NrRow numberRead(std::string name, ExportName<uint8_t(char*)> fn, std::array<uint8_t, 120> State::*number,
                 const std::string& text, int requests) {
    // requests matches the number of blocks the number occupies: two for the 11-digit factory
    // number and three for the 17-digit subscriber number.
    NrRow row = readRow(std::move(name), requests);
    // The text is put into the meter's 120-byte field by sim::storeNumber, the same helper the
    // write check uses.
    row.prepare = [number, text](Meter& meter) { meter.update([&](State& s) { sim::storeNumber(s.*number, text); }); };
    row.call = [fn](const Library& library) {
        return callWithOutput<NumberText>([&](NumberText* out) { return need(library, fn)(out->data()); });
    };
    row.expectMeterValue = [text](const Outcome& outcome, Meter&) {
        // The output must be NUL-terminated text equal to the stored digits, with nothing left
        // over from another block.
        EXPECT_STREQ(outputOf<NumberText>(outcome).data(), text.c_str());
    };
    return row;
}

NrRow numberWrite(std::string name, ExportName<uint8_t(const char*)> fn, std::array<uint8_t, 120> State::*number,
                  const std::string& text, int requests) {
    return plainWrite(
        std::move(name), requests, [fn, text](const Library& library) { return need(library, fn)(text.c_str()); },
        [number](State& s) { (s.*number).fill(0); },
        [number, text](const State& s) {
            // Building the expected field with storeNumber from a zeroed array means padding and
            // block layout must match byte for byte, not just the digits.
            std::array<uint8_t, 120> expected{};
            sim::storeNumber(expected, text);
            EXPECT_EQ(s.*number, expected);
        });
}

// --- Identity and description

constexpr std::array<uint8_t, 7> kCodeBytes{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

// Core type, model and firmware version are not set here. The read below expects 2, 1 and 4 from
// the simulator's own state.
void giveMeterCode(State& s) {
    s.codeBytes = kCodeBytes;
    s.codeByte26 = 0x62;
    s.codeByte27 = 0x73;
    s.optionWord = 0x4321;
}

NrRow meterCodeRead() {
    NrRow row = readRow("ReadMeterCode");
    row.prepare = [](Meter& meter) { meter.update(giveMeterCode); };
    row.call = [](const Library& library) {
        return callWithOutput<MeterIdentity>(
            [&](MeterIdentity* out) { return need(library, api::kReadMeterCode)(out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto identity = outputOf<MeterIdentity>(outcome);
        EXPECT_EQ(identity.CoreType, 2);
        EXPECT_EQ(identity.Model, 1);
        EXPECT_EQ(identity.FirmwareVersion, 4);
        EXPECT_EQ(std::vector<uint8_t>(std::begin(identity.CodeBytes), std::end(identity.CodeBytes)),
                  std::vector<uint8_t>(kCodeBytes.begin(), kCodeBytes.end()));
        EXPECT_EQ(identity.CodeByte26, 0x62);
        EXPECT_EQ(identity.CodeByte27, 0x73);
        EXPECT_EQ(identity.OptionWord, 0x4321);
    };
    return row;
}

NrRow meterCodeWrite() {
    MeterIdentity identity{};
    identity.CoreType = 2;
    identity.Model = 1;
    identity.FirmwareVersion = 4;
    std::copy(kCodeBytes.begin(), kCodeBytes.end(), identity.CodeBytes);
    identity.CodeByte26 = 0x62;
    identity.CodeByte27 = 0x73;
    identity.OptionWord = 0x4321;
    return plainWrite(
        "WriteMeterCode", 1,
        [identity](const Library& library) {
            // The export takes a non-const pointer, so each call gets a fresh copy and the
            // captured identity stays the same across cases.
            MeterIdentity sent = identity;
            return need(library, api::kWriteMeterCode)(&sent);
        },
        [](State& s) { s.codeBytes.fill(0); },
        [](const State& s) {
            EXPECT_EQ(s.codeBytes, kCodeBytes);
            EXPECT_EQ(s.codeByte26, 0x62);
            EXPECT_EQ(s.codeByte27, 0x73);
            EXPECT_EQ(s.optionWord, 0x4321);
        });
}

NrRow descriptionRead() {
    NrRow row;
    row.name = "GetMeterDescription";
    row.requests = 3;  // the meter code, then the factory number in two blocks
    // Either kind of failure must be reported as kNotConnected.
    row.noAnswerCode = api::kNotConnected;
    row.refusedCode = api::kNotConnected;
    // A failed number read leaves the block copied before it.
    row.onFailure = OnFailure::UntouchedAtFirst;
    row.prepare = [](Meter& meter) {
        meter.update([](State& s) {
            giveMeterCode(s);
            sim::storeNumber(s.factoryNumber, kFactoryNumber);
        });
    };
    row.call = [](const Library& library) {
        return callWithOutput<MeterDescriptionNr>(
            [&](MeterDescriptionNr* out) { return need(library, api::nr::kGetMeterDescription)(out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto description = outputOf<MeterDescriptionNr>(outcome);
        EXPECT_STREQ(description.FactoryNumber, kFactoryNumber.c_str());
        EXPECT_EQ(description.Identity.OptionWord, 0x4321);
        EXPECT_EQ(description.Identity.CodeByte26, 0x62);
        // Neither the address nor KD is set in prepare. 1 is the address used by the connection
        // row, and 2 comes from the simulator's state.
        EXPECT_EQ(description.MeterAddress, 1);
        EXPECT_EQ(description.KD, 2);
    };
    return row;
}

NrRow connectionRow() {
    NrRow row;
    row.name = "ConnectToDevice";
    row.connection = true;
    row.requests = 4;  // identity, clock, configuration, KD
    row.noAnswerCode = api::kNoAnswer;
    row.refusedCode = api::kNoAnswer;
    // A meter that refuses the first request turns the password down.
    row.refusedAtFirst = api::kAccessDenied;
    // The check's result byte is set before the last read.
    row.onFailure = OnFailure::UntouchedAtFirst;
    row.call = [](const Library& library) {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.PasswordText = textCell("111111");
        // Every field starts as null, 0 or kSentinel, so a field the library never writes stays
        // recognisable. On success only Result is checked.
        ConnectCheck initial{nullptr, 0, kSentinel, {kSentinel, kSentinel}};
        return callWithOutput<ConnectCheck>(
            [&](ConnectCheck* check) {
                return api::connectToDevice(need(library, api::kConnectToDevice), params, check);
            },
            initial);
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        EXPECT_EQ(outputOf<ConnectCheck>(outcome).Result, kFactoryNumberNotChecked);
    };
    return row;
}

// --- Configuration

NrRow configurationRead() {
    NrRow row = readRow("ReadConfiguration");
    // In byte 1, 0x1A gives interval code 2 from its low two bits and bits 3 and 4 set, with bit 2
    // clear, the bits the switch rows below set. In byte 4, 0x5B gives relay configs 3 and 2 from
    // bits 0–1 and 2–3. In byte 2, 0xB5 gives speed code 3 from bits 4–6, with bit 3 clear.
    row.prepare = [](Meter& meter) { meter.update([](State& s) { s.config = {0x43, 0x1A, 0xB5, 17, 0x5B}; }); };
    row.call = [](const Library& library) {
        return callWithOutput<FullMeterConfig>(
            [&](FullMeterConfig* out) { return need(library, api::nr::kReadConfiguration)(out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto c = outputOf<FullMeterConfig>(outcome);
        EXPECT_EQ(c.TariffCount, 6);
        EXPECT_EQ(c.AutoSummerTime, 1);
        EXPECT_EQ(c.ExternalTariffing, 0);
        EXPECT_EQ(c.DecimalExponent, 3);
        EXPECT_EQ(c.WeekendTariffing, 1);
        EXPECT_EQ(c.IntervalCode, 2);
        EXPECT_EQ(c.DisplayTime, 17);
        EXPECT_EQ(c.ProtectionBit, 0);
        EXPECT_EQ(c.ClockCorrectionMode, 1);
        EXPECT_EQ(c.UartSpeedCode, 3);
        EXPECT_EQ(c.InterfaceDelayOff, 1);
        EXPECT_EQ(c.PasswordLock, 0);
        EXPECT_EQ(c.RelayOffOnEnergyLimits, 1);
        EXPECT_EQ(c.RelayOffOnPowerLimits, 0);
        EXPECT_EQ(c.RelayOffOnEnergySumLimit, 1);
        EXPECT_EQ(c.SignalRelayPresent, 0);
        EXPECT_EQ(c.ExtraSignalRelayPresent, 0);
        EXPECT_EQ(c.SignalRelayConfig, 3);
        EXPECT_EQ(c.ExtraSignalRelayConfig, 2);
    };
    return row;
}

NrRow configurationWrite() {
    FullMeterConfig config{};
    config.TariffCount = 4;
    config.AutoSummerTime = 1;
    config.ExternalTariffing = 1;
    config.DecimalExponent = 2;
    config.IntervalCode = 2;
    config.DisplayTime = 33;
    config.UartSpeedCode = 5;
    config.PasswordLock = 1;
    config.SignalRelayPresent = 1;
    config.SignalRelayConfig = 2;
    return plainWrite(
        "WriteConfiguration", 1,
        [config](const Library& library) {
            FullMeterConfig sent = config;
            return need(library, api::nr::kWriteConfiguration)(&sent);
        },
        [](State& s) {
            // Each starting byte differs from what the write must leave, so an unwritten field
            // fails its check.
            s.config = {0x02, 0x01, 0x23, 10, 0x00};
        },
        [](const State& s) {
            EXPECT_EQ(s.config[0] & 0x0F, 0x06);  // exponent 2, signalling relay present
            EXPECT_EQ(s.config[1], 0x0E);         // summer time, external tariffing, 15 minutes
            EXPECT_EQ(s.config[2] & 0xF8, 0x58);  // speed code 5, lock
            EXPECT_EQ(s.config[3], 33);
            // Signalling relay config 2 lands in bits 0–1 of byte 4, and every other bit of that
            // byte must end clear.
            EXPECT_EQ(s.config[4], 0x02);
        });
}

// A switch of the configuration: the meter starts with the bit clear.
NrRow switchWrite(std::string name, ExportName<uint8_t(uint8_t)> fn, int byte, int bit) {
    // The bit is cleared in reset and the export is called with 1, so only a write that actually
    // sets the bit passes.
    return byteWrite(
        std::move(name), fn, 1, [byte, bit](State& s) { s.config[byte] &= static_cast<uint8_t>(~(1 << bit)); },
        [byte, bit](const State& s) { EXPECT_EQ(configBit(s, byte, bit), 1); });
}

// --- Broadcasts

NrRow broadcastRow(std::string name, bool answered, std::function<uint8_t(const Library&)> call,
                   std::function<void(const State&)> executed) {
    NrRow row;
    row.name = std::move(name);
    row.answered = answered;
    // Nothing answers a broadcast as far as the caller knows: 255 whatever
    // comes back.
    row.noAnswerCode = kResultOk;
    row.refusedCode = kResultOk;
    row.call = [call](const Library& library) { return callWithoutOutput([&] { return call(library); }); };
    // Only the meter's state shows whether a broadcast took effect, so the check looks there
    // rather than at an output.
    row.expectMeterValue = [executed](const Outcome&, Meter& meter) { executed(meter.state()); };
    return row;
}

}  // namespace

std::vector<NrRow> parameterRows() {
    std::vector<NrRow> rows;
    // The connection row comes first.
    rows.push_back(connectionRow());

    NrRow ping;
    ping.name = "Ping";
    // Ping reports both failures as kNoAnswer, while the command row below reports them as
    // kNotConnected.
    ping.noAnswerCode = api::kNoAnswer;
    ping.refusedCode = api::kNoAnswer;
    ping.call = [](const Library& library) { return callWithoutOutput([&] { return need(library, api::kPing)(); }); };
    rows.push_back(ping);

    NrRow command;
    command.name = "WriteCommand";
    command.noAnswerCode = api::kNotConnected;
    command.refusedCode = api::kNotConnected;
    command.call = [](const Library& library) {
        return callWithoutOutput([&] { return need(library, api::nr::kWriteCommand)(0x001, 0); });
    };
    rows.push_back(command);

    rows.push_back(descriptionRead());

    // Clock
    for (uint8_t kind : {1, 2, 3}) rows.push_back(clockRead(kind));
    for (uint8_t kind : {1, 2, 3}) rows.push_back(clockWrite(kind));
    // 77 is read back unchanged as a single byte.
    rows.push_back(byteRead(
        "ReadClockCorrection", api::kReadClockCorrection, [](State& s) { s.clockCorrection = 77; }, 77));
    rows.push_back(byteWrite(
        "WriteClockCorrection", api::kWriteClockCorrection, 99, [](State& s) { s.clockCorrection = 0; },
        [](const State& s) { EXPECT_EQ(s.clockCorrection, 99); }));
    // Sets bit 6 of configuration byte 0.
    rows.push_back(switchWrite("TimeCorrectionModeOnOff", api::kTimeCorrectionModeOnOff, 0, 6));

    // Configuration and switches
    rows.push_back(configurationRead());
    rows.push_back(configurationWrite());
    rows.push_back(byteRead(
        "ReadMeterFlag", api::kReadMeterFlag, [](State& s) { s.config[0] = 0x82; }, 0));
    rows.push_back(byteRead(
        "ReadFlagFactoryNumber", api::nr::kReadFlagFactoryNumber, [](State& s) { s.config[0] = 0x12; }, 1));
    // Interval code 2 must land in the low two bits of byte 1, which start cleared.
    rows.push_back(byteWrite(
        "SetInterval", api::kSetInterval, 2, [](State& s) { s.config[1] &= 0xFC; },
        [](const State& s) { EXPECT_EQ(s.config[1] & 0x03, 2); }));
    // Bits 2, 3 and 4 of byte 1 and bit 3 of byte 2: the same bits ReadConfiguration decodes from
    // 0x1A and 0xB5 above.
    rows.push_back(switchWrite("ExternTarifOnOff", api::kExternTarifOnOff, 1, 2));
    rows.push_back(switchWrite("ZimaLetoOnOff", api::kZimaLetoOnOff, 1, 3));
    rows.push_back(switchWrite("WeekendOnOff", api::kWeekendOnOff, 1, 4));
    rows.push_back(switchWrite("PswBlockOn", api::nr::kPswBlockOn, 2, 3));
    // The high nibble must become 0xD0, speed code 5 in bits 4–6 and the second argument 1 in bit
    // 7.
    rows.push_back(plainWrite(
        "WriteUARTConfig", 1, [](const Library& library) { return need(library, api::nr::kWriteUARTConfig)(5, 1); },
        [](State& s) { s.config[2] &= 0x0F; }, [](const State& s) { EXPECT_EQ(s.config[2] & 0xF0, 0xD0); }));
    rows.push_back(byteWrite(
        "SetIndTime", api::kSetIndTime, 42, [](State& s) { s.config[3] = 10; },
        [](const State& s) { EXPECT_EQ(s.config[3], 42); }));
    rows.push_back(byteWrite(
        "WriteCurrentTarif", api::kWriteCurrentTarif, 6, [](State& s) { s.currentTariff = 0; },
        [](const State& s) { EXPECT_EQ(s.currentTariff, 6); }));
    rows.push_back(byteRead(
        "ReadCurrentTarif", api::kReadCurrentTarif, [](State& s) { s.currentTariff = 6; }, 6));
    rows.push_back(plainWrite(
        "ClearTarifs", 1, [](const Library& library) { return need(library, api::kClearTarifs)(); },
        [](State& s) { s.tariffClears = 0; }, [](const State& s) { EXPECT_EQ(s.tariffClears, 1); }));

    // Coefficients
    // The probe after a late answer repeats this row's request: only the line
    // can tell the late answer from the next one's.
    rows.push_back(byteRead(
        "ReadKT", api::kReadKT, [](State& s) { s.kt = 37; }, 37));
    // 37, 38 and 39 differ, so a value taken from the wrong coefficient fails.
    rows.push_back(byteRead(
        "ReadKD", api::kReadKD, [](State& s) { s.kd = 38; }, 38));
    rows.push_back(byteRead(
        "ReadKK", api::kReadKK, [](State& s) { s.kk = 39; }, 39));
    // Each coefficient starts at 1 and must take the written value.
    rows.push_back(byteWrite(
        "WriteKT", api::kWriteKT, 12, [](State& s) { s.kt = 1; }, [](const State& s) { EXPECT_EQ(s.kt, 12); }));
    rows.push_back(byteWrite(
        "WriteKD", api::kWriteKD, 13, [](State& s) { s.kd = 1; }, [](const State& s) { EXPECT_EQ(s.kd, 13); }));
    rows.push_back(byteWrite(
        "WriteKK", api::kWriteKK, 14, [](State& s) { s.kk = 1; }, [](const State& s) { EXPECT_EQ(s.kk, 14); }));

    // Address, passwords, meter code, numbers, battery
    rows.push_back(plainWrite(
        "WriteAddresMetter", 1, [](const Library& library) { return need(library, api::nr::kWriteAddresMetter)(300); },
        [](State&) {}, [](const State& s) { EXPECT_EQ(s.address, 300); }));
    // Only password slot 1 is checked, and it must hold 424242.
    rows.push_back(plainWrite(
        "WritePasswordEnergyMetter", 1,
        [](const Library& library) { return need(library, api::kWritePasswordEnergyMetter)(1, 424242); }, [](State&) {},
        [](const State& s) { EXPECT_EQ(s.passwords[1], 424242u); }));
    rows.push_back(meterCodeRead());
    rows.push_back(meterCodeWrite());
    // Reads of the two numbers: two requests for the factory number and three for the subscriber
    // number.
    rows.push_back(numberRead("ReadFactoryNumber", api::kReadFactoryNumber, &State::factoryNumber, kFactoryNumber, 2));
    rows.push_back(
        numberRead("ReadAbonentNumber", api::kReadAbonentNumber, &State::subscriberNumber, kSubscriberNumber, 3));
    rows.push_back(
        numberWrite("WriteFactoryNumber", api::kWriteFactoryNumber, &State::factoryNumber, kFactoryNumber, 2));
    rows.push_back(
        numberWrite("WriteAbonentNumber", api::kWriteAbonentNumber, &State::subscriberNumber, kSubscriberNumber, 3));
    // Core type 2, model 1: (130 - 100) * 2 = 60, in steps of five plus five.
    rows.push_back(byteRead(
        "ReadPowerBattery", api::kReadPowerBattery,
        [](State& s) {
            s.battery = {100, 130};
        },
        65));
    // The written 5 must be stored as 60 in batteryMonths, which starts at 0.
    rows.push_back(byteWrite(
        "WritePowerBattery", api::kWritePowerBattery, 5, [](State& s) { s.batteryMonths = 0; },
        [](const State& s) { EXPECT_EQ(s.batteryMonths, 60); }));

    // Broadcasts: the meter answers only the broadcast ping.
    rows.push_back(broadcastRow(
        "BCPing", true, [](const Library& library) { return need(library, api::kBCPing)(); }, [](const State&) {}));
    // answered false makes the meter stay silent, while the broadcast must still have run once.
    rows.push_back(broadcastRow(
        "BCTimeSync", false, [](const Library& library) { return need(library, api::kBCTimeSync)(); },
        [](const State& s) { EXPECT_EQ(s.timeSyncs, 1); }));
    rows.push_back(broadcastRow(
        "BCWriteCurrentTarif", false,
        [](const Library& library) { return need(library, api::nr::kBCWriteCurrentTarif)(5); },
        [](const State& s) { EXPECT_EQ(s.currentTariff, 5); }));
    rows.push_back(broadcastRow(
        "BCCorrectionTime", false,
        [](const Library& library) {
            // The clock must equal the sent time to the second.
            return need(library, api::nr::kBCCorrectionTime)(dateTimeOf(at(2013, 5, 6, 7, 8, 9)));
        },
        [](const State& s) { EXPECT_EQ(s.clock, at(2013, 5, 6, 7, 8, 9)); }));
    rows.push_back(broadcastRow(
        "TestPlomb", false, [](const Library& library) { return need(library, api::nr::kTestPlomb)(); },
        [](const State& s) { EXPECT_EQ(s.sealTests, 1); }));
    return rows;
}

std::vector<QuietRow> quietRows() {
    std::vector<QuietRow> quiet;
    // Adds an export that takes no output and must return kNotSupported.
    auto stub = [&](std::string name, auto call) {
        quiet.push_back({std::move(name), api::kNotSupported,
                         [call](const Library& library) { return callWithoutOutput([&] { return call(library); }); }});
    };
    stub("SetMaximumTarif", [](const Library& l) { return need(l, api::kSetMaximumTarif)(); });
    stub("GetPoluchas", [](const Library& l) { return need(l, api::nr::kGetPoluchas)(); });
    stub("ClearPlomb", [](const Library& l) { return need(l, api::kClearPlomb)(); });
    stub("WriteMeterFlag", [](const Library& l) { return need(l, api::kWriteMeterFlag)(1); });
    stub("WriteRamMeter", [](const Library& l) { return need(l, api::kWriteRamMeter)(200, 1, 7); });
    stub("WriteEpRomMeter", [](const Library& l) { return need(l, api::kWriteEpRomMeter)(200, 1, 7); });
    stub("ConsumptionControl", [](const Library& l) { return need(l, api::kConsumptionControl)(0, 1); });
    // Same as stub, but the export also gets a one-byte output buffer.
    auto stubWithByte = [&](std::string name, auto call) {
        quiet.push_back({std::move(name), api::kNotSupported, [call](const Library& library) {
                             return callWithOutput<uint8_t>([&](uint8_t* out) { return call(library, out); });
                         }});
    };
    stubWithByte("ReadRamMeter", [](const Library& l, uint8_t* out) { return need(l, api::kReadRamMeter)(200, 1, out); });
    stubWithByte("ReadEpRomMeter",
                 [](const Library& l, uint8_t* out) { return need(l, api::kReadEpRomMeter)(200, 1, out); });
    stubWithByte("ReadWriteLimTarif",
                 [](const Library& l, uint8_t* out) { return need(l, api::kReadWriteLimTarif)(0, out); });
    // The request and the counter share one buffer, so both out-pointers are captured together.
    quiet.push_back({"ReadChannelData", api::kNotSupported, [](const Library& library) {
                         struct Batch {
                             ChannelRequest request;
                             int32_t counter;
                         };
                         return callWithOutput<Batch>([&](Batch* out) {
                             return need(library, api::kReadChannelData)(1, &out->request, &out->counter);
                         });
                     }});
    // Values the library has itself.
    quiet.push_back({"SetAddress", kResultOk, [](const Library& library) {
                         return callWithoutOutput([&] { return need(library, api::nr::kSetAddress)(1); });
                     }});
    // GetCommand and GetTableCorrection must both return kResultOk and fill an output, and each
    // also sets the row's last field to true.
    quiet.push_back({"GetCommand", kResultOk,
                     [](const Library& library) {
                         return callWithOutput<const char*>(
                             [&](const char** out) { return need(library, api::kGetCommand)(3, out); });
                     },
                     true});
    quiet.push_back({"GetTableCorrection", kResultOk,
                     [](const Library& library) {
                         using Rows = std::array<ClockCorrectionEntry, kClockCorrectionRows>;
                         return callWithOutput<Rows>(
                             [&](Rows* out) { return need(library, api::kGetTableCorrection)(out->data()); });
                     },
                     true});
    // TimeCorrection is expected to return kEnergyKindNotCounted, and PacSen below returns 0.
    quiet.push_back({"TimeCorrection", api::nr::kEnergyKindNotCounted, [](const Library& library) {
                         return callWithoutOutput([&] { return need(library, api::nr::kTimeCorrection)(); });
                     }});
    quiet.push_back({"PacSen", 0, [](const Library& library) {
                         return callWithoutOutput([&] { return need(library, api::kPacSen)(); });
                     }});
    return quiet;
}

}  // namespace varkell::faultmatrix::nr210
