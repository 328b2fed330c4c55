#pragma once
// The meter's journals as the journal page reads and lists them: which
// journals a meter has, the order of the all-journals readings, and the rows
// of one journal, of all merged by time, or of all grouped under headers.
// No widgets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/device_records.h"

namespace varkell::nr_visual {

struct MeterJournalKind {
    uint8_t number;         // _LoadJournal's journal number
    std::string_view name;  // UTF-8, in the grouped listing
};
// The journals in the order of the grouped listing.
extern const std::array<MeterJournalKind, 13> kMeterJournals;

// Whether a meter of `core` and `model` keeps journal `number`.
bool journalApplies(uint8_t number, uint8_t core, uint8_t model);
// The journals an all-journals reading asks for, in order: by number for
// the merged listing, in the listing's order for the grouped one.
std::vector<uint8_t> mergedJournals(uint8_t core, uint8_t model);
std::vector<uint8_t> groupedJournals(uint8_t core, uint8_t model);
// The journal chosen by item `item` of tab `tab` of the journal choice; 0
// when there is none.
uint8_t chosenJournal(int tab, int item);

// At most this many of a journal's lines are listed.
inline constexpr std::size_t kListedJournalLines = 50;

struct JournalRow {
    DateTime time = 0.0;
    std::string text;     // Windows-1251
    bool header = false;  // a journal's header row in the grouped listing
};
// The lines of a read journal up to the first without a date-time.
std::vector<JournalRow> journalRows(const JournalEntry* lines);
// The header row of a journal in the grouped listing: "-* name *-".
JournalRow journalHeader(const MeterJournalKind& journal);
// In date-time order; rows of equal date-time keep their order.
void sortByTime(std::vector<JournalRow>& rows);

}  // namespace varkell::nr_visual
