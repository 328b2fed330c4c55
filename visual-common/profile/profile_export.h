#pragma once
// The "ASKP" exchange file of the load profile ("Коммерческий профиль"):
// Windows-1251 text with CR LF line ends, one line per day of the profile.
// The NR and JX plug-ins write the same format from their profile stores.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "interfaces/device_records.h"

namespace varkell::visual {

struct ProfileExport {
    DateTime now = 0.0;         // the computer's clock, for the first line
    std::string factoryNumber;  // Windows-1251, as the meter description holds it
    uint8_t intervalCode = 1;   // 0: 60 minutes, 1: 30, 2: 15; others as 1
    std::span<const PeriodEnergy> records;
};

// The records of a profile store: at most `capacity`, whatever its count says.
std::span<const PeriodEnergy> profileRecords(const PeriodEnergy* store, std::size_t capacity, int32_t count);

// The whole file. Days run from the date of the first record's interval end
// to that of the last; slot k of a day is the interval ending k intervals
// after 00:00. Slots before the first end and after the last end are empty
// ("0.0000", no mark); every other slot takes the next record in store
// order, and once the records run out the remaining slots are empty.
std::string profileExportText(const ProfileExport& profile);

// "Varkell" + month + day (two digits each) + ".txt".
std::string profileExportFileName(DateTime today);

enum class ExportResult {
    Written,
    NoData,       // "Нет данных для экспорта!"
    ReadRunning,  // "Ждите, идет чтение показаний!"
    FileError,    // "Ошибка операций с файлом!"
};

// Writes the file (UTF-8 path) through a temporary file renamed into place,
// so a failed export leaves any earlier file as it was.
ExportResult writeProfileExport(const std::string& path, const ProfileExport& profile, bool readRunning);

// The export command of a profile page: the save dialog with the default
// name, the export, and its message.
void runProfileExport(const ProfileExport& profile, bool readRunning);

}  // namespace varkell::visual
