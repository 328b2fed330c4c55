#pragma once
// A simulated NR210 meter: a meter state and a table of the commands it
// answers, keyed by command code. It takes unframed requests (as the link
// decoder hands them over) and gives unframed answers, keeping a log of every
// request for exact-byte checks.
//
// The meter answers requests to its own address, and requests to the
// broadcast address 0xFFFF except those only ever sent as broadcasts (time
// sync, current tariff, clock correction, data freeze, seal test), which it
// executes silently. A request whose password is none of the meter's three
// is refused (class 7); the third password reads only.
//
// Tests may replace or add a command with addCommand().
//
// An answer's start byte, addresses and command code are not read by the
// program; setAnswerHeader() chooses how the meter fills them, so that tests
// cover meters that fill them otherwise than by echoing the request.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "sim/faults.h"

namespace varkell::sim {

struct Nr210State {
    uint16_t address = 1;
    // Passwords 1 and 2 read and write; password 3 reads only.
    std::array<uint32_t, 3> passwords{111111, 222222, 333333};

    // Identity (command 0x100) and meter code (0x128).
    uint8_t coreType = 2;
    uint8_t model = 1;
    uint8_t firmwareVersion = 4;
    std::array<uint8_t, 3> firmwareDateBcd{0x15, 0x06, 0x10};  // day, month, year - 2000
    std::array<uint8_t, 7> codeBytes{1, 2, 3, 4, 5, 6, 7};
    uint8_t codeByte26 = 0x26;
    uint8_t codeByte27 = 0x27;
    uint16_t optionWord = 0;

    // The configuration as 0x101 answers it (d1..d5).
    std::array<uint8_t, 5> config{0x02, 0x01, 0x23, 10, 0x00};

    // The meter clock; it stands still unless a test moves it.
    std::chrono::sys_seconds clock =
        std::chrono::sys_days{std::chrono::year{2010} / 3 / 14} + std::chrono::hours{12};
    bool clockBroken = false;  // answers clock reads with bytes that are not BCD
    uint8_t clockCorrection = 0;

    uint8_t currentTariff = 0;
    int tariffClears = 0;
    uint8_t kt = 1;
    uint8_t kd = 2;
    uint8_t kk = 3;

    // Numbers as the meter keeps them: fifteen blocks of eight bytes, the
    // text last character first, then a 0.
    std::array<uint8_t, 120> factoryNumber{};
    std::array<uint8_t, 120> subscriberNumber{};

    // Battery answer (0x126) and the last resource written (0x127), months.
    std::array<uint8_t, 2> battery{100, 150};
    uint8_t batteryMonths = 0;

    int timeSyncs = 0;
    int sealTests = 0;

    // --- Energy and power (raw meter integers; the library divides them)
    // Registers by tariff (0 = sum of all, 1..8) and months back (0 = current).
    std::array<std::array<int32_t, 14>, 9> monthRegisters = registerTable<14>(1'000'000, 10'000);
    // Registers at the start of a day, by tariff and days back (1..45; 0 unused).
    std::array<std::array<int32_t, 46>, 9> dayRegisters = registerTable<46>(2'000'000, 100);
    uint32_t instantPower = 12'345;
    uint32_t averagePower = 23'456;
    uint16_t halfHourEnergy = 3'456;

    // The load profile: the value of each interval by its start; an interval
    // without a value answers 0xFFFFFF (no data).
    std::map<std::chrono::sys_seconds, uint32_t> profile;
    // The repeated hour of the October change: the interval code (1, 2 or 4)
    // and its values (0xFFFF none).
    uint8_t repeatedHourCode = 2;
    std::array<uint16_t, 5> repeatedHour{101, 102, 0xFFFF, 104, 105};
    // Stored intervals (0x139), at most 15 bytes of answer: up to 4 values.
    std::vector<uint32_t> savedIntervals{501, 0xFFFFFF, 503};

    // Power maxima: yesterday's by tariff byte as sent (0..7, 255 all), and
    // by months back (1..13) and tariff (0..7).
    // A tariff or month not listed answers zeros (day 0), as a meter whose
    // tariff was not in use then does.
    struct DailyMaximum {
        uint8_t halfHour = 0;
        uint32_t energy = 0;  // of the half-hour, 24 bits
    };
    struct MonthlyMaximum {
        uint8_t day = 0;
        uint8_t halfHour = 0;
        uint32_t energy = 0;  // 24 bits
    };
    std::map<uint8_t, DailyMaximum> dailyMaxima{{255, {19, 1500}}, {0, {20, 1000}}};
    std::map<std::pair<uint8_t, uint8_t>, MonthlyMaximum> monthlyMaxima{{{1, 0}, {15, 37, 0x012345}}};

    // Frozen data: the moment of the last freeze and items 1..10 (a freeze
    // takes the tariff registers and the 3-minute power as they stand).
    int freezes = 0;
    std::chrono::sys_seconds frozenAt =
        std::chrono::sys_days{std::chrono::year{2010} / 3 / 1} + std::chrono::hours{1};
    std::array<int32_t, 11> frozenValues{0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 1010};

    // --- Limits and relays (the relay-off permissions and relay
    // configurations live in the configuration's fifth byte)
    std::array<uint32_t, 8> energyLimitInitial = filled<8>(0xFFFFFFFF);
    std::array<uint32_t, 8> energyLimitCurrent = filled<8>(0xFFFFFFFF);
    uint32_t energySumLimitInitial = 0xFFFFFFFF;
    uint32_t energySumLimitCurrent = 0xFFFFFFFF;
    std::array<uint32_t, 8> powerLimits = filled<8>(0xFFFFFF);
    bool loadRelayOn = true;
    bool extraRelayOn = false;
    uint8_t loadConfigFlags = 0x01;
    uint16_t loadConfigValue = 300;

    // --- Tariff program: 16 points (half-hour code, tariff) per schedule
    // number 0..44 (37 of them used); (0, 0) is an empty point.
    using SchedulePoints = std::array<std::array<uint8_t, 2>, 16>;
    std::array<SchedulePoints, 45> schedules{};
    // 32 special dates: day, month (BCD), day type; 0, 0 a free entry.
    std::array<std::array<uint8_t, 3>, 32> specialDates{};
    int programReloads = 0;
    uint8_t displayedCode = 0;

    // --- Journals 1..13 (index 0..12): 20 or 40 entries of 8 bytes each.
    using JournalRecord = std::array<uint8_t, 8>;
    std::array<std::vector<JournalRecord>, 13> journals = emptyJournals();

    template <std::size_t N>
    static std::array<uint32_t, N> filled(uint32_t value) {
        std::array<uint32_t, N> values{};
        values.fill(value);
        return values;
    }
    template <std::size_t N>
    static std::array<std::array<int32_t, N>, 9> registerTable(int32_t perTariff, int32_t perStep) {
        std::array<std::array<int32_t, N>, 9> table{};
        for (std::size_t t = 0; t < table.size(); ++t) {
            for (std::size_t p = 0; p < N; ++p) {
                table[t][p] = static_cast<int32_t>(t) * perTariff + 123'456 - static_cast<int32_t>(p) * perStep;
            }
        }
        return table;
    }
    static std::array<std::vector<JournalRecord>, 13> emptyJournals();
};

// Whether a schedule number names one of the 37 schedules.
bool isScheduleNumber(uint8_t number);

// A journal entry as the meter keeps it: the moment in BCD, N in the high
// nibble of the fourth byte, the event code last.
Nr210State::JournalRecord journalRecord(std::chrono::sys_seconds at, uint8_t number, uint8_t event);

// Keeps a number the way the meter stores it.
void storeNumber(std::array<uint8_t, 120>& blocks, const std::string& text);

class Nr210Meter {
public:
    using Data = std::vector<uint8_t>;
    enum class AnswerHeader {
        Echo,            // 0x48, to the request's source, from the address asked, the command echoed
        FromNewAddress,  // as Echo, but from the address the meter has once the request is done
                         // (an address change answers from the new address)
        Other,           // start byte, both addresses and the command code unlike the request's
    };
    enum class Access { Read, Write };
    // A handler gets the request data and the state; it answers the answer
    // data, or nullopt to refuse the request (class 7).
    using Handler = std::function<std::optional<Data>(std::span<const uint8_t> data, Nr210State& state)>;
    struct Command {
        Access access = Access::Read;
        Handler handler;
    };

    Nr210Meter();
    explicit Nr210Meter(Nr210State state);

    // One request. nullopt when the meter does not answer (not addressed to it,
    // malformed, a broadcast, or a Silence fault). Faults the meter applies
    // itself (Silence, Refusal, ShortAnswer) are taken from `faults` when
    // they are at its front and the meter would answer.
    std::optional<Data> handleRequest(std::span<const uint8_t> payload, FaultQueue* faults = nullptr);

    void addCommand(uint16_t code, Command command);
    void setAnswerHeader(AnswerHeader header);

    // Every request payload received, in order.
    std::vector<Data> requestLog() const;
    // The logged requests with this command code.
    std::vector<Data> requestsWithCommand(uint16_t code) const;
    void clearLog();

    Nr210State state() const;
    void setState(const Nr210State& state);
    void update(const std::function<void(Nr210State&)>& change);

    // The codes of requests that are only ever broadcast, and not answered.
    static const std::set<uint16_t>& broadcastOnlyCommands();

private:
    void addLinkCommands();
    void addClockCommands();
    void addParameterCommands();
    void addEnergyCommands();
    void addProfileCommands();
    void addLimitCommands();
    void addTariffCommands();
    void addJournalCommands();
    void addReadWrite(uint16_t code, uint8_t Nr210State::*field);

    mutable std::mutex mutex_;
    Nr210State state_;
    std::map<uint16_t, Command> commands_;
    std::vector<Data> log_;
    AnswerHeader answerHeader_ = AnswerHeader::Echo;
};

}  // namespace varkell::sim
