#pragma once
// A JX4 meter as its requests see it (command set: outside/jx4/jx4_commands.h):
// identity and configuration, a running clock, numbers, coefficients,
// address and subnet, one password, raw memory, energy registers, the
// tariff program, the journal and the half-hour profile. The version code
// (0: one address; 1: address and subnet) is a setting of the simulator.
// What it measures is the household load of sim/household_load.h: the
// profile holds it half-hour by half-hour and the energy registers count it
// per tariff zone, so both go on growing while the clock runs.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "outside/jx4/jx4_commands.h"
#include "platform/monotonic_clock.h"
#include "sim/faults.h"
#include "sim/household_load.h"

namespace varkell::sim {

class Jx4Meter {
public:
    // Factory state: version 1, model 32 variant 3, address 1, subnet 0,
    // password 0, KD 1, KT 1, four tariffs, profile kept, factory number
    // "1N234567", the zone plan of household_load.h as the tariff program of
    // every month and day type, clock 2024-01-01 00:00:00 running, and the
    // journal of the weeks before it (seedJournal).
    explicit Jx4Meter(const platform::Clock& clock);

    // The answer payload to one request payload, or nullopt when the meter
    // stays silent (not a JX4 request, not addressed to it). Refusal answers
    // kRefused, ShortAnswer drops the answer's last byte.
    std::optional<std::vector<uint8_t>> handleRequest(std::span<const uint8_t> payload,
                                                      std::optional<Fault> fault = std::nullopt);

    void setVersion(uint8_t version);
    void setModel(uint8_t model, uint8_t variant);
    void setAddress(uint8_t address, uint8_t subnet = 0);
    uint8_t address() const;
    uint8_t subnet() const;
    void setPassword(uint8_t password);
    uint8_t password() const;
    void setClock(std::chrono::sys_seconds value);
    std::chrono::sys_seconds clock() const;
    uint8_t setting(jx4wire::Setting which) const;
    std::string number(uint8_t which) const;
    // Byte 0 of the configuration: the number of tariffs - 1.
    void setTariffCode(uint8_t code);
    uint8_t tariffCode() const;
    // The special dates of a month 1..12: day, day type for four dates.
    std::array<uint8_t, jx4wire::kDatesPerMonth * 2> specialDates(int month) const;
    // Fixes a register at this value instead of what the meter counted.
    void setEnergy(int tariff, int monthsBack, uint32_t wattHours);

    struct JournalRecord {
        std::chrono::sys_seconds time;
        jx4wire::JournalEvent event;
    };
    // The journal, the newest event first.
    std::vector<JournalRecord> journal() const;
    // Starts the journal afresh with what happened to the meter in the
    // weeks before `now`: power cuts, a cover opened and sealed again, a
    // clock and a configuration set. Only the journal: what the meter
    // counted stays that of the factory household.
    void seedJournal(std::chrono::sys_seconds now);
    // Makes it the meter of another household than the factory one, as at
    // `now`: its own factory number, a smaller load counted since September
    // 2021, and a journal of its own weeks, whose power cuts the profile and
    // the registers show as time without consumption.
    void seedHousehold(std::chrono::sys_seconds now);
    Household household() const;
    void logEvent(jx4wire::JournalEvent event);
    // The profile flag of the configuration.
    bool keepsProfile() const;

    // The command byte of every request the meter took, in order.
    std::vector<uint8_t> commandLog() const;

private:
    using Bytes = std::vector<uint8_t>;
    struct Reply {
        jx4wire::Status status = jx4wire::Status::Done;
        Bytes data;
    };
    Reply execute(jx4wire::Command command, std::span<const uint8_t> data);
    Reply identify() const;
    Reply writeClock(std::span<const uint8_t> data);
    Reply writeAddress(std::span<const uint8_t> data);
    Reply readSetting(std::span<const uint8_t> data) const;
    Reply writeSetting(std::span<const uint8_t> data);
    Reply memory(bool write, std::span<const uint8_t> data);
    Reply schedule(bool write, std::span<const uint8_t> data);
    Reply dates(bool write, std::span<const uint8_t> data);
    Reply readEnergy(std::span<const uint8_t> data) const;
    Reply readProfile(std::span<const uint8_t> data) const;
    Reply readJournal(std::span<const uint8_t> data) const;
    void logEventLocked(jx4wire::JournalEvent event);
    struct JournalStory {
        int daysBack;
        int hour, minute;
        jx4wire::JournalEvent event;
    };
    void seedJournalLocked(std::chrono::sys_seconds now, std::span<const JournalStory> history,
                           bool cutsStopCounting);
    Bytes clockBytes() const;
    static Bytes clockBytesOf(std::chrono::sys_seconds value);
    std::chrono::sys_seconds now() const;
    bool addressedToMe(uint8_t subnet, uint8_t address) const;

    const platform::Clock& monotonic_;
    mutable std::mutex mutex_;
    uint8_t version_ = 1;
    uint8_t model_ = 32;
    uint8_t variant_ = 3;
    uint8_t address_ = 1;
    uint8_t subnet_ = 0;
    uint8_t password_ = 0;
    std::array<uint8_t, 6> config_{3, 1, 0, 1, 1, 1};
    std::map<jx4wire::Setting, uint8_t> settings_;
    std::array<std::string, 2> numbers_{"", "1N234567"};
    std::chrono::sys_seconds clockBase_{};
    uint64_t clockBaseMilliseconds_ = 0;
    std::vector<uint8_t> eeprom_ = std::vector<uint8_t>(0x10000);
    std::vector<uint8_t> ram_ = std::vector<uint8_t>(0x10000);
    std::map<std::pair<int, int>, uint32_t> fixedEnergy_;  // (tariff, months back)
    std::vector<JournalRecord> journal_;
    Household household_;
    std::array<std::array<std::array<uint8_t, jx4wire::kSchedulePoints * 3>, 3>, 12> schedules_{};
    std::array<std::array<uint8_t, jx4wire::kDatesPerMonth * 2>, 12> dates_{};
    std::vector<uint8_t> commandLog_;
};

}  // namespace varkell::sim
