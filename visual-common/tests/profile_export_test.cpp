// The "ASKP" exchange file, byte for byte.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "visual-common/profile/profile_export.h"

namespace varkell::visual {
namespace {

// The optional from makeDateTime is dereferenced without a check, so only valid civil dates may be
// passed. Milliseconds are always zero.
DateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
    return *platform::makeDateTime({year, month, day, hour, minute, second, 0});
}

// DateTime counts days, so 1/48 is thirty minutes. For example, end 00:00 of 13 March gives start
// 23:30 of 12 March. Fields not set stay value-initialised.
PeriodEnergy record(DateTime end, double energy, uint8_t status) {
    PeriodEnergy r{};
    r.Start = end - 1.0 / 48.0;
    r.End = end;
    r.Energy = energy;
    r.Status = status;
    return r;
}

// The file is read in binary so CR LF bytes reach the comparison unchanged. A missing file gives
// an empty string, which then fails the comparison.
std::string fixture(const char* name) {
    std::ifstream file(std::string(VARKELL_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Separators are dropped. If the text ends without CR LF, from stops short of the size, the check
// fails, and the tail is not returned.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        result.push_back(text.substr(from, end - from));
    }
    EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
    return result;
}

// The values (or marks) of a day line as a list.
std::vector<std::string> field(const std::string& dayLine, const std::string& name) {
    // The list starts after "; name", at the next '=', and runs to the next ';'. For example, ";
    // P48=0.0000,,1.0000;" gives {"0.0000", "", "1.0000"}. Empty entries are kept, which the
    // status marks need.
    const std::size_t from = dayLine.find("; " + name) + name.size() + 2;
    const std::size_t start = dayLine.find('=', from) + 1;
    const std::string list = dayLine.substr(start, dayLine.find(';', start) - start);
    std::vector<std::string> items;
    std::size_t begin = 0;
    for (std::size_t comma; (comma = list.find(',', begin)) != std::string::npos; begin = comma + 1) {
        items.push_back(list.substr(begin, comma - begin));
    }
    // The part after the last comma is always added, so an empty list still gives one empty item.
    items.push_back(list.substr(begin));
    return items;
}

// Records end at 23:30 on the 12th and at 00:00 and 00:30 on the 13th, with interval code 1. The
// whole text must match the fixture byte for byte.
TEST(ProfileExport, RecordsAcrossMidnightMatchTheHandMadeFile) {
    const std::vector<PeriodEnergy> records = {record(at(2024, 3, 12, 23, 30), 0.5, 0),
                                               record(at(2024, 3, 13, 0, 0), 1.25, 3),
                                               record(at(2024, 3, 13, 0, 30), 6250.0, 4)};
    const ProfileExport profile{at(2024, 3, 12, 9, 5, 7), "01234567", 1, records};
    EXPECT_EQ(profileExportText(profile), fixture("askp_midnight.txt"));
}

TEST(ProfileExport, FactoryNumberGivesCharactersThreeToEight) {
    // COUNT is "00" followed by the number's characters three to eight, as many as exist.
    // "0123456789" gives 234567, "123" gives 3, and "12" or "" gives nothing after "00".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1N234567", "< REC=POINT; COUNT=00234567; ID=A+ >"},
        {"01234567", "< REC=POINT; COUNT=00234567; ID=A+ >"},
        {"0123456789", "< REC=POINT; COUNT=00234567; ID=A+ >"},
        {"123", "< REC=POINT; COUNT=003; ID=A+ >"},
        {"12", "< REC=POINT; COUNT=00; ID=A+ >"},
        {"", "< REC=POINT; COUNT=00; ID=A+ >"},
    };
    const std::vector<PeriodEnergy> records = {record(at(2024, 3, 12, 10, 30), 1.0, 0)};
    for (const auto& [number, expected] : cases) {
        const auto text = lines(profileExportText({at(2024, 3, 12, 9, 0), number, 1, records}));
        // The line at index 3, the fourth line, is the point line. The ASSERT guards the indexing.
        ASSERT_GE(text.size(), 4u);
        EXPECT_EQ(text[3], expected) << number;
    }
}

TEST(ProfileExport, OneDayReadGivesTwoDayLines) {
    // A day's read: intervals ending 00:30 .. 24:00; the last one belongs
    // to the next day's slot 00:00.
    std::vector<PeriodEnergy> records;
    // With code 1, a value is the energy times 2 over 1000, so 500 × k shows as k. Each record
    // goes in the slot named by its end time: 00:30 is slot 1, and 24:00 is slot 0 of the 13th,
    // shown as "48.0000". Slot 0 of the 12th has no record, so it shows "0.0000" with an empty
    // mark.
    for (int k = 1; k <= 48; ++k) records.push_back(record(at(2024, 3, 12, 0, 0) + k / 48.0, 500.0 * k, 0));
    const auto text = lines(profileExportText({at(2024, 3, 14, 8, 0), "01234567", 1, records}));
    // The text has four header lines and then one line per day, at indexes 4 and 5.
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[4].substr(0, 29), "< REC=DAY; DATE=240312; P48=0");
    EXPECT_EQ(text[5].substr(0, 23), "< REC=DAY; DATE=240313;");
    const auto first = field(text[4], "P48");
    ASSERT_EQ(first.size(), 48u);
    EXPECT_EQ(first[0], "0.0000");
    EXPECT_EQ(first[1], "1.0000");
    EXPECT_EQ(first[47], "47.0000");
    EXPECT_EQ(field(text[4], "S48")[0], "");
    EXPECT_EQ(field(text[4], "S48")[1], " ");
    const auto second = field(text[5], "P48");
    EXPECT_EQ(second[0], "48.0000");
    EXPECT_EQ(second[1], "0.0000");
}

struct IntervalCase {
    uint8_t code;
    std::size_t slotCount;
    const char* value;  // of an energy of 1.0 at slot 10:00 + one interval
};

TEST(ProfileExport, IntervalCodeSetsSlotsAndDivisor) {
    // Codes 0, 1 and 2 give 24, 48 and 96 slots, and code 7 gives 48 like code 1. Energy 1.0 shows
    // as slots per hour divided by 1000: 0.0010, 0.0020 and 0.0040.
    const std::vector<IntervalCase> cases = {{0, 24, "0.0010"}, {1, 48, "0.0020"}, {2, 96, "0.0040"}, {7, 48, "0.0020"}};
    for (const IntervalCase& c : cases) {
        const std::vector<PeriodEnergy> records = {record(at(2024, 3, 12, 10, 0), 1.0, 0)};
        const auto text = lines(profileExportText({at(2024, 3, 12, 12, 0), "00000000", c.code, records}));
        // A single record fills one day, so there are the four header lines and one day line.
        ASSERT_EQ(text.size(), 5u);
        const std::string n = std::to_string(c.slotCount);
        const auto values = field(text[4], "P" + n);
        ASSERT_EQ(values.size(), c.slotCount) << int(c.code);
        // The index is the slot named by 10:00, the record's end: 10 × 48 / 24 = 20, or 40 for 96
        // slots.
        EXPECT_EQ(values[10 * c.slotCount / 24], c.value) << int(c.code);
        EXPECT_EQ(field(text[4], "S" + n).size(), c.slotCount);
    }
}

TEST(ProfileExport, StatusesAndSlotsWithoutRecords) {
    // Records 10:30 .. 12:00 with every status; slots outside them are empty.
    std::vector<PeriodEnergy> records;
    const std::vector<uint8_t> statuses = {0, 1, 2, 3, 4, 9};
    for (std::size_t k = 0; k < statuses.size(); ++k) {
        records.push_back(record(at(2024, 3, 12, 10, 30) + static_cast<double>(k) / 48.0, 2.5, statuses[k]));
    }
    const auto text = lines(profileExportText({at(2024, 3, 12, 14, 0), "01234567", 1, records}));
    const auto marks = field(text[4], "S48");
    // The records end 10:30 through 13:00, which are slots 21 to 26. Status 0 gives " ", 1 and 2
    // give "", 3 gives "v", 4 gives "r", and 9 gives "?". Slots 20 and 27 have no record and keep
    // an empty mark.
    const std::vector<std::string> expected = {" ", "", "", "v", "r", "?"};
    EXPECT_EQ(std::vector<std::string>(marks.begin() + 21, marks.begin() + 27), expected);
    EXPECT_EQ(marks[20], "");
    EXPECT_EQ(marks[27], "");
    // 2.5 × 2 / 1000 gives 0.0050.
    EXPECT_EQ(field(text[4], "P48")[21], "0.0050");
}

TEST(ProfileExport, RecordsRunningOutLeaveTheSlotsEmpty) {
    // Two records with a gap between them: the second fills the slot after
    // the first, and the rest of the span stays empty; nothing past the
    // records is read.
    const std::vector<PeriodEnergy> records = {record(at(2024, 3, 12, 10, 0), 5.0, 0),
                                               record(at(2024, 3, 12, 12, 0), 10.0, 0)};
    // The first record ends 10:00 and lands in slot 20 as 5 × 2 / 1000. The second shows 10 × 2 /
    // 1000 in slot 21, not in the 12:00 slot 24.
    const auto values = field(lines(profileExportText({at(2024, 3, 12, 14, 0), "1", 1, records}))[4], "P48");
    EXPECT_EQ(values[20], "0.0100");
    EXPECT_EQ(values[21], "0.0200");
    EXPECT_EQ(values[22], "0.0000");
    EXPECT_EQ(values[24], "0.0000");

    std::vector<PeriodEnergy> store(10);
    // The count is capped at the ten stored records, and a negative count gives none.
    EXPECT_EQ(profileRecords(store.data(), store.size(), 50'000).size(), 10u);
    EXPECT_TRUE(profileRecords(store.data(), store.size(), -3).empty());
}

TEST(ProfileExport, DefaultFileNameIsMonthAndDay) {
    // The name uses the month and the day, two digits each, taken from the export time.
    EXPECT_EQ(profileExportFileName(at(2024, 3, 12, 9, 0)), "Varkell0312.txt");
    EXPECT_EQ(profileExportFileName(at(2024, 11, 5, 23, 59)), "Varkell1105.txt");
}

TEST(ProfileExport, WritingRefusesAndReplacesAsItShould) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("Varkell0312.txt")).toStdString();
    const std::vector<PeriodEnergy> records = {record(at(2024, 3, 12, 10, 30), 1.0, 0)};
    const ProfileExport profile{at(2024, 3, 12, 9, 0), "01234567", 1, records};
    // No records gives NoData here, with no read running.
    EXPECT_EQ(writeProfileExport(path, {profile.now, "1", 1, {}}, false), ExportResult::NoData);
    // While a read runs nothing is written, so the file must not appear.
    EXPECT_EQ(writeProfileExport(path, profile, true), ExportResult::ReadRunning);
    EXPECT_FALSE(std::filesystem::exists(path));
    {
        std::ofstream old(path);
        old << "an older export that is much longer than the new one will be, " << std::string(4000, 'x');
    }
    // The new text fully replaces the longer old file: the comparison below would fail if any of
    // its tail remained.
    EXPECT_EQ(writeProfileExport(path, profile, false), ExportResult::Written);
    std::ifstream written(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), profileExportText(profile));
    // A folder that does not exist gives FileError.
    EXPECT_EQ(writeProfileExport(folder.path().toStdString() + "/missing/x.txt", profile, false),
              ExportResult::FileError);
}

}  // namespace
}  // namespace varkell::visual
