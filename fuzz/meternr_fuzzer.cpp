// The NR device core answering arbitrary answers: any sequence of operations,
// each request answered by the fuzzer, either as a payload or as bytes on the
// line through the protocol library's attempt loop. Nothing may crash, and an
// operation may report success only when the meter's answers were well formed:
// executed (class 5) and holding the data bytes their service byte announces.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "device-nr/meter_nr.h"
#include "fuzz/answer_link.h"
#include "fuzz/device_inputs.h"
#include "fuzz/fuzz_support.h"
#include "platform/monotonic_clock.h"

namespace {

using namespace varkell;
using fuzz::AnswerLink;
using fuzz::ByteReader;

// Drops every warning the meter code raises, so a run prints nothing but failure reports.
class SilentMessages final : public nr::UserMessages {
public:
    void warn(std::string_view, std::string_view) override {}
};

// Judges one answer. The answer must exist and be at least 8 bytes long. Byte 5 is the service
// byte: its high nibble must be 5, and its low nibble gives the number of data bytes that must
// follow the 8. For example, 0x53 needs 11 bytes or more, and 0x63 fails whatever its length.
bool wellFormed(const std::optional<std::vector<uint8_t>>& answer) {
    if (!answer || answer->size() < 8) return false;
    const uint8_t service = (*answer)[5];
    return (service >> 4) == 5 && answer->size() >= 8u + (service & 0x0F);
}

// Shows what an operation was given, before a failed check stops the run.
void report(uint8_t op, int32_t result, const std::vector<fuzz::Exchange>& exchanges) {
    std::fprintf(stderr, "operation %u answered %d after %zu exchanges\n", op, result, exchanges.size());
    for (const auto& exchange : exchanges) {
        std::fprintf(stderr, "  request:");
        for (uint8_t b : exchange.request) std::fprintf(stderr, " %02X", b);
        std::fprintf(stderr, "\n  answer: ");
        if (!exchange.answer) std::fprintf(stderr, " none");
        else for (uint8_t b : *exchange.answer) std::fprintf(stderr, " %02X", b);
        std::fprintf(stderr, "\n");
    }
}

// Picks how the main loop tests a successful operation. LastAnswer is used only by connect, whose
// clock read may fail without failing the connection.
enum class Judge {
    AllAnswers,     // success needs every answer well formed
    LastAnswer,     // earlier answers may fail without failing the operation
    NoJudgement,    // success whatever the answers (broadcasts)
};

// The outcome of one operation. result 255 is success, and only success triggers the check chosen
// by judge.
struct Step {
    int32_t result;
    Judge judge;
};

// A value read from the meter is a number the meter sent: never NaN or
// infinite.
Step value(int32_t result, double number) {
    // Only a successful read is checked; on any other result the number is not looked at.
    if (result == 255) FUZZ_CHECK(std::isfinite(number));
    return {result, Judge::AllAnswers};
}

// Runs one operation chosen by op. It draws that operation's arguments from in, in the order they
// are read here, and maps the result to a Step. Reordering the reads changes how saved inputs
// replay.
Step runOperation(nr::MeterNr& meter, uint8_t op, ByteReader& in) {
    using nr::Coefficient;
    using nr::NumberKind;
    // Shared by the cases that read a single number into it and pass it on to value().
    double number = 0;
    switch (op) {
    case 0: return {meter.ping(), Judge::AllAnswers};
    // Broadcasts and the seal test are not judged, whatever their answers.
    case 1: return {meter.broadcastPing(), Judge::NoJudgement};
    case 2: return {meter.broadcastTimeSync(), Judge::NoJudgement};
    case 3: return {meter.broadcastCurrentTariff(in.byte()), Judge::NoJudgement};
    case 4: return {meter.broadcastCorrectionTime(fuzz::dateTime(in)), Judge::NoJudgement};
    case 5: return {meter.testSeal(), Judge::NoJudgement};
    case 6: {
        nr::ConnectArguments arguments;
        // The source cell comes from a whole dword cast to intptr_t, so any 32-bit value reaches
        // connect.
        arguments.sourceCell = static_cast<intptr_t>(in.dword());
        // A flag byte chooses between 0xFFFF and a fuzzed word. When the flag picks 0xFFFF, no
        // word is consumed.
        arguments.destinationCell = static_cast<intptr_t>(in.flag() ? 0xFFFF : in.word());
        arguments.userLevelCell = in.byte();
        const std::vector<uint8_t> password = in.counted();
        std::string text(password.begin(), password.end());
        // passwordText points into text, which lives until this case returns, so the pointer stays
        // valid for the whole connect call.
        arguments.passwordText = text.c_str();
        uint8_t check = 0;
        // A failing clock read is reported and the connection goes on.
        return {meter.connect(arguments, &check), Judge::LastAnswer};
    }
    case 7: return {meter.disconnect(), Judge::NoJudgement};
    case 8: {
        nr::MeterDescription description{};
        return {meter.getMeterDescription(&description), Judge::AllAnswers};
    }
    case 9: {
        DateTime value = 0;
        return {meter.readDateTime(in.byte(), &value), Judge::AllAnswers};
    }
    case 10: {
        const uint8_t kind = in.byte();
        return {meter.writeDateTime(kind, fuzz::dateTime(in)), Judge::AllAnswers};
    }
    case 11: {
        uint8_t code = 0;
        return {meter.readClockCorrection(&code), Judge::AllAnswers};
    }
    case 12: return {meter.writeClockCorrection(in.byte()), Judge::AllAnswers};
    case 13: return {meter.setTimeCorrectionMode(in.byte()), Judge::AllAnswers};
    case 14: {
        // static, so every call reuses the same array instead of building a new one.
        static std::array<nr::ClockCorrectionEntry, nr::kCorrectionTableRows> rows;
        return {meter.getCorrectionTable(rows), Judge::AllAnswers};
    }
    case 15: {
        nr::FullMeterConfig config{};
        return {meter.readConfiguration(&config), Judge::AllAnswers};
    }
    case 16: return {meter.writeConfiguration(fuzz::record<nr::FullMeterConfig>(in)), Judge::AllAnswers};
    case 17: {
        uint8_t value = 0;
        return {meter.readMeterFlag(&value), Judge::AllAnswers};
    }
    case 18: {
        uint8_t value = 0;
        return {meter.readFactoryNumberFlag(&value), Judge::AllAnswers};
    }
    case 19: return {meter.setInterval(in.byte()), Judge::AllAnswers};
    case 20: return {meter.setExternalTariffing(in.byte()), Judge::AllAnswers};
    case 21: return {meter.setSummerWinterTime(in.byte()), Judge::AllAnswers};
    case 22: return {meter.setWeekendTariffing(in.byte()), Judge::AllAnswers};
    case 23: return {meter.setPasswordLock(in.byte()), Judge::AllAnswers};
    case 24: {
        const uint8_t speed = in.byte();
        return {meter.writeUartConfig(speed, in.byte()), Judge::AllAnswers};
    }
    case 25: return {meter.setDisplayTime(in.byte()), Judge::AllAnswers};
    case 26: return {meter.writeCurrentTariff(in.byte()), Judge::AllAnswers};
    case 27: {
        uint8_t tariff = 0;
        return {meter.readCurrentTariff(&tariff), Judge::AllAnswers};
    }
    case 28: return {meter.clearTariffs(), Judge::AllAnswers};
    case 29: {
        uint8_t value = 0;
        // The modulo keeps the value cast to Coefficient within 0 to 2.
        return {meter.readCoefficient(static_cast<Coefficient>(in.byte() % 3), &value), Judge::AllAnswers};
    }
    case 30: {
        const auto which = static_cast<Coefficient>(in.byte() % 3);
        return {meter.writeCoefficient(which, in.byte()), Judge::AllAnswers};
    }
    case 31: return {meter.writeMeterAddress(static_cast<int32_t>(in.dword())), Judge::AllAnswers};
    case 32: {
        const uint8_t number = in.byte();
        return {meter.writeMeterPassword(number, in.dword()), Judge::AllAnswers};
    }
    case 33: {
        nr::MeterIdentity identity{};
        return {meter.readMeterCode(&identity), Judge::AllAnswers};
    }
    case 34: return {meter.writeMeterCode(fuzz::record<nr::MeterIdentity>(in)), Judge::AllAnswers};
    case 35: {
        std::array<char, 256> buffer{};
        // Masking with 1 gives a number kind of 0 or 1.
        const auto kind = static_cast<NumberKind>(in.byte() & 1);
        const int32_t result = meter.readNumber(kind, buffer.data());
        // The buffer starts zeroed, and the text left in it must be at most 120 characters long.
        FUZZ_CHECK(std::string(buffer.data()).size() <= 120);
        return {result, Judge::AllAnswers};
    }
    case 36: {
        const auto kind = static_cast<NumberKind>(in.byte() & 1);
        const std::vector<uint8_t> bytes = in.counted();
        const std::string text(bytes.begin(), bytes.end());
        return {meter.writeNumber(kind, text.c_str()), Judge::AllAnswers};
    }
    case 37: {
        uint8_t percent = 0;
        const int32_t result = meter.readBattery(&percent);
        // A successful battery read gives a percentage of at most 100, or 255.
        FUZZ_CHECK(result != 255 || percent <= 100 || percent == 255);
        return {result, Judge::AllAnswers};
    }
    case 38: return {meter.writeBattery(in.byte()), Judge::AllAnswers};
    case 39: {
        // The command word is read before the count byte because C++ leaves the order of argument
        // evaluation unspecified.
        const uint16_t command = in.word();
        // The raw command answers 255 or 2, never a read's result.
        const uint8_t result = meter.writeCommand(command, in.byte() % 20);
        FUZZ_CHECK(result == 255 || result == 2);
        return {result, Judge::AllAnswers};
    }
    case 40: {
        const uint8_t tariff = in.byte();
        return value(meter.readTariffValue(tariff, in.byte(), &number), number);
    }
    case 41: {
        const uint8_t tariff = in.byte();
        return value(meter.readTariffValueOfDay(tariff, in.byte(), &number), number);
    }
    case 42: return value(meter.readInstantPower(&number), number);
    case 43: return value(meter.readAveragePower(&number), number);
    case 44: return value(meter.readHalfHourEnergy(&number), number);
    case 45: {
        nr::MaxPowerReading reading{};
        const int32_t result = meter.readDailyMaximum(in.byte(), &reading);
        // For a maximum reading, the value that must be finite is its Power field.
        return value(result, reading.Power);
    }
    case 46: {
        nr::MaxPowerReading reading{};
        const uint8_t monthsBack = in.byte();
        const int32_t result = meter.readMonthlyMaximum(monthsBack, in.byte(), &reading);
        return value(result, reading.Power);
    }
    case 47: return {meter.freezeData(), Judge::NoJudgement};
    case 48: {
        uint8_t kind = 0;
        return value(meter.readFrozenData(in.byte(), &kind, &number), number);
    }
    case 49: {
        const DateTime start = fuzz::dateTime(in);
        const uint8_t count = in.byte();
        // count sizes the buffer and is also passed to the call, so the meter is asked for exactly
        // as many records as the buffer holds, 0 to 255.
        std::vector<nr::PeriodEnergy> records(count);
        return {meter.getPeriodEnergy(start, count, records.data()), Judge::AllAnswers};
    }
    case 50: {
        std::array<nr::PeriodEnergy, nr::kRepeatedHourRecords> records{};
        return {meter.getRepeatedHourEnergy(records), Judge::AllAnswers};
    }
    case 51: {
        nr::SavedIntervalRecord record{};
        // The record starts zeroed, so any field the call does not set holds zero.
        return {meter.readSavedIntervals(&record), Judge::AllAnswers};
    }
    case 52: {
        const uint8_t tariff = in.byte();
        return value(meter.readEnergyLimit(tariff, in.byte(), &number), number);
    }
    case 53: {
        const uint8_t tariff = in.byte();
        const uint8_t kind = in.byte();
        return {meter.writeEnergyLimit(tariff, kind, fuzz::number(in)), Judge::AllAnswers};
    }
    case 54: return value(meter.readEnergySumLimit(in.byte(), &number), number);
    case 55: {
        const uint8_t kind = in.byte();
        return {meter.writeEnergySumLimit(kind, fuzz::number(in)), Judge::AllAnswers};
    }
    case 56: return value(meter.readPowerLimit(in.byte(), &number), number);
    case 57: {
        const uint8_t tariff = in.byte();
        return {meter.writePowerLimit(tariff, fuzz::number(in)), Judge::AllAnswers};
    }
    case 58: {
        const uint8_t kind = in.byte();
        return {meter.allowLoadOff(kind, in.byte()), Judge::AllAnswers};
    }
    case 59: {
        std::array<uint8_t, 4> buffer{};
        return {meter.readRelayConfig(in.byte(), buffer.data()), Judge::AllAnswers};
    }
    case 60: {
        const uint8_t relay = in.byte();
        return {meter.writeRelayConfig(relay, in.byte()), Judge::AllAnswers};
    }
    case 61: return {meter.switchLoad(in.byte()), Judge::AllAnswers};
    case 62: {
        uint8_t load = 0, extra = 0;
        return {meter.readRelayState(&load, &extra), Judge::AllAnswers};
    }
    case 63: {
        uint8_t flag1 = 0, flag2 = 0;
        uint16_t word = 0;
        return {meter.readLoadConfig(&flag1, &flag2, &word), Judge::AllAnswers};
    }
    case 64: {
        const uint8_t flag1 = in.byte();
        const uint8_t flag2 = in.byte();
        return {meter.writeLoadConfig(flag1, flag2, in.word()), Judge::AllAnswers};
    }
    case 65: {
        const uint8_t month = in.byte();
        const uint8_t dayType = in.byte();
        // The month and day-type bytes are read before the schedule record, so its bytes come last
        // from the input.
        return {meter.saveTariffProgram(month, dayType, fuzz::record<nr::DaySchedule>(in)), Judge::AllAnswers};
    }
    case 66: {
        const uint8_t month = in.byte();
        nr::DaySchedule schedule{};
        return {meter.loadTariffProgram(month, in.byte(), &schedule), Judge::AllAnswers};
    }
    case 67: {
        const uint8_t block = in.byte();
        std::array<nr::SpecialDateEntry, nr::kSpecialDateEntries> entries{};
        // Every entry is filled from the input in turn. This uses kSpecialDateEntries records'
        // worth of bytes, or what remains of the input.
        for (auto& entry : entries) entry = fuzz::record<nr::SpecialDateEntry>(in);
        return {meter.saveSpecialDates(block, entries), Judge::AllAnswers};
    }
    case 68: {
        std::array<nr::SpecialDateEntry, nr::kSpecialDateEntries> entries{};
        return {meter.loadSpecialDates(in.byte(), entries), Judge::AllAnswers};
    }
    case 69: {
        uint8_t tariffs = 0;
        return {meter.reloadTariffProgram(&tariffs), Judge::AllAnswers};
    }
    case 70: {
        // No name at all only while no core type is known.
        const auto name = meter.displayItemName(in.byte());
        // A name, when given, must not be empty. No name is allowed only while the identity's core
        // type is neither 1 nor 2.
        FUZZ_CHECK(name ? !name->empty() : meter.identity().CoreType != 1 && meter.identity().CoreType != 2);
        // A second byte picks the item shown, so the named item and the shown item can differ.
        return {meter.showDisplayItem(in.byte()), Judge::AllAnswers};
    }
    case 71: {
        static std::array<nr::JournalEntry, nr::kJournalEntryLines> lines;
        return {meter.loadJournal(in.byte(), lines), Judge::AllAnswers};
    }
    // Reached only by op 72, because op is taken modulo 73 and cases 0 to 71 are listed.
    // setAddress returns nothing, so the step counts as success without a check.
    default:
        meter.setAddress(static_cast<int32_t>(in.dword()));
        return {255, Judge::NoJudgement};
    }
}

// 73 operations: cases 0 to 71, plus the default case, which takes 72.
constexpr uint8_t kOperations = 73;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    // The low bit of the first byte chooses between whole payloads and raw line bytes for every
    // answer in this run.
    const auto mode = (in.byte() & 1) ? AnswerLink::Mode::Line : AnswerLink::Mode::Payload;
    AnswerLink link(in, mode);
    platform::ManualClock clock;
    SilentMessages messages;
    // The meter uses the fuzzed link, the manual clock and the silent messages for the whole run.
    nr::MeterNr meter(link, clock, messages);

    // A bounded number of operations keeps one input fast.
    for (int count = 0; count < 64 && !in.empty(); ++count) {
        const uint8_t op = in.byte() % kOperations;
        const Step step = runOperation(meter, op, in);
        // The exchanges are taken right after each operation, so the judgement below looks at what
        // the link collected for it.
        const std::vector<fuzz::Exchange> exchanges = link.takeExchanges();
        // Each step moves the manual clock forward by a multiple of 100, from 0 to 25500, so
        // timeouts can pass without real waiting.
        clock.advance(in.byte() * 100u);
        // Judging is skipped when the operation failed, when it is marked NoJudgement, or when it
        // made no exchange.
        if (step.result != 255 || step.judge == Judge::NoJudgement || exchanges.empty()) continue;
        // LastAnswer checks only the final exchange; every other judge needs every exchange well
        // formed.
        const bool wellAnswered =
            step.judge == Judge::LastAnswer
                ? wellFormed(exchanges.back().answer)
                : std::all_of(exchanges.begin(), exchanges.end(),
                              [](const fuzz::Exchange& e) { return wellFormed(e.answer); });
        // The exchanges are printed before the check, so a failing input leaves its requests and
        // answers on stderr.
        if (!wellAnswered) report(op, step.result, exchanges);
        FUZZ_CHECK(wellAnswered);
    }
    return 0;
}
