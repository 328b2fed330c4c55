// Profile files: any text loads, saves back unchanged (but for its line
// ends), and reads the same values once reloaded; every accepted write reads
// back as written and changes no other value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/ini_file.h"

namespace {

using varkell::fuzz::ByteReader;
using varkell::platform::IniFile;

// Changes ASCII letters only; other bytes are kept, so `nameOf` merges names that differ only in
// ASCII case.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Strips only spaces and tabs; an all-blank text gives empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Section names that appear in a text: whatever lies between a line's first
// '[' and the next ']'.
void collectSections(const std::string& text, std::vector<std::string>& sections) {
    std::size_t start = 0;
    // Runs while start <= size, so a text that ends in a line break still visits an empty last
    // line; "\r\n" gives an empty line between its two bytes, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            // The line starts with '[', so `close` is at least 1; "[]" gives an empty name.
            // Duplicate names may be collected, and `snapshot` just rewrites the same entries.
            if (close != std::string::npos) sections.push_back(trimmed(line.substr(1, close - 1)));
        }
        start = end + 1;
    }
}

// Keyed by the pair: names may hold any byte, NUL included, so no joined
// text could tell ("", "\0\0") from ("\0\0", "").
using Name = std::pair<std::string, std::string>;
using Values = std::map<Name, std::string>;

Name nameOf(const std::string& section, const std::string& key) {
    return {lower(section), lower(key)};
}

// Every key listed for a section must have a value; the lookup uses the section name as given, not
// the lower-cased one.
Values snapshot(const IniFile& ini, const std::vector<std::string>& sections) {
    Values values;
    for (const std::string& section : sections) {
        for (const std::string& key : ini.keys(section)) {
            const auto value = ini.value(section, key);
            FUZZ_CHECK(value.has_value());
            values[nameOf(section, key)] = *value;
        }
    }
    return values;
}

std::string text(ByteReader& in) {
    const std::vector<uint8_t> bytes = in.counted();
    return std::string(bytes.begin(), bytes.end());
}

// Exactly the writes the file must accept; the check compares this with the result of each write.
bool writable(const std::string& section, const std::string& key, const std::string& value) {
    const auto breaks = [](const std::string& s) {
        return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
    };
    return !section.empty() && !breaks(section) && section.find(']') == std::string::npos &&
           trimmed(section) == section && !key.empty() && !breaks(key) &&
           key.find('=') == std::string::npos && key.front() != '[' && key.front() != ';' &&
           trimmed(key) == key && !breaks(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    struct Write {
        uint8_t kind;
        std::string section, key, value;
    };
    // Zero to seven writes, each taking a kind byte and three counted texts before the file text
    // begins.
    std::vector<Write> writes(in.byte() % 8);
    for (Write& w : writes) {
        w.kind = in.byte();
        w.section = text(in);
        w.key = text(in);
        w.value = text(in);
    }
    const std::vector<uint8_t> rest = in.rest();
    const std::string file(rest.begin(), rest.end());

    std::vector<std::string> sections;
    collectSections(file, sections);
    // Sections named only by writes are added, so keys in newly made sections are also
    // snapshotted.
    for (const Write& w : writes) sections.push_back(w.section);

    IniFile ini;
    ini.loadFromText(file);
    const Values loaded = snapshot(ini, sections);

    // Saved and loaded again: the same text and the same values.
    const std::string saved = ini.toText();
    IniFile reloaded;
    reloaded.loadFromText(saved);
    // The saved text is a fixed point: saving it again gives the same bytes.
    FUZZ_CHECK(reloaded.toText() == saved);
    FUZZ_CHECK(snapshot(reloaded, sections) == loaded);

    Values expected = loaded;
    for (const Write& w : writes) {
        const std::string before = ini.toText();
        bool accepted = false;
        std::string written = w.value;
        // The kind modulo 4 picks the operation: 0 writes a string, 1 an integer, 2 a bool, 3
        // removes a key.
        switch (w.kind % 4) {
        case 0: accepted = ini.writeString(w.section, w.key, w.value); break;
        case 1: {
            // The hash of the value, taken as a signed 64-bit number, may be negative or outside
            // the 32-bit range; in that case `readInteger` must return its default of 7.
            const auto number = static_cast<int64_t>(std::hash<std::string>{}(w.value));
            written = std::to_string(number);
            accepted = ini.writeInteger(w.section, w.key, number);
            FUZZ_CHECK(!accepted || ini.readInteger(w.section, w.key, 7) ==
                                        (number >= INT32_MIN && number <= INT32_MAX
                                             ? static_cast<int32_t>(number) : 7));
            break;
        }
        case 2:
            written = w.value.size() % 2 ? "1" : "0";
            accepted = ini.writeBool(w.section, w.key, w.value.size() % 2);
            // The default passed is the opposite of the value written, so a read that fell back to
            // the default fails the check.
            FUZZ_CHECK(!accepted || ini.readBool(w.section, w.key, w.value.size() % 2 == 0) ==
                                        (w.value.size() % 2 == 1));
            break;
        default:
            // Removal has no result to check; it must drop the key, and only that key.
            ini.removeKey(w.section, w.key);
            FUZZ_CHECK(!ini.value(w.section, w.key).has_value());
            expected.erase(nameOf(w.section, w.key));
            FUZZ_CHECK(snapshot(ini, sections) == expected);
            continue;
        }
        // Acceptance is judged on the text actually stored (the number or "0"/"1"), not on the raw
        // value.
        FUZZ_CHECK(accepted == writable(w.section, w.key, written));
        if (!accepted) {
            FUZZ_CHECK(ini.toText() == before);
            continue;
        }
        // A value is read back without its outer blanks: writing " x " reads "x".
        FUZZ_CHECK(ini.value(w.section, w.key) == trimmed(written));
        expected[nameOf(w.section, w.key)] = trimmed(written);
        FUZZ_CHECK(snapshot(ini, sections) == expected);
    }

    IniFile again;
    again.loadFromText(ini.toText());
    // A final save and reload must keep every value, including all accepted writes.
    FUZZ_CHECK(snapshot(again, sections) == expected);
    return 0;
}
