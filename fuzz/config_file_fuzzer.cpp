// config.ini: any file loads into settings that survive being saved and
// loaded again; settings the program can hold are saved and read back as
// they were; a device-library check mark never disturbs the other settings.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/config_file.h"
#include "platform/ini_file.h"

namespace {

using namespace varkell;
using fuzz::ByteReader;
using host::ConnectionSettings;
using host::ProgramSettings;

// Compares every setting that `settingsFrom` fills, field by field; the port's `AddParameters`
// pointer is left out and the `addParameters` text is compared instead, because `load` checks that
// this pointer aims into the object's own string, so two separate objects never share it.
bool same(const ConnectionSettings& a, const ConnectionSettings& b) {
    return a.port.PortNumber == b.port.PortNumber && a.port.BaudRate == b.port.BaudRate &&
           a.port.ByteSize == b.port.ByteSize && a.port.StopBits == b.port.StopBits &&
           a.port.Parity == b.port.Parity && a.port.FlowControl == b.port.FlowControl &&
           a.addParameters == b.addParameters && a.modem.numbers == b.modem.numbers &&
           a.modem.numberIndex == b.modem.numberIndex && a.modem.tipNabora == b.modem.tipNabora &&
           a.modem.numPovtor == b.modem.numPovtor &&
           a.modem.waitTimeNextCall == b.modem.waitTimeNextCall &&
           a.modem.waitTimeNoCall == b.modem.waitTimeNoCall && a.modem.lineFree == b.modem.lineFree &&
           a.exchange.connectTip == b.exchange.connectTip && a.exchange.waitTime == b.exchange.waitTime &&
           a.exchange.numPovtor == b.exchange.numPovtor && a.exchange.echo == b.exchange.echo;
}

// Compares the six program fields that `settingsFrom` draws; no other `ProgramSettings` field
// takes part in the round-trip checks.
bool same(const ProgramSettings& a, const ProgramSettings& b) {
    return a.splashOff == b.splashOff && a.mainWidth == b.mainWidth && a.mainHeight == b.mainHeight &&
           a.mainStyle == b.mainStyle && a.bar1 == b.bar1 && a.bar2 == b.bar2;
}

// Holds both setting groups together, so that `load` and `settingsFrom` each return one value the
// checks can compare.
struct Loaded {
    ConnectionSettings connection;
    ProgramSettings program;
};

// Reads both groups from an already parsed file: connection settings are filled in place, while
// program settings come back as a value.
Loaded load(const platform::IniFile& ini) {
    Loaded loaded;
    host::loadConnectionSettings(ini, loaded.connection);
    loaded.program = host::loadProgramSettings(ini);
    // The port head points at the loaded text.
    FUZZ_CHECK(loaded.connection.port.AddParameters == loaded.connection.addParameters.c_str());
    return loaded;
}

// Sends a file through its own text and parses it again, so the checks see what a saved and
// reopened file would give rather than the in-memory state.
platform::IniFile reparsed(const platform::IniFile& ini) {
    platform::IniFile again;
    again.loadFromText(ini.toText());
    return again;
}

// A text as the program may hold it: one line, no blanks around it (a
// profile file keeps neither), at most `limit` characters.
std::string settingText(ByteReader& in, std::size_t limit) {
    // A counted run of at most 255 bytes; line breaks and NULs are dropped first, because a
    // profile value cannot hold them.
    std::vector<uint8_t> bytes = in.counted();
    std::string text;
    for (uint8_t b : bytes)
        if (b != '\r' && b != '\n' && b != 0) text.push_back(static_cast<char>(b));
    // The cut comes before the trim, so a long text can end up shorter than `limit`: for example,
    // 3 leading blanks and 260 letters keep 252 letters.
    if (text.size() > limit) text.resize(limit);
    const auto first = text.find_first_not_of(" \t");
    // An empty or all-blank text becomes empty.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int32_t ranged(ByteReader& in, int32_t low, int32_t high) {
    // Maps a dword onto [low, high] by remainder: with -1..4 the divisor is 6, so a dword of 13
    // gives 13 % 6 = 1, and 1 - 1 = 0.
    return low + static_cast<int32_t>(in.dword() % static_cast<uint32_t>(high - low + 1));
}

// Draws only values inside the ranges the program can hold, in a fixed order that sets the layout
// of this part of the input; a save and reload must return each one exactly.
Loaded settingsFrom(ByteReader& in) {
    Loaded s;
    auto& c = s.connection;
    c.exchange.connectTip = static_cast<uint8_t>(ranged(in, 0, 7));
    c.exchange.waitTime = ranged(in, 0, 65535);
    c.exchange.numPovtor = static_cast<uint8_t>(ranged(in, 0, 9));
    c.exchange.echo = static_cast<uint8_t>(ranged(in, 0, 1));
    c.port.PortNumber = static_cast<uint8_t>(ranged(in, 1, 255));
    c.port.BaudRate = static_cast<uint32_t>(ranged(in, 1, 4000000));
    c.port.ByteSize = static_cast<uint8_t>(ranged(in, 0, 4));
    c.port.StopBits = static_cast<uint8_t>(ranged(in, 0, 2));
    c.port.Parity = static_cast<uint8_t>(ranged(in, 0, 2));
    c.port.FlowControl = static_cast<uint8_t>(ranged(in, 0, 3));
    c.setAddParameters(settingText(in, 255));
    for (auto& number : c.modem.numbers) number = settingText(in, host::kModemNumberMaxLength);
    // The range includes -1 as well as every slot index.
    c.modem.numberIndex = ranged(in, -1, host::kModemNumberSlots - 1);
    c.modem.tipNabora = ranged(in, 0, 1);
    c.modem.numPovtor = ranged(in, 0, 10);
    c.modem.waitTimeNextCall = ranged(in, 0, 3600);
    c.modem.waitTimeNoCall = ranged(in, 0, 3600);
    // Each flag uses the low bit of one input byte.
    c.modem.lineFree = in.flag();
    s.program.splashOff = in.flag();
    s.program.mainWidth = ranged(in, 1, 32767);
    s.program.mainHeight = ranged(in, 1, 32767);
    s.program.mainStyle = ranged(in, 1, 3);
    s.program.bar1 = in.flag();
    s.program.bar2 = in.flag();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    // Chooses between saving the drawn settings and saving whatever the fuzzed file loaded as.
    const bool fromSettings = in.flag();
    const Loaded chosen = settingsFrom(in);
    const std::vector<uint8_t> nameBytes = in.counted();
    const std::string deviceFile(nameBytes.begin(), nameBytes.end());
    const bool checked = in.flag();
    const std::vector<uint8_t> rest = in.rest();
    platform::IniFile ini;
    // Everything after the leading fields is taken as the profile text, so any bytes at all reach
    // the loader.
    ini.loadFromText(std::string(rest.begin(), rest.end()));

    // Whatever the file holds: read, write, read again gives the same.
    const Loaded first = load(ini);
    // Either choice holds only values the program can hold: the loaded set came through `load`,
    // and the drawn set through the ranges above.
    const Loaded& saving = fromSettings ? chosen : first;
    host::saveSettings(ini, saving.connection, saving.program);
    FUZZ_CHECK(host::dllCheckApplies(ini));
    const std::string savedText = ini.toText();
    // Reads the saved file back through its text; every setting must equal what was saved.
    const Loaded second = load(reparsed(ini));
    FUZZ_CHECK(same(second.connection, saving.connection));
    FUZZ_CHECK(same(second.program, saving.program));

    // Saving the same settings again changes nothing.
    platform::IniFile again = reparsed(ini);
    // Saving the read-back settings over the reparsed file must give the same text, so repeated
    // saves neither add nor reorder lines.
    host::saveSettings(again, second.connection, second.program);
    FUZZ_CHECK(again.toText() == savedText);

    // A check mark reads back when its name can be a key, and never changes
    // the other settings.
    host::writeDllCheck(again, deviceFile, checked);
    const platform::IniFile marked = reparsed(again);
    const int mark = host::dllCheckValue(marked, deviceFile);
    // The same rules the profile writer applies to keys: the name is not empty, has no line break,
    // NUL or '=', does not start with '[' or ';', and has no blank at either end.
    const bool keyable = !deviceFile.empty() &&
                         deviceFile.find_first_of(std::string("\r\n\0=", 4)) == std::string::npos &&
                         deviceFile.front() != '[' && deviceFile.front() != ';' &&
                         deviceFile.front() != ' ' && deviceFile.front() != '\t' &&
                         deviceFile.back() != ' ' && deviceFile.back() != '\t';
    // Names that fail these rules are not checked for a mark, but they must still leave the other
    // settings as they were.
    if (keyable) FUZZ_CHECK(mark == (checked ? 1 : 0));
    const Loaded third = load(marked);
    // Read after the mark is written, the connection and program settings must still equal what
    // was saved.
    FUZZ_CHECK(same(third.connection, saving.connection));
    FUZZ_CHECK(same(third.program, saving.program));
    return 0;
}
