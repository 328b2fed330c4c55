// JXbu_6 rows: link, clock, configuration, address, numbers, coefficients,
// passwords, battery, load, limits, display item and raw memory.

#include <cmath>

#include "platform/date_time.h"
#include "tests/fault_matrix/jx6_rows.h"

namespace varkell::faultmatrix::jx6 {

namespace {

// --- The clock

const auto kMeterClock = at(2024, 10, 27, 10, 31, 15);
const auto kWrittenClock = at(2025, 3, 30, 1, 59, 50);
// The meter clock runs; a read may come some seconds after it was set.
constexpr double kClockTolerance = 5.0 / 86400.0;

// Kind 3 reads date and time in two requests, kinds 1 and 2 in one each.
JxRow clockRead(uint8_t kind) {
    JxRow row = readRow("ReadDateTime" + std::to_string(kind), kind == 3 ? 2 : 1);
    row.prepare = [](Meter& meter) { meter.setClock(kMeterClock); };
    row.call = [kind](const Library& library) {
        return callWithOutput<DateTime>([&](DateTime* out) { return need(library, api::kReadDateTime)(kind, out); });
    };
    row.expectMeterValue = [kind](const Outcome& outcome, Meter&) {
        const DateTime meter = dateTimeOf(kMeterClock);
        const DateTime value = outputOf<DateTime>(outcome);
        // Kind 1 yields the whole days of the clock, kind 2 the fraction of a day and kind 3 both.
        // For 10:31:15 the fraction is 37875 / 86400 = 0.4384. Only the date is held to a
        // millisecond, since the running clock moves the time.
        const DateTime expected = kind == 1 ? std::floor(meter) : kind == 2 ? meter - std::floor(meter) : meter;
        EXPECT_NEAR(value, expected, kind == 1 ? kMillisecond : kClockTolerance);
    };
    return row;
}

// Each kind writes in three requests. Kind 1 replaces the date and keeps the meter's time of day,
// giving 30 March 2025 10:31:15. Kind 2 keeps the meter's date with the written time, giving 27
// October 2024 01:59:50. Kind 3 writes both.
JxRow clockWrite(uint8_t kind) {
    return plainWrite(
        "WriteDateTime" + std::to_string(kind), 3, [](Meter& meter) { meter.setClock(kMeterClock); },
        [kind](const Library& library) { return need(library, api::kWriteDateTime)(kind, dateTimeOf(kWrittenClock)); },
        [kind](Meter& meter) {
            using namespace std::chrono;
            const auto expected = kind == 1   ? floor<days>(kWrittenClock) + (kMeterClock - floor<days>(kMeterClock))
                                  : kind == 2 ? floor<days>(kMeterClock) + (kWrittenClock - floor<days>(kWrittenClock))
                                              : kWrittenClock;
            // Compared as day counts within five seconds, since the clock keeps running after the
            // write.
            EXPECT_NEAR(dateTimeOf(meter.clock()), dateTimeOf(expected), kClockTolerance);
        });
}

JxRow timeCorrectionRow() {
    JxRow row;
    row.name = "TimeCorrection";
    row.requests = 4;  // date and time read, time and date written
    row.noAnswerCode = api::kNoAnswer;
    row.refusedCode = api::kNoAnswer;
    // The meter's fields are reported once both reads came back.
    row.onFailure = OnFailure::UntouchedAtFirst;
    // The meter starts four seconds behind local time. secondsOf turns the local day count,
    // counted from 30 December 1899, into seconds.
    row.prepare = [](Meter& meter) { meter.setClock(secondsOf(platform::localNow()) - std::chrono::seconds{4}); };
    row.call = [](const Library& library) {
        return callWithOutput<ClockCheck>(
            [&](ClockCheck* out) { return need(library, api::jx6::kTimeCorrection)(out); });
    };
    // Success means a reported difference of at most 10 seconds and a meter clock brought to
    // within kClockTolerance, five seconds, of local time.
    row.expectMeterValue = [](const Outcome& outcome, Meter& meter) {
        EXPECT_LE(outputOf<ClockCheck>(outcome).DifferenceSeconds, 10u);
        EXPECT_NEAR(dateTimeOf(meter.clock()), platform::localNow(), kClockTolerance);
    };
    return row;
}

// --- Identity, configuration, numbers

JxRow connectionRow() {
    // Connects with address 1, user level 3 and password "0", the same parameters Jx6Rig::connect
    // uses.
    JxRow row;
    row.name = "ConnectToDevice";
    row.connection = true;
    row.requests = 4;  // configuration, model, date, time
    row.noAnswerCode = api::kNoAnswer;
    row.refusedCode = api::kNoAnswer;
    // A meter that refuses the first request turns the password down.
    row.refusedAtFirst = api::kAccessDenied;
    row.onFailure = OnFailure::UntouchedAtFirst;
    row.call = [](const Library& library) {
        DeviceConnectParams params;
        params.MeterAddress = 1;
        params.UserLevel = 3;
        params.PasswordText = textCell("0");
        // Sentinel fields show which parts of the check the library never wrote.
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

// A failed description read still returns 0, so the failure cases expect 0 rather than
// kReadFailed.
JxRow descriptionRead() {
    JxRow row;
    row.name = "GetMeterDescription";
    row.noAnswerCode = 0;
    row.refusedCode = 0;
    // The fields the library has itself are written before KD is read.
    row.onFailure = OnFailure::Unchecked;
    row.expectFailedOutput = [](const Outcome& outcome) {
        EXPECT_EQ(outputOf<MeterDescriptionJx>(outcome).KdAndAddress, 0xA5A5A5A5u) << "KD the meter did not send";
    };
    // 0xFC in kKdNegated is read as KD 4, as in the ReadKD row. KdAndAddress then carries KD times
    // 256 plus the address 1 the rig connects with: 4 * 256 + 1 = 1025.
    row.prepare = [](Meter& meter) { meter.setRam(kKdNegated, {0xFC}); };
    row.call = [](const Library& library) {
        return callWithOutput<MeterDescriptionJx>(
            [&](MeterDescriptionJx* out) { return need(library, api::jx6::kGetMeterDescription)(out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto description = outputOf<MeterDescriptionJx>(outcome);
        EXPECT_EQ(description.KdAndAddress, 4u * 256 + 1);
        EXPECT_EQ(description.ModelCode, 32);
        EXPECT_EQ(description.VersionCode, 2);
    };
    return row;
}

JxRow configurationRead() {
    JxRow row = readRow("ReadConfiguration");
    row.prepare = [](Meter& meter) { meter.setRam(kConfigByte, {0xCB}); };
    row.call = [](const Library& library) {
        return callWithOutput<MeterConfig>(
            [&](MeterConfig* out) { return need(library, api::jx6::kReadConfiguration)(out); });
    };
    // outcome.after holds the raw bytes of the MeterConfig after the call, so the fields are
    // compared as bytes.
    row.expectMeterValue = [](const Outcome& outcome, Meter&) { EXPECT_EQ(outcome.after, (Bytes{3, 1, 0, 1, 1, 1})); };
    return row;
}

JxRow configurationWrite() {
    return plainWrite(
        "WriteConfiguration", 2, [](Meter& meter) { meter.setRam(kConfigByte, {0x02}); },
        [](const Library& library) {
            MeterConfig config{1, 0, 1, 0, 2, 0};
            return need(library, api::jx6::kWriteConfiguration)(&config);
        },
        [](Meter& meter) {
            // One more tariff, the switch off, external tariffing, decimal code 2;
            // the profile bit stays as the library read it (clear).
            EXPECT_EQ(meter.ram(kConfigByte), Bytes{0x74});
            // The EEPROM copy at 616 must hold the same byte as the RAM cell.
            EXPECT_EQ(meter.eeprom(616), Bytes{0x74});
        });
}

// The output is a NumberText array checked with EXPECT_STREQ, so the text is read up to its first
// NUL.
JxRow numberRead(std::string name, int requests, std::function<void(Meter&)> prepare, ExportName<uint8_t(char*)> fn,
                 std::string expected) {
    JxRow row = readRow(std::move(name), requests);
    row.prepare = std::move(prepare);
    row.call = [fn](const Library& library) {
        return callWithOutput<NumberText>([&](NumberText* out) { return need(library, fn)(out->data()); });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        EXPECT_STREQ(outputOf<NumberText>(outcome).data(), expected.c_str());
    };
    return row;
}

// The subscriber number is stored in two four-byte pieces at EEPROM 92 and 188.
// WriteAbonentNumber, given the text ReadAbonentNumber expects, must write back these same bytes.
void giveSubscriberNumber(Meter& meter) {
    meter.setEeprom(92, {0x65, 0x43, 0x21, 0x09});
    meter.setEeprom(188, {0x78, 0x56, 0x34, 0x12});
}

// --- Limits

JxRow limitRead(std::string name, uint16_t valueCell, Bytes value, uint16_t enableCell, bool energy, double expected) {
    // The enable cell is set to 1 and must read back as Enabled 1.0, while the value is compared
    // exactly with EXPECT_DOUBLE_EQ.
    JxRow row = readRow(std::move(name), 2);
    row.prepare = [=](Meter& meter) {
        meter.setEeprom(valueCell, value);
        meter.setEeprom(enableCell, {1});
    };
    row.call = [energy](const Library& library) {
        return callWithOutput<LimitReading>([&](LimitReading* out) {
            // The energy limit export takes a leading 0 that the power one lacks.
            return energy ? need(library, api::jx6::kReadLimEn)(0, out) : need(library, api::jx6::kReadLimPwr)(out);
        });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        const auto reading = outputOf<LimitReading>(outcome);
        EXPECT_DOUBLE_EQ(reading.Value, expected);
        EXPECT_EQ(reading.Enabled, 1.0);
    };
    return row;
}

JxRow limitWrite(std::string name, bool energy, double value, uint16_t valueCell, Bytes stored, uint16_t enableCell) {
    // Status byte read and written (the load is connected again), the limit
    // disabled, the value written.
    return plainWrite(
        std::move(name), 4,
        [=](Meter& meter) {
            meter.setRam(kStatus, {0x04});
            meter.setEeprom(enableCell, {1});
        },
        [energy, value](const Library& library) {
            // The value goes by address into the lambda's captured copy.
            return energy ? need(library, api::jx6::kWriteLimEn)(0, &value)
                          : need(library, api::jx6::kWriteLimPwr)(&value);
        },
        [=](Meter& meter) {
            EXPECT_EQ(meter.ram(kStatus), Bytes{0x00});
            EXPECT_EQ(meter.eeprom(enableCell), Bytes{0});
            // Only as many bytes as the expected image holds are compared: three for energy, two
            // for power.
            EXPECT_EQ(meter.eeprom(valueCell, stored.size()), stored);
        });
}

// --- Load and status byte

JxRow statusWrite(std::string name, uint8_t before, uint8_t after, std::function<uint8_t(const Library&)> call) {
    // Two requests on the status byte, which starts as before and must end as after.
    return plainWrite(
        std::move(name), 2, [before](Meter& meter) { meter.setRam(kStatus, {before}); }, call,
        [after](Meter& meter) { EXPECT_EQ(meter.ram(kStatus), Bytes{after}); });
}

// As used below, mode 1 takes status 0x04 to 0x00 and mode 2 takes 0x00 to 0x04.
JxRow loadSwitch(std::string name, uint8_t mode, uint8_t before, uint8_t after) {
    JxRow row = writeRow(std::move(name), 2);
    row.prepare = [before](Meter& meter) { meter.setRam(kStatus, {before}); };
    row.call = [mode](const Library& library) {
        return callWithOutput<uint8_t>([&](uint8_t* state) { return need(library, api::kOnOffNagr)(mode, state); });
    };
    row.expectMeterValue = [after](const Outcome& outcome, Meter& meter) {
        EXPECT_EQ(meter.ram(kStatus), Bytes{after});
        EXPECT_EQ(outcome.after, outcome.before) << "the state byte is read only in mode 0";
    };
    // The status byte is read first: a lost read is a failed read.
    row.noAnswerCode = kReadFailed;
    row.refusedCode = kReadFailed;
    // codeAtLast overrides the read codes for a failure at the final request, the write.
    row.codeAtLast = kWriteFailed;
    return row;
}

}  // namespace

std::vector<JxRow> settingsRows() {
    std::vector<JxRow> rows;
    rows.push_back(connectionRow());
    rows.push_back(descriptionRead());

    // ConnectTest reports success as 2 and needs no preparation or output.
    JxRow linkTest;
    linkTest.name = "ConnectTest";
    linkTest.okCode = 2;
    linkTest.call = [](const Library& library) {
        return callWithoutOutput([&] { return need(library, api::jx6::kConnectTest)(); });
    };
    rows.push_back(linkTest);

    // PacSen succeeds with 1 and fails with 0. The display item cell must change from 0 to 0xF4,
    // where SetCommand(3) below leads to 0xFC.
    JxRow showDate = plainWrite(
        "PacSen", 1, [](Meter& meter) { meter.setRam(kDisplayItem, {0}); },
        [](const Library& library) { return need(library, api::kPacSen)(); },
        [](Meter& meter) { EXPECT_EQ(meter.ram(kDisplayItem), Bytes{0xF4}); });
    showDate.okCode = 1;
    showDate.noAnswerCode = 0;
    showDate.refusedCode = 0;
    rows.push_back(showDate);

    // Clock
    for (uint8_t kind : {1, 2, 3}) rows.push_back(clockRead(kind));
    for (uint8_t kind : {1, 2, 3}) rows.push_back(clockWrite(kind));
    rows.push_back(timeCorrectionRow());
    // The correction code byte is returned unchanged.
    rows.push_back(byteRead(
        "ReadClockCorrection", 1, [](Meter& meter) { meter.setRam(kCorrectionCode, {0x2B}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadClockCorrection)(out); }, 0x2B));
    // The written correction goes to RAM 38 and to its EEPROM copy at 615.
    rows.push_back(plainWrite(
        "WriteClockCorrection", 2, [](Meter& meter) { meter.setRam(kCorrectionCode, {0}); },
        [](const Library& library) { return need(library, api::kWriteClockCorrection)(0x21); },
        [](Meter& meter) {
            EXPECT_EQ(meter.ram(kCorrectionCode), Bytes{0x21});
            EXPECT_EQ(meter.eeprom(615), Bytes{0x21});
        }));
    // Argument 1 must take status 0x02 to 0x00.
    rows.push_back(statusWrite("TimeCorrectionModeOnOff", 0x02, 0x00,
                               [](const Library& library) { return need(library, api::kTimeCorrectionModeOnOff)(1); }));

    // Configuration, address, numbers, coefficients, passwords
    rows.push_back(configurationRead());
    rows.push_back(configurationWrite());
    // No preparation: the expected 1 is the same address the rig and connectionRow connect to.
    rows.push_back(byteRead(
        "ReadAddresMetter", 1, nothing,
        [](const Library& library, uint8_t* out) { return need(library, api::jx6::kReadAddresMetter)(out); }, 1));
    rows.push_back(plainWrite(
        "WriteAddresMetter", 2, nothing,
        [](const Library& library) { return need(library, api::jx6::kWriteAddresMetter)(7); },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(617), Bytes{7});
            EXPECT_EQ(meter.ram(kNetworkAddress), Bytes{7});
        }));
    rows.push_back(numberRead("ReadFactoryNumber", 1, nothing, api::kReadFactoryNumber, "1N234567"));
    // A single request, in which the five-digit text must land as four bytes at EEPROM 44.
    rows.push_back(plainWrite(
        "WriteFactoryNumber", 1, nothing,
        [](const Library& library) { return need(library, api::kWriteFactoryNumber)("12345"); },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(44, 4), (Bytes{0x45, 0x23, 0x01, 0x0A}));
        }));
    rows.push_back(
        numberRead("ReadAbonentNumber", 2, giveSubscriberNumber, api::kReadAbonentNumber, "1234567809214365"));
    rows.push_back(plainWrite(
        "WriteAbonentNumber", 2, nothing,
        [](const Library& library) { return need(library, api::kWriteAbonentNumber)("1234567809214365"); },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(92, 4), (Bytes{0x65, 0x43, 0x21, 0x09}));
            EXPECT_EQ(meter.eeprom(188, 4), (Bytes{0x78, 0x56, 0x34, 0x12}));
        }));
    // 0xFC and 4 add up to 256. ReadKD reads 0xFC as 4, and WriteKD(4) below stores 0xFC in RAM 57
    // and EEPROM 613.
    rows.push_back(byteRead(
        "ReadKD", 1, [](Meter& meter) { meter.setRam(kKdNegated, {0xFC}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadKD)(out); }, 4));
    // The probe repeats this row's request: its late answer has the very
    // bytes of the probe's own, and only the protocol library's dropping of
    // late answers keeps it out.
    rows.push_back(byteRead(
        "ReadKT", 1, [](Meter& meter) { meter.setRam(kKt, {9}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadKT)(out); }, 9));
    rows.push_back(plainWrite(
        "WriteKD", 2, nothing, [](const Library& library) { return need(library, api::kWriteKD)(4); },
        [](Meter& meter) {
            EXPECT_EQ(meter.ram(kKdNegated), Bytes{0xFC});
            EXPECT_EQ(meter.eeprom(613), Bytes{0xFC});
        }));
    // Unlike KD, KT is stored as given: 12 in RAM 58 and in EEPROM 614.
    rows.push_back(plainWrite(
        "WriteKT", 2, nothing, [](const Library& library) { return need(library, api::kWriteKT)(12); },
        [](Meter& meter) {
            EXPECT_EQ(meter.ram(kKt), Bytes{12});
            EXPECT_EQ(meter.eeprom(614), Bytes{12});
        }));
    // Level argument 2 is checked in the meter's password slot 3.
    rows.push_back(plainWrite(
        "WritePasswordEnergyMetter", 1, nothing,
        [](const Library& library) { return need(library, api::kWritePasswordEnergyMetter)(2, 0x01020304); },
        [](Meter& meter) { EXPECT_EQ(meter.password(3), 0x01020304u); }));

    // Battery, protection, load
    rows.push_back(byteRead(
        "ReadPowerBattery", 1,
        [](Meter& meter) {
            meter.setEeprom(622, {120, 60});
        },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadPowerBattery)(out); }, 50));
    // Three requests. With 5 written, the two battery bytes at 622 must become 60, 60 and status
    // 0x08 must clear to 0x00.
    rows.push_back(plainWrite(
        "WritePowerBattery", 3, [](Meter& meter) { meter.setRam(kStatus, {0x08}); },
        [](const Library& library) { return need(library, api::kWritePowerBattery)(5); },
        [](Meter& meter) {
            EXPECT_EQ(meter.eeprom(622, 2), (Bytes{60, 60}));
            EXPECT_EQ(meter.ram(kStatus), Bytes{0x00});
        }));
    // Mode 0 only reads: status 0x00 is reported as state 1.
    rows.push_back(byteRead(
        "OnOffNagrState", 1, [](Meter& meter) { meter.setRam(kStatus, {0x00}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kOnOffNagr)(0, out); }, 1));
    rows.push_back(loadSwitch("OnOffNagrConnect", 1, 0x04, 0x00));
    rows.push_back(loadSwitch("OnOffNagrDisconnect", 2, 0x00, 0x04));
    JxRow clearSeal =
        statusWrite("ClearPlomb", 0x01, 0x00, [](const Library& library) { return need(library, api::kClearPlomb)(); });
    // Same code split as loadSwitch: a failed status read gives kReadFailed, and a failure at the
    // last request gives kWriteFailed.
    clearSeal.noAnswerCode = kReadFailed;
    clearSeal.refusedCode = kReadFailed;
    clearSeal.codeAtLast = kWriteFailed;
    rows.push_back(clearSeal);
    // ConsumptionControl(0, 0) must set status bit 0x04 from 0x00.
    JxRow loadControl = plainWrite(
        "ConsumptionControl", 2, [](Meter& meter) { meter.setRam(kStatus, {0x00}); },
        [](const Library& library) { return need(library, api::kConsumptionControl)(0, 0); },
        [](Meter& meter) { EXPECT_EQ(meter.ram(kStatus), Bytes{0x04}); });
    loadControl.noAnswerCode = kReadFailed;
    loadControl.refusedCode = kReadFailed;
    loadControl.codeAtLast = api::kNotConnected;  // the command failed
    rows.push_back(loadControl);

    // Limits and display
    // Divisor 1000 (decimal code 1 at the connection).
    rows.push_back(limitRead("ReadLimEn", 601, {45, 23, 1}, 597, true, 12.345));
    rows.push_back(limitRead("ReadLimPwr", 599, {67, 8}, 596, false, 0.867));
    // The writes go the other way: 12.5 must be stored as 0, 25, 1 and 0.875 as 75, 8, in the same
    // cells the reads use.
    rows.push_back(limitWrite("WriteLimEn", true, 12.5, 601, {0, 25, 1}, 597));
    rows.push_back(limitWrite("WriteLimPwr", false, 0.875, 599, {75, 8}, 596));
    // One export both reads and writes the limit tariff, chosen by its first argument. With 0 it
    // reads, and 0x80 at 598 gives 2; with 1 it writes, and 2 must store 0x80.
    rows.push_back(byteRead(
        "ReadLimTarif", 1, [](Meter& meter) { meter.setEeprom(598, {0x80}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadWriteLimTarif)(0, out); }, 2));
    rows.push_back(plainWrite(
        "WriteLimTarif", 1, [](Meter& meter) { meter.setEeprom(598, {0}); },
        [](const Library& library) {
            uint8_t tariff = 2;
            return need(library, api::kReadWriteLimTarif)(1, &tariff);
        },
        [](Meter& meter) { EXPECT_EQ(meter.eeprom(598), Bytes{0x80}); }));
    rows.push_back(plainWrite(
        "SetCommand", 1, [](Meter& meter) { meter.setRam(kDisplayItem, {0}); },
        [](const Library& library) { return need(library, api::kSetCommand)(3); },
        [](Meter& meter) { EXPECT_EQ(meter.ram(kDisplayItem), Bytes{0xFC}); }));

    // Raw memory
    rows.push_back(byteRead(
        "ReadRamMeter", 1, [](Meter& meter) { meter.setRam(kSpareRam, {0x5C}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadRamMeter)(kSpareRam, 1, out); },
        0x5C));
    rows.push_back(byteRead(
        "ReadEpRomMeter", 1, [](Meter& meter) { meter.setEeprom(kSpareEeprom, {0x3D}); },
        [](const Library& library, uint8_t* out) { return need(library, api::kReadEpRomMeter)(kSpareEeprom, 1, out); },
        0x3D));
    rows.push_back(plainWrite(
        "WriteRamMeter", 1, [](Meter& meter) { meter.setRam(kSpareRam, {0}); },
        [](const Library& library) { return need(library, api::kWriteRamMeter)(kSpareRam, 1, 0x77); },
        [](Meter& meter) { EXPECT_EQ(meter.ram(kSpareRam), Bytes{0x77}); }));
    rows.push_back(plainWrite(
        "WriteEpRomMeter", 1, [](Meter& meter) { meter.setEeprom(kSpareEeprom, {0}); },
        [](const Library& library) { return need(library, api::kWriteEpRomMeter)(kSpareEeprom, 1, 0x66); },
        [](Meter& meter) { EXPECT_EQ(meter.eeprom(kSpareEeprom), Bytes{0x66}); }));

    // The broadcast time synchronisation: no meter answers it.
    JxRow timeSync = plainWrite(
        "BCTimeSync", 1, nothing, [](const Library& library) { return need(library, api::kBCTimeSync)(); },
        [](Meter& meter) { EXPECT_EQ(meter.timeSyncCount(), 1); });
    // Marked as unanswered; success is judged only by the meter counting one sync.
    timeSync.answered = false;
    rows.push_back(timeSync);
    return rows;
}

// Each quiet row holds a name, the code the export must return and a call. plain wraps exports
// without output and withByte those that write one byte. Both helpers capture quiet by reference
// and are used only inside this function.
std::vector<QuietRow> quietRows() {
    std::vector<QuietRow> quiet;
    auto plain = [&](std::string name, int32_t expected, auto call) {
        quiet.push_back({std::move(name), expected,
                         [call](const Library& library) { return callWithoutOutput([&] { return call(library); }); }});
    };
    auto withByte = [&](std::string name, int32_t expected, auto call) {
        quiet.push_back({std::move(name), expected, [call](const Library& library) {
                             return callWithOutput<uint8_t>([&](uint8_t* out) { return call(library, out); });
                         }});
    };
    // 22 of the 26 rows below expect kNotSupported.
    constexpr int32_t kNo = api::kNotSupported;
    plain("Ping", kNo, [](const Library& l) { return need(l, api::kPing)(); });
    plain("BCPing", kNo, [](const Library& l) { return need(l, api::kBCPing)(); });
    plain("BCWriteCurrentTarif", kNo, [](const Library& l) { return need(l, api::jx6::kBCWriteCurrentTarif)(); });
    plain("BCCorrectionTime", kNo, [](const Library& l) { return need(l, api::jx6::kBCCorrectionTime)(); });
    plain("WriteCurrentTarif", kNo, [](const Library& l) { return need(l, api::kWriteCurrentTarif)(1); });
    withByte("ReadCurrentTarif", kNo,
             [](const Library& l, uint8_t* out) { return need(l, api::kReadCurrentTarif)(out); });
    withByte("ReadKK", kNo, [](const Library& l, uint8_t* out) { return need(l, api::kReadKK)(out); });
    plain("WriteKK", kNo, [](const Library& l) { return need(l, api::kWriteKK)(1); });
    plain("SetMaximumTarif", kNo, [](const Library& l) { return need(l, api::kSetMaximumTarif)(); });
    plain("SetInterval", kNo, [](const Library& l) { return need(l, api::kSetInterval)(1); });
    plain("ExternTarifOnOff", kNo, [](const Library& l) { return need(l, api::kExternTarifOnOff)(1); });
    plain("ZimaLetoOnOff", kNo, [](const Library& l) { return need(l, api::kZimaLetoOnOff)(1); });
    plain("WeekendOnOff", kNo, [](const Library& l) { return need(l, api::kWeekendOnOff)(1); });
    plain("SetIndTime", kNo, [](const Library& l) { return need(l, api::kSetIndTime)(1); });
    plain("ClearTarifs", kNo, [](const Library& l) { return need(l, api::kClearTarifs)(); });
    plain("WriteNumberLen", kNo, [](const Library& l) { return need(l, api::jx6::kWriteNumberLen)(); });
    // ReadMeterCode and WriteMeterCode both pass a MeterIdentity buffer as output.
    quiet.push_back({"ReadMeterCode", kNo, [](const Library& library) {
                         return callWithOutput<MeterIdentity>(
                             [&](MeterIdentity* out) { return need(library, api::kReadMeterCode)(out); });
                     }});
    quiet.push_back({"WriteMeterCode", kNo, [](const Library& library) {
                         return callWithOutput<MeterIdentity>(
                             [&](MeterIdentity* out) { return need(library, api::kWriteMeterCode)(out); });
                     }});
    quiet.push_back({"ReadLimSumEn", kNo, [](const Library& library) {
                         return callWithOutput<double>(
                             [&](double* out) { return need(library, api::kReadLimSumEn)(out, 1); });
                     }});
    plain("WriteLimSumEn", kNo, [](const Library& l) { return need(l, api::kWriteLimSumEn)(1.0, 1); });
    plain("ReadAvrgPower", kNo, [](const Library& l) { return need(l, api::jx6::kReadAvrgPower)(); });
    plain("ReadPoluchasEnergy", kNo, [](const Library& l) { return need(l, api::jx6::kReadPoluchasEnergy)(); });
    // Values the library has itself.
    plain("WriteMeterFlag", kWriteFailed, [](const Library& l) { return need(l, api::kWriteMeterFlag)(1); });
    // These three expect kResultOk and set the row's fourth field to true, while WriteMeterFlag
    // above expects kWriteFailed.
    quiet.push_back({"ReadMeterFlag", kResultOk,
                     [](const Library& library) {
                         return callWithOutput<uint8_t>(
                             [&](uint8_t* out) { return need(library, api::kReadMeterFlag)(out); });
                     },
                     true});
    quiet.push_back({"GetTableCorrection", kResultOk,
                     [](const Library& library) {
                         using Rows = std::array<ClockCorrectionEntry, kClockCorrectionRows>;
                         return callWithOutput<Rows>(
                             [&](Rows* out) { return need(library, api::kGetTableCorrection)(out->data()); });
                     },
                     true});
    // The output is a const char* that the export sets for command 3.
    quiet.push_back({"GetCommand", kResultOk,
                     [](const Library& library) {
                         return callWithOutput<const char*>(
                             [&](const char** out) { return need(library, api::kGetCommand)(3, out); });
                     },
                     true});
    return quiet;
}

}  // namespace varkell::faultmatrix::jx6
