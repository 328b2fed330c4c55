// JXbu_6 rows: energy registers, power, maxima, the half-hour profile, the
// October repeated hour and the batch reader. The meter is connected with two
// tariffs, a half-hour profile and the decimal code 1 (divisor 1000), its
// clock on 15 May 2024 at noon.

#include <cmath>

#include "tests/fault_matrix/jx6_rows.h"

namespace varkell::faultmatrix::jx6 {

namespace {

constexpr double kDivisor = 1000.0;
constexpr double kValueTolerance = 1e-9;
// Two tariffs, the profile kept, decimal code 1.
constexpr uint8_t kEnergyConfig = 0x4A;
const auto kEnergyClock = at(2024, 5, 15, 12, 0, 0);

void energyMeter(Meter& meter) {
    meter.setRam(kConfigByte, {kEnergyConfig});
    meter.setClock(kEnergyClock);
}

// A read into one floating-point value of the caller's.
template <typename Call>
JxRow valueRead(std::string name, int requests, std::function<void(Meter&)> prepare, Call call, double expected) {
    JxRow row = readRow(std::move(name), requests);
    row.beforeConnect = energyMeter;
    row.prepare = std::move(prepare);
    row.call = [call](const Library& library) {
        return callWithOutput<double>([&](double* out) { return call(library, out); });
    };
    row.expectMeterValue = [expected](const Outcome& outcome, Meter&) {
        EXPECT_NEAR(outputOf<double>(outcome), expected, kValueTolerance);
    };
    return row;
}

// --- The half-hour profile: 15 May 2024 from 09:00, four half-hours.

const auto kProfileStart = at(2024, 5, 15, 9, 0, 0);
// May is an odd month: its area starts at 1024; 96 bytes a day, 2 a half-hour.
constexpr uint16_t kProfileCell = 1024 + 96 * 14 + 2 * 18;
using Profile = std::array<PeriodEnergy, 4>;
constexpr std::array<uint8_t, 8> kProfileBytes{11, 0, 22, 1, 0, 0, 44, 99};
constexpr double kProfileEnergies[] = {11 / kDivisor, 122 / kDivisor, 0.0, 9944 / kDivisor};

bool recordMatches(const PeriodEnergy& record, std::size_t k) {
    const auto start = kProfileStart + std::chrono::minutes{30 * static_cast<int>(k)};
    return std::abs(record.Start - dateTimeOf(start)) < kMillisecond &&
           std::abs(record.End - dateTimeOf(start + std::chrono::minutes{30})) < kMillisecond &&
           std::abs(record.Energy - kProfileEnergies[k]) < kValueTolerance && record.Status == 0;
}

JxRow profileRead() {
    JxRow row = readRow("GetPeriodEnergy", 2);  // two half-hours a request
    row.beforeConnect = energyMeter;
    row.prepare = [](Meter& meter) { meter.setEeprom(kProfileCell, kProfileBytes); };
    // Energy and status are cleared first; records read before a failure stay.
    row.onFailure = OnFailure::Unchecked;
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto records = outputOf<Profile>(outcome);
        std::size_t k = 0;
        while (k < records.size() && recordMatches(records[k], k)) ++k;
        for (; k < records.size(); ++k) EXPECT_EQ(records[k].Energy, 0.0) << "record " << k;
    };
    row.call = [](const Library& library) {
        return callWithOutput<Profile>([&](Profile* out) {
            return need(library, api::jx6::kGetPeriodEnergy)(dateTimeOf(kProfileStart), 4, out->data()) & 0xFF;
        });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto records = outputOf<Profile>(outcome);
        for (std::size_t k = 0; k < records.size(); ++k) EXPECT_TRUE(recordMatches(records[k], k)) << k;
    };
    return row;
}

JxRow repeatedHourRead() {
    using Records = std::array<PeriodEnergy, 2>;
    JxRow row = readRow("GetPeriodEnergySaved");
    row.beforeConnect = energyMeter;
    row.prepare = [](Meter& meter) { meter.setEeprom(236, {12, 3, 45, 6}); };
    row.call = [](const Library& library) {
        return callWithOutput<Records>(
            [&](Records* out) { return need(library, api::kGetPeriodEnergySaved)(out->data()); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto records = outputOf<Records>(outcome);
        // The last Sunday of October of the year of the clock last read.
        EXPECT_NEAR(records[0].Start, dateTimeOf(at(2024, 10, 27, 2, 0, 0)), kMillisecond);
        EXPECT_NEAR(records[0].Energy, 312 / kDivisor, kValueTolerance);
        EXPECT_EQ(records[0].Status, 0);
        EXPECT_NEAR(records[1].Start, dateTimeOf(at(2024, 10, 27, 2, 30, 0)), kMillisecond);
        EXPECT_NEAR(records[1].Energy, 645 / kDivisor, kValueTolerance);
        EXPECT_EQ(records[1].Status, 0);
    };
    return row;
}

JxRow monthlyMaximumRead() {
    JxRow row = readRow("ReadMaxPowerValue");
    row.beforeConnect = energyMeter;
    // One month back from May: April, EEPROM 990 + 2 * 4.
    row.prepare = [](Meter& meter) { meter.setEeprom(998, {34, 12}); };
    row.call = [](const Library& library) {
        return callWithOutput<MaxPowerReading>(
            [&](MaxPowerReading* out) { return need(library, api::kReadMaxPowerValue)(1, 0, out); });
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto reading = outputOf<MaxPowerReading>(outcome);
        EXPECT_NEAR(reading.Power, 1234 / kDivisor * 2, kValueTolerance);
        // The time of the maximum is not the library's to write.
        EXPECT_EQ(bytesOf(reading.Time), bytesOf(sentinelFilled<DateTime>()));
    };
    return row;
}

// The batch reader marks a value it could not read (status 11) and goes on.
JxRow channelRead() {
    JxRow row;
    row.name = "ReadChannelData";
    row.beforeConnect = energyMeter;
    row.noAnswerCode = kResultOk;
    row.refusedCode = kResultOk;
    row.onFailure = OnFailure::Unchecked;
    row.prepare = [](Meter& meter) { meter.setRam(68, {5, 4, 3, 2}); };
    struct Batch {
        ChannelRequest request;
        int32_t counter;
    };
    row.call = [](const Library& library) {
        Batch initial = sentinelFilled<Batch>();
        initial.request.Stop = 0;
        initial.request.Kind = 6;  // a current register
        initial.request.Tariff = 2;
        initial.counter = 0;
        return callWithOutput<Batch>(
            [&](Batch* out) { return need(library, api::kReadChannelData)(1, &out->request, &out->counter); }, initial);
    };
    row.expectFailedOutput = [](const Outcome& outcome) {
        const auto batch = outputOf<Batch>(outcome);
        EXPECT_EQ(batch.request.Status, 11) << "a value not read is marked";
        EXPECT_EQ(batch.counter, 1);
    };
    row.expectMeterValue = [](const Outcome& outcome, Meter&) {
        const auto batch = outputOf<Batch>(outcome);
        EXPECT_EQ(batch.request.Status, 0);
        EXPECT_NEAR(batch.request.Value, 2030405 / kDivisor, kValueTolerance);
        EXPECT_EQ(batch.counter, 1);
    };
    return row;
}

// Keeping the October repeated hour at 03:10 on its day: the October working
// day schedule (one tariff all day), today's profile before 03:00 (empty),
// the running half-hour, password 1, then day-start and current register of
// each tariff; T1 counted 2000 more than the profile holds, half of it for
// each half of the repeated hour.
JxRow repeatedHourKeep() {
    JxRow row = writeRow("Dublicate", 3 + 3 + 1 + 1 + 8 + 2);
    row.noAnswerCode = kReadFailed;
    row.refusedCode = kReadFailed;
    row.beforeConnect = [](Meter& meter) { meter.setClock(at(2024, 10, 27, 3, 10, 0)); };
    row.prepare = [](Meter& meter) {
        meter.setEeprom(48 * 9, Bytes(12, 0));                // October, working days: 00:00 T1
        meter.setEeprom(4096 + 96 * 26, Bytes(12, 0));        // the profile until 03:00
        meter.setRam(62, {0, 0});
        meter.setEeprom(960, {0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        meter.setRam(64, {0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        meter.setEeprom(236, {0, 0, 0, 0});
        meter.setEeprom(143, {0});
    };
    row.call = [](const Library& library) {
        return callWithoutOutput([&] { return need(library, api::jx6::kDublicate)(); });
    };
    row.expectMeterValue = [](const Outcome&, Meter& meter) {
        EXPECT_EQ(meter.eeprom(236, 4), (Bytes{0, 10, 0, 10}));
        EXPECT_EQ(meter.eeprom(143), Bytes{24});
    };
    return row;
}

}  // namespace

std::vector<JxRow> energyRows() {
    std::vector<JxRow> rows;
    rows.push_back(valueRead(
        "ReadTarifValueSum", 2,  // the tariffs in use: T1 and T2
        [](Meter& meter) {
            meter.setRam(64, {78, 56, 34, 12});
            meter.setRam(68, {1, 0, 0, 0});
        },
        [](const Library& library, double* out) { return need(library, api::kReadTarifValue)(0, 0, out); },
        12345679 / kDivisor));
    rows.push_back(valueRead(
        "ReadTarifValue", 1,  // two months back from May: March
        [](Meter& meter) {
            meter.setEeprom(752 + 16 * 3, {10, 20, 30, 40});
        },
        [](const Library& library, double* out) { return need(library, api::kReadTarifValue)(1, 2, out); },
        40302010 / kDivisor));
    rows.push_back(valueRead(
        "ReadTarifValueOfDay", 1,
        [](Meter& meter) {
            meter.setEeprom(964, {5, 6, 7, 8});
        },
        [](const Library& library, double* out) { return need(library, api::kReadTarifValueOfDay)(2, 1, out); },
        8070605 / kDivisor));
    rows.push_back(valueRead(
        "MaxPower", 1,
        [](Meter& meter) {
            meter.setRam(48, {45, 12});
        },
        [](const Library& library, double* out) { return need(library, api::jx6::kMaxPower)(out); }, 1245.0));
    rows.push_back(valueRead(
        "ReadMPower", 2,  // the measurement count, then KD and KT
        [](Meter& meter) {
            meter.setRam(52, {0x23, 0x01});
            meter.setRam(kKdNegated, {0xFC, 10});
        },
        [](const Library& library, double* out) { return need(library, api::kReadMPower)(out); },
        10.0 * 291 * 60 / 4 / kDivisor));
    rows.push_back(monthlyMaximumRead());
    rows.push_back(profileRead());
    rows.push_back(repeatedHourRead());
    rows.push_back(channelRead());

    // Whether the meter keeps a profile: the flag of the configuration byte.
    // The export has no failure code; a failed read answers "no profile".
    JxRow profileKept;
    profileKept.name = "GetPoluchas";
    profileKept.beforeConnect = energyMeter;
    profileKept.okCode = 1;
    profileKept.call = [](const Library& library) {
        return callWithoutOutput([&] { return need(library, api::jx6::kGetPoluchas)(); });
    };
    rows.push_back(profileKept);
    rows.push_back(repeatedHourKeep());
    rows.push_back(plainWrite(
        "ClearDublicate", 1, [](Meter& meter) { meter.setEeprom(143, {24}); },
        [](const Library& library) { return need(library, api::jx6::kClearDublicate)(); },
        [](Meter& meter) { EXPECT_EQ(meter.eeprom(143), Bytes{0}); }));
    return rows;
}

}  // namespace varkell::faultmatrix::jx6
