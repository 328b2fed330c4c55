#pragma once
// Report library (Reports/Report.so): turns a report block into a printed
// report, an OpenDocument text or an Excel workbook. The NR and JX plug-ins
// load it anew for every report; the library reads the block and its cell
// table only during the call.

#include <cstddef>
#include <cstdint>

#include "interfaces/export.h"
#include "interfaces/records.h"
#include "interfaces/tariff_image.h"

namespace varkell {

// What a report shows (TReportMeter::ReportKind).
enum class ReportKind : int32_t {
    EnergyProfile = 0,
    MonthEnergy = 1,
    MeterJournal = 2,
    SettingsJx4 = 3,
    Settings = 4,  // VisualJX6 and VisualNR
    DailyEnergy = 5,
    PowerMaxima = 6,
    EventJournal = 7,
};
inline constexpr int32_t kReportKindCount = 8;

// TReportMeter::MeterFamily: 1 or 2 the NR core type, 3 JX6, 4 JX4.
inline constexpr uint8_t kFamilyJx6 = 3;
inline constexpr uint8_t kFamilyJx4 = 4;

// TReportMeter::OutputTarget.
enum class ReportTarget : uint8_t {
    Print = 0,
    Word = 1,   // an OpenDocument text
    Excel = 2,  // an .xlsx workbook
};

// The cell table: RowCount rows of 256 cells of 256 bytes; a cell is
// NUL-terminated Windows-1251 text; row r, column c at r * 65,536 + c * 256.
inline constexpr std::size_t kReportCellSize = 256;
inline constexpr std::size_t kReportColumns = 256;
inline constexpr std::size_t kReportRowSize = kReportCellSize * kReportColumns;
// The longest list a page reports: the whole load-profile store.
inline constexpr int32_t kMaxReportRows = 18'001;
// Texts of the block: length-prefixed (Title, Designation) or NUL-terminated
// (the numbers) in 256-byte slots; all Windows-1251.
inline constexpr std::size_t kReportTextSize = 256;
inline constexpr std::size_t kReportTariffs = 8;

// TReportMeter: the report block. It holds the address of the cell table, so
// on 64-bit the cells from there on move to their natural alignment; the
// reserved bytes are named so that zeroing the block zeroes every byte.
struct TReportMeter {
    uint8_t Title[kReportTextSize];        // length byte, then the characters
    uint8_t ConfigCopy[20];                // byte 0: the tariff count (the settings
                                           // reports copy the whole configuration)
    uint32_t Address;
    uint8_t MeterFamily;
    uint8_t Designation[kReportTextSize];  // length byte, then the characters
    uint8_t Reserved537[7];
    DateTime MeterTime;                    // settings reports only
    char SubscriberNumber[kReportTextSize];
    char FactoryNumber[kReportTextSize];
    char* Cells;                           // RowCount rows of kReportRowSize bytes
    int32_t ReportKind;                    // ReportKind
    uint8_t Reserved1076[4];
    DateTime PeriodFrom;                   // 0 when not set
    DateTime PeriodTo;                     // 0 when not set
    int32_t RowCount;
    int32_t ColumnCount;
    uint8_t OutputTarget;                  // ReportTarget
    uint8_t Reserved1105[7];
    visual::TarifTemplateFile TariffImage;  // settings reports only
    double TariffEnergy[kReportTariffs];    // tariffs 1..8, settings reports only
    uint8_t KT;                             // 0 when not read
    uint8_t Reserved19625[7];
};
static_assert(sizeof(TReportMeter) == 19'632);
static_assert(alignof(TReportMeter) == 8);
static_assert(offsetof(TReportMeter, Title) == 0);
static_assert(offsetof(TReportMeter, ConfigCopy) == 256);
static_assert(offsetof(TReportMeter, Address) == 276);
static_assert(offsetof(TReportMeter, MeterFamily) == 280);
static_assert(offsetof(TReportMeter, Designation) == 281);
static_assert(offsetof(TReportMeter, Reserved537) == 537);
static_assert(offsetof(TReportMeter, MeterTime) == 544);
static_assert(offsetof(TReportMeter, SubscriberNumber) == 552);
static_assert(offsetof(TReportMeter, FactoryNumber) == 808);
static_assert(offsetof(TReportMeter, Cells) == 1'064);
static_assert(offsetof(TReportMeter, ReportKind) == 1'072);
static_assert(offsetof(TReportMeter, Reserved1076) == 1'076);
static_assert(offsetof(TReportMeter, PeriodFrom) == 1'080);
static_assert(offsetof(TReportMeter, PeriodTo) == 1'088);
static_assert(offsetof(TReportMeter, RowCount) == 1'096);
static_assert(offsetof(TReportMeter, ColumnCount) == 1'100);
static_assert(offsetof(TReportMeter, OutputTarget) == 1'104);
static_assert(offsetof(TReportMeter, Reserved1105) == 1'105);
static_assert(offsetof(TReportMeter, TariffImage) == 1'112);
static_assert(offsetof(TReportMeter, TariffEnergy) == 19'560);
static_assert(offsetof(TReportMeter, KT) == 19'624);
static_assert(offsetof(TReportMeter, Reserved19625) == 19'625);

namespace report_api {

// Produces the report described by the block. 255 produced (or the user
// cancelled the file dialog, or was told by the library which chosen file
// could not be written and why); any other value is a result code the
// plug-in shows with the device library's text: 10 a block the library
// refuses, 35 a file that could not be written without anyone to tell.
using SetReport = uint8_t(TReportMeter* report);

inline constexpr ExportName<SetReport> kSetReport{"_SetReport"};

inline constexpr uint8_t kBadBlock = 10;
inline constexpr uint8_t kWriteFailed = 35;

}  // namespace report_api
}  // namespace varkell
