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
// Further command groups (energy, profile, tariff program, journals) add
// themselves to the table with addCommand().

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
};

// Keeps a number the way the meter stores it.
void storeNumber(std::array<uint8_t, 120>& blocks, const std::string& text);

class Nr210Meter {
public:
    using Data = std::vector<uint8_t>;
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
    void addReadWrite(uint16_t code, uint8_t Nr210State::*field);

    mutable std::mutex mutex_;
    Nr210State state_;
    std::map<uint16_t, Command> commands_;
    std::vector<Data> log_;
};

}  // namespace varkell::sim
