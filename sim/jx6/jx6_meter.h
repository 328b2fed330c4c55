#pragma once
// A JX6 meter as its requests see it: 256 bytes of RAM and 8 KiB of EEPROM,
// a clock behind RAM 32..37 that runs from a settable base, the numbered
// commands and the password policy. It answers unframed request payloads;
// Jx6Peer puts it on a line.
//
// Password policy: a request carries one of the three passwords of EEPROM
// 624/628/632 (most significant byte first). Reads take any of them, writes
// and the commands that change the meter take password 1 or 2; the link test
// (command 1) and the time sync (command 3) take any password. A request
// with another password is refused.

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/monotonic_clock.h"
#include "sim/faults.h"
#include "sim/household_load.h"
#include "sim/jx6/jx6_memory_map.h"

namespace varkell::sim {

class Jx6Meter {
public:
    // How the meter fills the answer bytes a library reads nothing of: the
    // start byte, the addresses, the cell, and the count in the status.
    enum class AnswerStyle {
        Echo,        // they echo the request; the status is its kind + count
        BareStatus,  // all 0, and the status is the bare kind (0x90 for a RAM write)
    };

    // Factory state: network address 1, one tariff with the decimal code 1,
    // model 32 variant 3, KD 1, KT 1, factory number "1N234567", passwords 0,
    // clock 2024-01-01 00:00:00 running.
    explicit Jx6Meter(const platform::Clock& clock);

    // The answer payload to one request payload, or nullopt when the meter
    // stays silent (not addressed to it, not a JX6 request, a broadcast).
    // Refusal and ShortAnswer faults are applied here; under Silence the
    // request is logged and nothing else happens.
    std::optional<std::vector<uint8_t>> handleRequest(std::span<const uint8_t> payload,
                                                      std::optional<Fault> fault = std::nullopt);

    std::vector<uint8_t> ram(uint16_t cell, std::size_t count = 1) const;
    std::vector<uint8_t> eeprom(uint16_t cell, std::size_t count = 1) const;
    void setRam(uint16_t cell, std::span<const uint8_t> bytes);
    void setEeprom(uint16_t cell, std::span<const uint8_t> bytes);
    void setRam(uint16_t cell, std::initializer_list<uint8_t> bytes) { setRam(cell, std::span(bytes.begin(), bytes.size())); }
    void setEeprom(uint16_t cell, std::initializer_list<uint8_t> bytes) { setEeprom(cell, std::span(bytes.begin(), bytes.size())); }

    // The clock, as a local time without a time zone.
    void setClock(std::chrono::sys_seconds value, bool summerTime = false);
    std::chrono::sys_seconds clock() const;
    bool summerTime() const;
    // A clock that failed: RAM 32..37 hold these bytes and do not run.
    void breakClock(std::array<uint8_t, 6> cells);
    bool clockRunning() const;

    // Energy: base-100 values (each byte 0..99, lowest first).
    void setRegister(int tariff, uint32_t value);              // RAM 64 + 4*(tariff-1)
    void setMonthRegister(int month, int tariff, uint32_t value);
    void setDayStartRegister(int tariff, uint32_t value);
    // The half-hour profile: odd and even months have areas of their own;
    // halfHour 0..47 of the day.
    void setProfileValue(int month, int day, int halfHour, uint32_t value);
    uint32_t profileValue(int month, int day, int halfHour) const;
    static uint16_t profileCell(int month, int day, int halfHour);

    // Tariff program: the 12 point bytes of a day type 1..3, the 8 special-date bytes.
    void setSchedule(int month, int dayType, std::array<uint8_t, 12> points);
    std::array<uint8_t, 12> schedule(int month, int dayType) const;
    void setSpecialDates(int month, std::array<uint8_t, 8> dates);
    std::array<uint8_t, 8> specialDates(int month) const;
    int tariffReloadCount() const;

    // Journal: the meter writes an event of its clock's moment at the ring
    // position and moves the position on; entries can also be put anywhere.
    void logEvent(uint8_t type);
    void setJournalEntry(int index, uint8_t type, int month, int day, int hour, int minute);
    void setSpecialJournalEntry(int index, uint8_t type, int month, int day, int hour, int minute);
    void setJournalPosition(int position);
    int journalPosition() const;

    // A meter that has been counting since sim::kInstalled, as at `now`:
    // four tariffs with the weekend tariffed, the zone plans of
    // household_load.h as its program (working days; weekends and holidays),
    // the holidays as special dates, the
    // load profile kept (the current and the previous month), the registers
    // now, at the start of the day and at the end of each of the last
    // thirteen months, the monthly maxima, a subscriber number, a battery
    // resource running down since installation, a clock correction, limits,
    // and a journal of the weeks before. From then on it goes on measuring
    // as its clock runs: the power is that of the household at the moment,
    // and each finished half-hour adds to the profile and the registers.
    void seedHistory(std::chrono::sys_seconds now);
    // The household the meter measures: the default one until seedHistory,
    // then the one whose power cuts its journal holds.
    Household household() const;

    void setAnswerStyle(AnswerStyle style);

    void setNetworkAddress(uint8_t address);
    // number 1..3
    void setPassword(int number, uint32_t value);
    uint32_t password(int number) const;

    // Every request payload received, in order.
    std::vector<std::vector<uint8_t>> requestLog() const;
    void clearRequestLog();
    // How many time-sync broadcasts arrived.
    int timeSyncCount() const;

private:
    enum class Access { None, Read, Write };

    Access accessOf(uint32_t password) const;
    std::optional<std::vector<uint8_t>> answer(uint8_t kindByte, uint16_t cell, uint8_t count,
                                               std::span<const uint8_t> data, Access access);
    bool executeCommand(uint16_t number, Access access);
    uint8_t ramCell(uint16_t cell) const;
    void writeRamCell(uint16_t cell, uint8_t value);
    std::array<uint8_t, 6> clockCells() const;
    void setClockFromCells(const std::array<uint8_t, 6>& cells);
    void setClockLocked(std::chrono::sys_seconds value);
    void setBase100(std::span<uint8_t> cells, uint32_t value);
    void putJournalEntry(uint16_t cell, uint8_t type, int month, int day, int hour, int minute);
    std::chrono::sys_seconds clockLocked() const;
    // What the household meter has measured up to `now`: registers, the
    // profile since the last measurement, month-end registers and maxima.
    void measureLocked(std::chrono::sys_seconds now);
    // Measures again when a half-hour has ended since the last time.
    void catchUpLocked();
    std::optional<uint8_t> householdRamCell(uint16_t cell) const;

    const platform::Clock& monotonic_;
    mutable std::mutex mutex_;
    std::array<uint8_t, jx6map::kRamSize> ram_{};
    std::array<uint8_t, jx6map::kEepromSize> eeprom_{};
    std::chrono::sys_seconds clockBase_{};
    uint64_t clockBaseMilliseconds_ = 0;
    bool clockRunning_ = true;
    bool summerTime_ = false;
    std::array<uint8_t, 6> brokenClock_{};
    std::vector<std::vector<uint8_t>> requestLog_;
    int timeSyncCount_ = 0;
    AnswerStyle answerStyle_ = AnswerStyle::Echo;
    int tariffReloadCount_ = 0;
    // Set by seedHistory: the meter measures the household load.
    bool measuring_ = false;
    Household household_;
    std::chrono::sys_seconds measuredUpTo_{};
};

}  // namespace varkell::sim
