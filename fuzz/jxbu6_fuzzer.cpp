// The JX6 device core answering arbitrary answers: any sequence of operations,
// each request answered by the fuzzer, either as a payload or as bytes on the
// line through the protocol library's attempt loop. Nothing may crash, and an
// operation may report success only when the meter's answers were well formed:
// not refused, and a read's answer holding the cells it asked for.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "device-jx6/device.h"
#include "fuzz/answer_link.h"
#include "fuzz/device_inputs.h"
#include "fuzz/fuzz_support.h"
#include "platform/monotonic_clock.h"

namespace {

using namespace varkell;
using fuzz::AnswerLink;
using fuzz::ByteReader;

// Wall clock that the device reads. It returns whatever value holds, so the device's idea of the
// current date and time comes only from the input.
class FixedWallClock final : public jx6::WallClock {
public:
    DateTime now() const override { return value; }
    // A default only: LLVMFuzzerTestOneInput overwrites it from the input before the device is
    // built.
    DateTime value = 46000.5;
};

// Judges one exchange. The answer must exist and be at least 4 bytes long. If byte 3 has all three
// bits of 0x70 set, the answer is taken as refused. Byte 7 of the request holds a kind in its high
// nibble and a cell count in its low nibble. A request shorter than 8 bytes counts as kind 0.
// Kinds 0x80 and 0xA0 are reads, and a read's answer needs at least 6 bytes plus the count. For
// example, request byte 0x83 asks for 3 cells, so the answer must be 9 bytes or more.
bool wellFormed(const fuzz::Exchange& exchange) {
    if (!exchange.answer || exchange.answer->size() < 4) return false;
    const auto& answer = *exchange.answer;
    if ((answer[3] & 0x70) == 0x70) return false;
    const uint8_t kindAndCount = exchange.request.size() > 7 ? exchange.request[7] : 0;
    const uint8_t kind = kindAndCount & 0xF0;
    const bool read = kind == 0x80 || kind == 0xA0;
    return !read || answer.size() >= 6u + (kindAndCount & 0x0F);
}

// Shows what an operation was given, before a failed check stops the run.
void report(uint8_t op, int32_t result, const std::vector<fuzz::Exchange>& exchanges) {
    std::fprintf(stderr, "operation %u answered %d after %zu exchanges\n", op, result, exchanges.size());
    for (const auto& exchange : exchanges) {
        std::fprintf(stderr, "  request:");
        for (uint8_t b : exchange.request) std::fprintf(stderr, " %02X", b);
        std::fprintf(stderr, "\n  answer: ");
        // A missing answer means the exchange got nothing back; it is printed as "none" so the two
        // cases can be told apart.
        if (!exchange.answer) std::fprintf(stderr, " none");
        else for (uint8_t b : *exchange.answer) std::fprintf(stderr, " %02X", b);
        std::fprintf(stderr, "\n");
    }
}

// Picks how the main loop tests a successful operation against the exchanges it produced. The test
// runs only for result 255.
enum class Judge {
    AllAnswers,   // success needs every answer well formed
    SomeAnswer,   // reads the meter may fail one by one (the journal entries)
    NoJudgement,  // success whatever the answers (broadcasts)
};

// The outcome of one operation. result 255 is success, and only success triggers the answer check
// chosen by judge.
struct Step {
    int32_t result;
    Judge judge;
};

// Reads a counted run of bytes and copies them unchanged into a string, so zero bytes and bytes
// that are not text reach the device as they are.
std::string text(ByteReader& in) {
    const std::vector<uint8_t> bytes = in.counted();
    return std::string(bytes.begin(), bytes.end());
}

// A value read from the meter is a number the meter sent: never NaN or
// infinite.
Step value(int32_t result, double number) {
    // Only a successful read is checked; on any other result the number is not looked at.
    if (result == 255) FUZZ_CHECK(std::isfinite(number));
    return {result, Judge::AllAnswers};
}

// Runs one operation chosen by op. It draws that operation's arguments from in, in the order they
// are read here, and maps the device's result to a Step. Moving a read changes which input bytes
// feed which argument, so saved inputs would replay differently.
Step runOperation(jx6::Device& device, uint8_t op, ByteReader& in) {
    // Shared by the cases that read a single number and pass it on to value().
    double number = 0;
    switch (op) {
    case 0: {
        device.grantFullAccess();
        // Access is granted locally with no answer to judge, so the step counts as success without
        // a check.
        return {255, Judge::NoJudgement};
    }
    case 1: {
        jx6::ConnectArguments arguments;
        arguments.secondAddressCell = in.byte();
        // A flag byte chooses between 255 and a fuzzed address byte. When the flag picks 255, no
        // address byte is consumed.
        arguments.networkAddressCell = in.flag() ? 255 : in.byte();
        const std::string password = text(in);
        if (in.flag()) arguments.passwordText = password;
        // The modulo keeps the check flag within 0 to 2.
        arguments.checkFlag = in.byte() % 3;
        const std::string expected = text(in);
        arguments.expectedFactoryNumber = expected;
        const jx6::ConnectOutcome outcome = device.connect(arguments);
        // A successful connect must report a check result, and that result must lie within 0 to 2.
        if (outcome.result == 255) FUZZ_CHECK(outcome.checkResult && *outcome.checkResult <= 2);
        return {outcome.result, Judge::AllAnswers};
    }
    case 2: {
        const auto head = device.description();
        // A description present maps to success (255), an absent one to failure (0).
        return {head ? 255 : 0, Judge::AllAnswers};
    }
    case 3: {
        const uint8_t result = device.connectTest();
        // connectTest answers only 2 for success or 0 for failure; 2 is translated to 255 below.
        FUZZ_CHECK(result == 2 || result == 0);
        return {result == 2 ? 255 : 0, Judge::AllAnswers};
    }
    case 4: return {device.broadcastTimeSync(), Judge::NoJudgement};
    // showCurrentDate reports success as 1.
    case 5: return {device.showCurrentDate() == 1 ? 255 : 0, Judge::AllAnswers};
    case 6: {
        DateTime value = 0;
        return {device.readDateTime(in.byte(), value), Judge::AllAnswers};
    }
    case 7: {
        // The kind is read into its own variable first because C++ leaves the evaluation order of
        // function arguments unspecified. Reading both inside the call could consume the input in
        // either order.
        const uint8_t kind = in.byte();
        return {device.writeDateTime(kind, fuzz::dateTime(in)), Judge::AllAnswers};
    }
    case 8: {
        jx6::ClockCheckValues check;
        return {device.timeCorrection(check), Judge::AllAnswers};
    }
    case 9: {
        uint8_t code = 0;
        return {device.readClockCorrection(code), Judge::AllAnswers};
    }
    case 10: return {device.writeClockCorrection(in.byte()), Judge::AllAnswers};
    case 11: return {device.setTimeCorrectionMode(in.byte()), Judge::AllAnswers};
    case 12: {
        jx6::MeterConfig config;
        return {device.readConfiguration(config), Judge::AllAnswers};
    }
    case 13: return {device.writeConfiguration(fuzz::record<jx6::MeterConfig>(in)), Judge::AllAnswers};
    case 14: {
        uint8_t address = 0;
        return {device.readNetworkAddress(address), Judge::AllAnswers};
    }
    case 15: return {device.writeNetworkAddress(in.byte()), Judge::AllAnswers};
    case 16: {
        std::string number;
        return {device.readFactoryNumber(number), Judge::AllAnswers};
    }
    case 17: return {device.writeFactoryNumber(text(in)), Judge::AllAnswers};
    case 18: {
        std::string number;
        return {device.readSubscriberNumber(number), Judge::AllAnswers};
    }
    case 19: return {device.writeSubscriberNumber(text(in)), Judge::AllAnswers};
    case 20: {
        uint8_t kd = 0;
        return {device.readKd(kd), Judge::AllAnswers};
    }
    case 21: return {device.writeKd(in.byte()), Judge::AllAnswers};
    case 22: {
        uint8_t kt = 0;
        return {device.readKt(kt), Judge::AllAnswers};
    }
    case 23: return {device.writeKt(in.byte()), Judge::AllAnswers};
    case 24: {
        const uint8_t number = in.byte();
        return {device.writePassword(number, in.dword()), Judge::AllAnswers};
    }
    case 25: {
        uint8_t percent = 0;
        return {device.readBatteryResource(percent), Judge::AllAnswers};
    }
    case 26: return {device.writeBatteryResource(in.byte()), Judge::AllAnswers};
    case 27: {
        uint8_t flag = 0;
        return {device.readMeterFlag(flag), Judge::AllAnswers};
    }
    case 28: return {device.writeMeterFlag(), Judge::AllAnswers};
    case 29: {
        uint8_t connected = 0;
        return {device.switchLoad(in.byte(), connected), Judge::AllAnswers};
    }
    case 30: return {device.clearSeal(), Judge::AllAnswers};
    case 31: return {device.consumptionControl(in.byte()), Judge::AllAnswers};
    case 32: {
        jx6::LimitValue limit;
        return {device.readEnergyLimit(limit), Judge::AllAnswers};
    }
    case 33: return {device.writeEnergyLimit(fuzz::number(in)), Judge::AllAnswers};
    case 34: {
        jx6::LimitValue limit;
        return {device.readPowerLimit(limit), Judge::AllAnswers};
    }
    case 35: return {device.writePowerLimit(fuzz::number(in)), Judge::AllAnswers};
    case 36: {
        // The first byte becomes the tariff variable and the second byte is passed as the first
        // argument. tariff is a non-const variable handed to the call.
        uint8_t tariff = in.byte();
        return {device.limitTariff(in.byte(), tariff), Judge::AllAnswers};
    }
    case 37: return {device.setDisplayItem(in.byte()), Judge::AllAnswers};
    case 38: {
        uint8_t value = 0;
        // The address word is read before the count byte, for the same argument-order reason as
        // the other split reads.
        const uint16_t address = in.word();
        return {device.readRamCell(address, in.byte(), value), Judge::AllAnswers};
    }
    case 39: {
        const uint16_t address = in.word();
        const uint8_t count = in.byte();
        return {device.writeRamCell(address, count, in.byte()), Judge::AllAnswers};
    }
    case 40: {
        uint8_t value = 0;
        const uint16_t address = in.word();
        return {device.readEepromCell(address, in.byte(), value), Judge::AllAnswers};
    }
    case 41: {
        const uint16_t address = in.word();
        const uint8_t count = in.byte();
        return {device.writeEepromCell(address, count, in.byte()), Judge::AllAnswers};
    }
    case 42: {
        const uint8_t tariff = in.byte();
        return value(device.readTariffValue(tariff, in.byte(), number), number);
    }
    case 43: {
        const uint8_t tariff = in.byte();
        return value(device.readDayStartValue(tariff, in.byte(), number), number);
    }
    case 44: return value(device.readMaxPower(number), number);
    case 45: return value(device.readMonthMaxPower(in.byte(), number), number);
    case 46: return value(device.readPower(number), number);
    case 47: return {device.profileKept(), Judge::NoJudgement};
    case 48: {
        const DateTime start = fuzz::dateTime(in);
        // The record count comes straight from one byte, 0 to 255. With 0 the device gets an empty
        // vector.
        std::vector<PeriodEnergy> records(in.byte());
        return {device.readProfile(start, records), Judge::AllAnswers};
    }
    case 49: {
        std::array<PeriodEnergy, 2> records{};
        return {device.readSavedRepeatedHour(records), Judge::AllAnswers};
    }
    case 50: return {device.keepRepeatedHour(), Judge::AllAnswers};
    case 51: return {device.clearRepeatedHour(), Judge::AllAnswers};
    case 52: {
        // Each request carries its own status; the batch itself always ends.
        std::vector<ChannelRequest> requests(in.byte() % 8);
        for (auto& request : requests) request = fuzz::record<ChannelRequest>(in);
        // A copy of the requests as they were given. The values are compared bytewise with memcmp,
        // so a NaN that went in and was left alone is not flagged, while every value the library
        // did write must be finite.
        const std::vector<ChannelRequest> given = requests;
        int32_t counter = 0;
        device.readChannelData(requests, counter);
        // The counter must stay within 0 and the number of requests, 0 to 7.
        FUZZ_CHECK(counter >= 0 && static_cast<std::size_t>(counter) <= requests.size());
        // A value the library wrote is one the meter's answers gave.
        for (std::size_t i = 0; i < requests.size(); ++i)
            if (std::memcmp(&requests[i].Value, &given[i].Value, sizeof(double)) != 0)
                FUZZ_CHECK(std::isfinite(requests[i].Value));
        // Result 0 means the answer checks in the main loop never run for this batch.
        return {0, Judge::NoJudgement};
    }
    case 53: {
        const uint8_t month = in.byte();
        DaySchedule schedule{};
        return {device.loadSchedule(month, in.byte(), schedule), Judge::AllAnswers};
    }
    case 54: {
        const uint8_t month = in.byte();
        const uint8_t dayType = in.byte();
        DaySchedule schedule = fuzz::record<DaySchedule>(in);
        return {device.saveSchedule(month, dayType, schedule), Judge::AllAnswers};
    }
    case 55: {
        std::array<SpecialDateEntry, kSpecialDatesPerCall> entries{};
        return {device.loadSpecialDates(in.byte(), entries), Judge::AllAnswers};
    }
    case 56: {
        const uint8_t month = in.byte();
        std::array<SpecialDateEntry, jx6::kSpecialDatesPerMonth> entries{};
        for (auto& entry : entries) entry = fuzz::record<SpecialDateEntry>(in);
        return {device.saveSpecialDates(month, entries), Judge::AllAnswers};
    }
    case 57: return {device.reloadTariffProgram(), Judge::AllAnswers};
    case 58: {
        std::array<uint8_t, 4> bytes{};
        return {device.packedTariffs(in.byte(), bytes), Judge::AllAnswers};
    }
    case 59: {
        std::vector<jx6::JournalLine> lines;
        // A failed read skips its entry (every ring entry in raw mode, the
        // special entries always); the ring position must be read.
        const int32_t result = device.loadJournal(in.byte(), lines);
        // The journal may never hold more than kJournalLines lines, whatever the answers.
        FUZZ_CHECK(lines.size() <= kJournalLines);
        // SomeAnswer passes when any one exchange is well formed, because entries whose reads fail
        // are skipped.
        return {result, Judge::SomeAnswer};
    }
    case 60: {
        const auto kept = device.showJournal(static_cast<int32_t>(in.dword()));
        // A kept count, when present, lies within 0 to 46.
        if (kept) FUZZ_CHECK(*kept >= 0 && *kept <= 46);
        return {kept ? 255 : 0, Judge::AllAnswers};
    }
    // The default case is reached only by op 61, because op is taken modulo 62 and cases 0 to 60
    // are listed.
    default: {
        std::vector<jx6::RingItem> items;
        const int32_t result = device.readJournalRing(items);
        // The ring never yields more than 32 items.
        FUZZ_CHECK(items.size() <= 32);
        return {result, Judge::AllAnswers};
    }
    }
}

// 62 operations: cases 0 to 60, plus the default case, which takes 61.
constexpr uint8_t kOperations = 62;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    // The low bit of the first byte chooses between whole payloads and raw line bytes for every
    // answer in this run.
    const auto mode = (in.byte() & 1) ? AnswerLink::Mode::Line : AnswerLink::Mode::Payload;
    AnswerLink link(in, mode);
    platform::ManualClock clock;
    FixedWallClock wallClock;
    // The start time is built from two input words: one adds whole units to 40000, the other adds
    // a fraction in 65536ths. For example, 100 and 32768 give 40100.5. The result stays within
    // 40000 and just under 105536.
    wallClock.value = 40000.0 + in.word() + in.word() / 65536.0;
    jx6::Device device(link, clock, wallClock);

    // At most 64 operations run, and the loop stops early once the input is used up.
    for (int count = 0; count < 64 && !in.empty(); ++count) {
        const uint8_t op = in.byte() % kOperations;
        const Step step = runOperation(device, op, in);
        // The exchanges are taken right after each operation, so the judgement below looks at what
        // the link collected for it.
        const std::vector<fuzz::Exchange> exchanges = link.takeExchanges();
        // Each step moves the manual clock forward by a multiple of 100, from 0 to 25500. The
        // device sees time pass without any real waiting.
        clock.advance(in.byte() * 100u);
        // Judging is skipped when the operation failed, when it is marked NoJudgement, or when it
        // made no exchange at all.
        if (step.result != 255 || step.judge == Judge::NoJudgement || exchanges.empty()) continue;
        const bool wellAnswered =
            step.judge == Judge::SomeAnswer
                ? std::any_of(exchanges.begin(), exchanges.end(), wellFormed)
                : std::all_of(exchanges.begin(), exchanges.end(), wellFormed);
        // The exchanges are printed before the check, so a failing input leaves its requests and
        // answers on stderr.
        if (!wellAnswered) report(op, step.result, exchanges);
        FUZZ_CHECK(wellAnswered);
    }
    return 0;
}
