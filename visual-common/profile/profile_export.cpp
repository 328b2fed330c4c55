/*
 * Builds the ASKP text from a profile's records and writes it: profileExportText lays the records
 * out on day lines of fixed slots, writeProfileExport checks for data and a running read before
 * saving, and runProfileExport asks for the path and reports the result. Date-times are days held
 * as doubles and are turned into whole milliseconds for the slot arithmetic.
 */
#include "visual-common/profile/profile_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/page_messages.h"

namespace varkell::visual {

namespace {

constexpr int64_t kDayMs = 86'400'000;

struct Interval {
    int slotCount;
    int64_t lengthMs;
    double divisor;
};

// Gives the slot count, the slot length and the divisor of a record's energy for each interval
// code; any code other than 0 and 2 gets the 30-minute layout.
Interval intervalOf(uint8_t code) {
    switch (code) {
    case 0: return {24, 60 * 60'000, 1000.0};
    case 2: return {96, 15 * 60'000, 250.0};
    default: return {48, 30 * 60'000, 500.0};
    }
}

// A date-time as whole milliseconds: times of day that differ by less than
// a millisecond are the same slot.
int64_t toMs(DateTime value) { return std::llround(value * static_cast<double>(kDayMs)); }
// This is floor division, so a time before day 0 counts in the day before: -1 ms gives day -1, not
// 0.
int64_t dayOf(int64_t ms) { return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs); }

std::string twoDigits(int value) {
    char text[8];
    // The value is kept in 0..99 even when negative: 2024 gives "24", and -5 gives "95".
    std::snprintf(text, sizeof text, "%02d", ((value % 100) + 100) % 100);
    return text;
}

std::string valueText(double energy, double divisor) {
    char text[64];
    // The value is fixed with four decimals: energy 1234 over divisor 500 gives "2.4680". A value
    // too long for the buffer gives "0.0000".
    const auto [end, error] = std::to_chars(text, text + sizeof text, energy / divisor, std::chars_format::fixed, 4);
    if (error != std::errc()) return "0.0000";
    std::string value(text, end);
    if (value.size() < 5) value.insert(0, 5 - value.size(), ' ');
    return value;
}

std::string_view statusMark(uint8_t status) {
    switch (status) {
    case 0: return " ";
    case 1:
    case 2: return "";
    case 3: return "v";
    case 4: return "r";
    default: return "?";
    }
}

std::string dateCode(int64_t day) {
    const platform::CalendarTime date = platform::splitDateTime(static_cast<double>(day));
    return twoDigits(date.year) + twoDigits(date.month) + twoDigits(date.day);
}

std::string headLine(DateTime now) {
    const platform::CalendarTime t = platform::splitDateTime(now);
    return twoDigits(t.day) + "." + twoDigits(t.month) + "." + twoDigits(t.year) + " " + twoDigits(t.hour) + ":" +
           twoDigits(t.minute) + ":" + twoDigits(t.second) + "  " +
           platform::cp1251Literal("Коммерческий профиль");
}

}  // namespace

std::span<const PeriodEnergy> profileRecords(const PeriodEnergy* store, std::size_t capacity, int32_t count) {
    if (store == nullptr || count <= 0) return {};
    return {store, std::min(capacity, static_cast<std::size_t>(count))};
}

std::string profileExportText(const ProfileExport& profile) {
    const char* crlf = "\r\n";
    std::string text = headLine(profile.now) + crlf + crlf + crlf;
    // Takes six characters from the third on: "0112345678" gives COUNT=00123456. A number of two
    // characters or fewer leaves it empty.
    const std::string number = profile.factoryNumber.size() > 2 ? profile.factoryNumber.substr(2, 6) : std::string();
    text += "< REC=POINT; COUNT=00" + number + "; ID=A+ >" + crlf;
    // Without records, the file holds only the head line and the point line.
    if (profile.records.empty()) return text;

    const Interval interval = intervalOf(profile.intervalCode);
    const int64_t first = toMs(profile.records.front().End);
    const int64_t last = toMs(profile.records.back().End);
    const int64_t firstDay = dayOf(first);
    const int64_t lastDay = dayOf(last);
    std::size_t next = 0;
    for (int64_t day = firstDay; day <= lastDay; ++day) {
        std::string values;
        std::string marks;
        for (int slot = 0; slot < interval.slotCount; ++slot) {
            // Slot times count from midnight. On a 30-minute profile slot 1 is 00:30, so when the
            // first record ends at 00:30, slot 0 lies before it and stays empty, and slot 1 takes
            // record 0.
            const int64_t at = day * kDayMs + slot * interval.lengthMs;
            const bool outside = (day == firstDay && at < first) || (day == lastDay && at > last);
            if (slot > 0) {
                values += ',';
                marks += ',';
            }
            // An empty slot still gets its comma in the marks, so both lists always have slotCount
            // entries.
            if (outside || next >= profile.records.size()) {
                values += "0.0000";
                continue;
            }
            // Records are taken one after another, and their own times are not compared with the
            // slot.
            const PeriodEnergy& record = profile.records[next++];
            values += valueText(record.Energy, interval.divisor);
            marks += statusMark(record.Status);
        }
        const std::string n = std::to_string(interval.slotCount);
        text += "< REC=DAY; DATE=" + dateCode(day) + "; P" + n + "=" + values + "; S" + n + "=" + marks + "; >" + crlf;
    }
    return text;
}

std::string profileExportFileName(DateTime today) {
    const platform::CalendarTime date = platform::splitDateTime(today);
    // March 5 gives "Varkell0305.txt".
    return "Varkell" + twoDigits(date.month) + twoDigits(date.day) + ".txt";
}

ExportResult writeProfileExport(const std::string& path, const ProfileExport& profile, bool readRunning,
                                std::string* error) {
    // When there is no data and a read is running, no data is the result reported.
    if (profile.records.empty()) return ExportResult::NoData;
    if (readRunning) return ExportResult::ReadRunning;
    // The user chose where it goes: a linked documents folder is fine.
    if (!platform::saveChosenFile(path, profileExportText(profile), error)) return ExportResult::FileError;
    return ExportResult::Written;
}

void runProfileExport(const ProfileExport& profile, bool readRunning) {
    const std::string path = platform::askSaveFilePath(platform::cp1251Literal("Сохранить как"), "Export ASKP|*.*",
                                                       profileExportFileName(profile.now));
    // An empty path writes nothing and shows nothing.
    if (path.empty()) return;
    std::string error;
    switch (writeProfileExport(path, profile, readRunning, &error)) {
    case ExportResult::Written: platform::tellFileSaved("Экспорт данных завершен!", path); break;
    case ExportResult::NoData: showPlainMessage("Нет данных для экспорта!"); break;
    case ExportResult::ReadRunning: showPlainMessage("Ждите, идет чтение показаний!"); break;
    case ExportResult::FileError: showPlainMessage("Ошибка операций с файлом!\n" + error); break;
    }
}

}  // namespace varkell::visual
