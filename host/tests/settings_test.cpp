// config.ini, the channel texts, the kind presets and the menu table layout.

#include <gtest/gtest.h>

#include <cstddef>

#include "host/channel_kinds.h"
#include "host/channel_texts.h"
#include "host/config_file.h"
#include "host/device_catalog.h"
#include "host/menu_table.h"
#include "platform/cp1251.h"

namespace varkell::host {
namespace {

// Loading from an IniFile with no keys puts every field below back to its default, overwriting the
// 6 set first. The last check shows how the port defaults read as text: 2400 baud, ByteSize index
// 4 as 8 data bits, parity 0 as N and StopBits 2 as two stop bits.
TEST(ConfigFile, DefaultsWithoutAFile) {
    platform::IniFile empty;
    ConnectionSettings s;
    // A non-default value set first, so a load that left fields untouched would fail the next
    // check.
    s.exchange.connectTip = 6;  // whatever was there before
    loadConnectionSettings(empty, s);
    EXPECT_EQ(s.exchange.connectTip, 1);
    EXPECT_EQ(s.exchange.waitTime, 500);
    EXPECT_EQ(s.exchange.numPovtor, 0);
    EXPECT_EQ(s.exchange.echo, 0);
    EXPECT_EQ(s.port.PortNumber, 1);
    EXPECT_EQ(s.port.BaudRate, 2400u);
    EXPECT_EQ(s.port.ByteSize, 4);
    EXPECT_EQ(s.port.StopBits, 2);
    EXPECT_EQ(s.port.Parity, 0);
    EXPECT_EQ(s.port.FlowControl, 1);
    EXPECT_STREQ(s.port.AddParameters, "");
    EXPECT_EQ(s.modem.numberIndex, -1);
    EXPECT_EQ(s.modem.tipNabora, 0);
    EXPECT_EQ(s.modem.numPovtor, 3);
    EXPECT_EQ(s.modem.waitTimeNextCall, 10);
    EXPECT_EQ(s.modem.waitTimeNoCall, 60);
    EXPECT_FALSE(s.modem.lineFree);
    // Each modem number slot starts empty, which is why numberIndex is -1 (no number chosen).
    for (const auto& number : s.modem.numbers) EXPECT_TRUE(number.empty());
    EXPECT_EQ(portStatusText(s.port), "Порт: COM1 2400 8N2");

    const ProgramSettings p = loadProgramSettings(empty);
    EXPECT_FALSE(p.splashOff);
    EXPECT_EQ(p.mainWidth, 640);
    EXPECT_EQ(p.mainHeight, 480);
    EXPECT_EQ(p.mainStyle, 1);
    EXPECT_TRUE(p.bar1);
    EXPECT_TRUE(p.bar2);
}

// Saving writes into the same IniFile the settings were loaded from, so keys the loader does not
// know (OwnKey, all of [Other]) and the [DllCheck] marks are still there afterwards. The save also
// writes [FileIni] Version=1.
TEST(ConfigFile, RoundTripKeepsUnknownKeysAndDllCheck) {
    platform::IniFile ini;
    ini.loadFromText(
        "[Settings]\r\nConnectTip=3\r\nOwnKey=keep me\r\n"
        "[DllCheck]\r\nMeterNr.so=0\r\n"
        "[Other]\r\nA=1\r\n");
    ConnectionSettings s;
    loadConnectionSettings(ini, s);
    EXPECT_EQ(s.exchange.connectTip, 3);
    // A CP1251 number holding a comma and Cyrillic letters, to show the slot is stored and reread
    // byte for byte; utf8ToCp1251 returns an optional that is dereferenced here.
    const std::string number = *platform::utf8ToCp1251("8,495 доб.1");
    s.modem.numbers[2] = number;
    s.modem.numberIndex = 2;
    // The "|" inside the value shows that addParameters goes through the file whole and is not
    // split.
    s.setAddParameters(*platform::utf8ToCp1251("1|текст"));
    s.port.PortNumber = 12;
    ProgramSettings p;
    p.mainStyle = 3;
    p.splashOff = true;
    saveSettings(ini, s, p);

    platform::IniFile reread;
    // Reading back from the saved text, not from ini itself, proves each value survives the text
    // form of the file.
    reread.loadFromText(ini.toText());
    EXPECT_EQ(reread.readString("Settings", "OwnKey", ""), "keep me");
    EXPECT_EQ(reread.readString("Other", "A", ""), "1");
    EXPECT_EQ(reread.readInteger("DllCheck", "MeterNr.so", 2), 0);
    EXPECT_EQ(reread.readInteger("FileIni", "Version", 0), 1);
    ConnectionSettings back;
    loadConnectionSettings(reread, back);
    EXPECT_EQ(back.modem.numbers[2], number);
    EXPECT_EQ(back.modem.numberIndex, 2);
    EXPECT_EQ(back.addParameters, *platform::utf8ToCp1251("1|текст"));
    EXPECT_EQ(back.port.PortNumber, 12);
    const ProgramSettings programBack = loadProgramSettings(reread);
    EXPECT_EQ(programBack.mainStyle, 3);
    EXPECT_TRUE(programBack.splashOff);
}

// Each value outside its allowed range falls back to its default: ConnectTip 300 is above 7,
// WaitTime 70000 above 65535, Settings NumPovtor 10 above 9, PortNumber 300 above 255, Modem
// NumPovtor 11 goes back to 3, Parity "x" is not a number and MainStyle 4 goes back to 1.
TEST(ConfigFile, ValuesOutsideTheirFieldTakeTheDefault) {
    platform::IniFile ini;
    ini.loadFromText(
        "[Settings]\r\nConnectTip=300\r\nWaitTime=70000\r\nNumPovtor=10\r\n"
        "[Port]\r\nPortNumber=300\r\nByteSize=9\r\nParity=x\r\n"
        "[Modem]\r\nNumberIndex=10\r\nNumPovtor=11\r\nModemNumber0=" +
        std::string(150, '7') + "\r\n[Programm]\r\nMainStyle=4\r\n");
    ConnectionSettings s;
    loadConnectionSettings(ini, s);
    EXPECT_EQ(s.exchange.connectTip, 1);
    EXPECT_EQ(s.exchange.waitTime, 500);
    EXPECT_EQ(s.exchange.numPovtor, 0);
    EXPECT_EQ(s.port.PortNumber, 1);
    EXPECT_EQ(s.port.ByteSize, 4);
    EXPECT_EQ(s.port.Parity, 0);
    EXPECT_EQ(s.modem.numberIndex, -1);
    EXPECT_EQ(s.modem.numPovtor, 3);
    // A 150-character number is cut to its first 100 characters, not dropped.
    EXPECT_EQ(s.modem.numbers[0], std::string(100, '7'));
    EXPECT_EQ(loadProgramSettings(ini).mainStyle, 1);
}

// Every value the program cannot use is noted with what the file has, and
// the file keeps it at the next save while the setting holds its default.
TEST(ConfigFile, UnusableValuesOfEveryKindAreNotedAndKept) {
    // One row per unusable value: the text in the file, and the range and default that the loader
    // must report for it.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        int32_t low, high, defaultUsed;
    };
    // The rows cover each way a value fails: too large for 32 bits, "-2147483649" one below the
    // int32 minimum, letters, trailing letters ("2x"), a fraction, an empty value, a number out of
    // range, and words for flags.
    const Case cases[] = {
        {"Settings", "WaitTime", "99999999999", 0, 65535, 500},    // beyond 32 bits
        {"Settings", "ConnectTip", "abc", 0, 7, 1},               // not a number
        {"Settings", "NumPovtor", "10", 0, 9, 0},                 // out of range
        {"Settings", "Echo", "", 0, 1, 0},                        // empty
        {"Port", "PortNumber", "2x", 1, 255, 1},
        {"Port", "BaudRate", "abc", 1, 4000000, 2400},
        {"Port", "StopBits", "-2147483649", 0, 2, 2},
        {"Modem", "WaitTimeNoCall", "1.5", 0, 3600, 60},
        {"Modem", "LineFree", "yes", 0, 1, 0},                    // a flag that is not 0/1
        {"Programm", "Splash", "on", 0, 1, 0},
        {"View", "Bar1", "no", 0, 1, 1},
    };
    // Each case gets a fresh IniFile holding only its one key, so exactly one note is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.value);
        platform::IniFile ini;
        ini.loadFromText(std::string("[") + c.section + "]\r\n" + c.key + "=" + c.value + "\r\n");
        OutOfRangeKeys noted;
        ConnectionSettings s;
        // Both loaders append to the same list. Each key belongs to only one of them, so the list
        // ends with a single entry.
        loadConnectionSettings(ini, s, &noted);
        const ProgramSettings p = loadProgramSettings(ini, &noted);
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].section, c.section);
        EXPECT_EQ(noted[0].key, c.key);
        EXPECT_EQ(noted[0].value, c.value);
        EXPECT_EQ(noted[0].low, c.low);
        EXPECT_EQ(noted[0].high, c.high);
        EXPECT_EQ(noted[0].defaultUsed, c.defaultUsed);
        // The message holds one line per note in the form "[section] key=value (допустимо от low
        // до high) - используется default".
        const std::string told = outOfRangeText("/x/config.ini", noted);
        EXPECT_NE(told.find(std::string("[") + c.section + "] " + c.key + "=" + c.value + " (допустимо от " +
                            std::to_string(c.low) + " до " + std::to_string(c.high) +
                            ") - используется " + std::to_string(c.defaultUsed)),
                  std::string::npos)
            << told;

        // The same session is passed as both the old and the new state, so no setting counts as
        // changed.
        const SessionSettings session{s, p};
        // With no key marked as set by the user, the save leaves the unusable text in the file
        // exactly as it was read.
        saveSessionChanges(ini, session, session, {});
        EXPECT_EQ(ini.value(c.section, c.key), c.value);
        // Once the user has set it, even to the default, their choice is saved.
        saveSessionChanges(ini, session, session, {{c.section, c.key}});
        EXPECT_EQ(ini.value(c.section, c.key), std::to_string(c.defaultUsed));
    }
}

// Values the loader accepts: bare CR line ends, spaces around 65535, a leading "+", -1 for
// LineFree (read as true) and -1 for NumberIndex (no number chosen).
TEST(ConfigFile, UsableValuesAreNotNoted) {
    platform::IniFile ini;
    ini.loadFromText(
        "[Settings]\rConnectTip=7\rWaitTime= 65535 \rEcho=+1\r[Modem]\rLineFree=-1\r"
        "NumberIndex=-1\r[View]\rBar1=0\r");
    OutOfRangeKeys noted;
    ConnectionSettings s;
    loadConnectionSettings(ini, s, &noted);
    const ProgramSettings p = loadProgramSettings(ini, &noted);
    EXPECT_TRUE(noted.empty());
    EXPECT_EQ(s.exchange.connectTip, 7);  // read from a file with bare CR line ends
    EXPECT_EQ(s.exchange.waitTime, 65535);
    EXPECT_EQ(s.exchange.echo, 1);
    EXPECT_TRUE(s.modem.lineFree);
    EXPECT_FALSE(p.bar1);
    // With no notes the message text is empty, so there is nothing to show.
    EXPECT_TRUE(outOfRangeText("/x/config.ini", noted).empty());
}

// applyDllCheck uses a [DllCheck] mark only when [FileIni] Version is 1. With version 0 the row
// keeps its checked state whatever the mark says. With version 1, 0 clears the row and 1 checks
// it; a missing key or any other value, such as 5, leaves it as it was.
TEST(ConfigFile, DllCheckCountsOnlyOnceTheProgramWroteTheFile) {
    struct Case {
        const char* version;
        const char* mark;  // nullptr: no key
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"0", "0", true, true},   {"0", "1", false, false}, {"1", "0", true, false},
        {"1", "1", false, true},  {"1", nullptr, true, true}, {"1", nullptr, false, false},
        {"1", "5", true, true},
    };
    for (const Case& c : cases) {
        platform::IniFile ini;
        std::string text = std::string("[FileIni]\r\nVersion=") + c.version + "\r\n[DllCheck]\r\n";
        if (c.mark) text += std::string("Lib.so=") + c.mark + "\r\n";
        ini.loadFromText(text);
        // Rows are matched to [DllCheck] keys by their deviceFile name.
        std::vector<DeviceRow> rows(1);
        rows[0].deviceFile = "Lib.so";
        rows[0].checked = c.before;
        applyDllCheck(ini, rows);
        EXPECT_EQ(rows[0].checked, c.after) << c.version << " " << (c.mark ? c.mark : "-");
    }
}

// The status text is the data bits, then the parity code, then the stop bits. The last row shows
// "?" for each index (both set to 3) that has no text.
TEST(ChannelTexts, PortStatusText) {
    struct Case {
        PortSettings port;
        const char* text;
    };
    const Case cases[] = {
        {{1, {}, 2400, 4, 2, 0, 1, nullptr}, "Порт: COM1 2400 8N2"},
        {{12, {}, 57600, 3, 0, 1, 0, nullptr}, "Порт: COM12 57600 7PN1"},
        {{3, {}, 9600, 4, 1, 2, 0, nullptr}, "Порт: COM3 9600 8PC1.5"},
        {{255, {}, 115200, 0, 3, 3, 0, nullptr}, "Порт: COM255 115200 4??"},
    };
    for (const Case& c : cases) EXPECT_EQ(portStatusText(c.port), c.text);
}

// modemParameters refuses while no slot is chosen and fills error. storeTypedNumber puts "555"
// into slot 0 and selects it. The result joins its fields with "|" and ends with one: after the
// number come tipNabora, then 3, 10 and 60, the modem defaults from the first test.
TEST(ChannelTexts, ModemParameterText) {
    ModemSettings modem;
    std::string error;
    EXPECT_FALSE(modemParameters(modem, &error));  // no number chosen
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(storeTypedNumber(modem, "555"));
    EXPECT_EQ(modem.numberIndex, 0);
    EXPECT_EQ(modemParameters(modem, nullptr), "0|555|0|3|10|60|");
    // From here on the third field reads 1 in every expected text.
    modem.tipNabora = 1;
    // Only what the modem dials reaches it: nothing can shift the fields or
    // end the dial command.
    struct Case {
        const char* stored;
        const char* text;  // nullptr: refused, nothing to dial
    };
    // Dial characters (, W P * # + and t/T) are kept. Spaces, brackets, dashes, "|", CR, ";" and
    // other letters are dropped, as are CP1251 letters. A number left with no digit is refused, as
    // "W,P" shows.
    const Case cases[] = {
        {"8,W495*12#P3t", "0|8,W495*12#P3t|1|3|10|60|"},
        {"+7 (495) 123-45-67", "0|+74951234567|1|3|10|60|"},
        {"5|5", "0|55|1|3|10|60|"},
        {"555\r;ATH", "0|555T|1|3|10|60|"},  // T: tone, the one letter a modem takes
        {"\xE4\xEE\xE1. 12", "0|12|1|3|10|60|"},  // "доб. 12"
        {"+-()", nullptr},
        {"   ", nullptr},
        {"W,P", nullptr},
    };
    for (const Case& c : cases) {
        modem.numbers[0] = c.stored;
        error.clear();
        const auto text = modemParameters(modem, &error);
        // A refused number gives no text and the fixed kNothingToDialText message.
        if (c.text == nullptr) {
            EXPECT_FALSE(text) << c.stored;
            EXPECT_EQ(error, kNothingToDialText);
        } else {
            EXPECT_EQ(text, c.text) << c.stored;
        }
    }
}

// A new number goes to the first empty slot and that slot is selected. A number already stored
// only selects its slot. When every slot is full, or the text is empty, the call returns false.
TEST(ChannelTexts, TypedNumbersFillTheFirstEmptySlot) {
    ModemSettings modem;
    modem.numbers[0] = "111";
    modem.numbers[2] = "333";
    ASSERT_TRUE(storeTypedNumber(modem, "222"));
    EXPECT_EQ(modem.numbers[1], "222");
    EXPECT_EQ(modem.numberIndex, 1);
    ASSERT_TRUE(storeTypedNumber(modem, "333"));  // already saved: no second copy
    EXPECT_EQ(modem.numberIndex, 2);
    // Slot 3 staying empty shows the duplicate was not written to the next free slot.
    EXPECT_TRUE(modem.numbers[3].empty());
    for (auto& number : modem.numbers) number = "9";
    EXPECT_FALSE(storeTypedNumber(modem, "444"));
    EXPECT_FALSE(storeTypedNumber(modem, ""));
}

// Only "COM" and a number 1..255 is a port: a text too short to name one
// is refused, not taken as COM1.
TEST(ChannelTexts, PortNumberFromThePortBox) {
    EXPECT_EQ(parsePortNumber("COM3"), 3);
    EXPECT_EQ(parsePortNumber("COM12"), 12);
    EXPECT_EQ(parsePortNumber("COM255"), 255);
    EXPECT_FALSE(parsePortNumber("CO"));
    EXPECT_FALSE(parsePortNumber(""));
    EXPECT_FALSE(parsePortNumber("COM"));
    EXPECT_FALSE(parsePortNumber("MOC3"));
    // 300 is beyond 255, the largest port number accepted.
    EXPECT_FALSE(parsePortNumber("COM300"));  // would not fit the byte
    EXPECT_FALSE(parsePortNumber("COMx"));
    EXPECT_FALSE(parsePortNumber("COM0"));
    EXPECT_FALSE(parsePortNumber("COM-1"));
    // Even a single space between "COM" and the digits is refused.
    EXPECT_FALSE(parsePortNumber("COM 3"));
}

// A whole number as the user typed it: digits only, within the range.
TEST(ChannelTexts, ATypedWholeNumberIsDigitsOnly) {
    // parseInteger(text, low, high) accepts leading zeros ("010" is 10) and refuses anything but
    // digits, including signs and spaces. It also refuses "-0" and 11, which is above high.
    EXPECT_EQ(parseInteger("0", 0, 10), 0);
    EXPECT_EQ(parseInteger("010", 0, 10), 10);
    for (const char* text : {"", " 5", "5 ", "-0", "+5", "1,5", "1.5", "11", "5a"}) {
        EXPECT_FALSE(parseInteger(text, 0, 10)) << text;
    }
}

// Kinds 0 to 6 overwrite the controls with fixed values, and kinds 7 and 8 leave them alone. Kinds
// 0 and 1 keep the baud, byte size, stop bits and parity, and set only flow control, echo and wait
// time.
TEST(ChannelKinds, PresetsOfTheKinds) {
    // Start values that differ from every preset, so any field a preset leaves alone shows up as
    // unchanged.
    const PortControlValues start{"110", 0, 1, 2, 3, 1, "77"};
    struct Case {
        int kind;
        PortControlValues after;
    };
    const Case cases[] = {
        {0, {"110", 0, 1, 2, 1, 0, "500"}},
        {1, {"110", 0, 1, 2, 0, 0, "500"}},
        {2, {"9600", 0, 1, 2, 1, 0, "600"}},
        {3, {"57600", 4, 0, 0, 1, 0, "500"}},
        {4, {"9600", 4, 0, 0, 1, 0, "1000"}},
        {5, {"57600", 4, 0, 0, 1, 0, "1000"}},
        {6, {"2400", 4, 2, 0, 1, 0, "6000"}},
        {7, start},
        {8, start},
    };
    for (const Case& c : cases) {
        PortControlValues v = start;
        applyKindPreset(c.kind, v);
        EXPECT_EQ(v.baudText, c.after.baudText) << c.kind;
        EXPECT_EQ(v.byteSizeIndex, c.after.byteSizeIndex) << c.kind;
        EXPECT_EQ(v.stopBitsIndex, c.after.stopBitsIndex) << c.kind;
        EXPECT_EQ(v.parityIndex, c.after.parityIndex) << c.kind;
        EXPECT_EQ(v.flowControlIndex, c.after.flowControlIndex) << c.kind;
        EXPECT_EQ(v.echoIndex, c.after.echoIndex) << c.kind;
        EXPECT_EQ(v.waitTimeText, c.after.waitTimeText) << c.kind;
    }
    // Kinds 3 and 5 count as modem kinds; channelKind gives each kind its plug-in file and its
    // menu text.
    EXPECT_TRUE(isModemKind(3));
    EXPECT_TRUE(isModemKind(5));
    EXPECT_STREQ(channelKind(5)->pluginFile, "Dialmod.so");
    EXPECT_STREQ(channelKind(6)->pluginFile, "Cablink.so");
    EXPECT_STREQ(channelKind(6)->itemText, "PLC модем");
}

// These offsets pin the binary layout: group 1 starts at 9248, so Items[2].Caption sits 104 bytes
// into it, and ImageIndex comes 32 bytes after the Caption. The whole table is 256 groups of 9248
// bytes.
TEST(MenuTable, Offsets) {
    EXPECT_EQ(offsetof(VisualMenuTable, Groups[1].Items[2].Caption), 9352u);
    EXPECT_EQ(offsetof(VisualMenuTable, Groups[1].Items[2].ImageIndex), 9384u);
    EXPECT_EQ(offsetof(VisualMenuTable, Groups[255]), 255u * 9248u);
    EXPECT_EQ(sizeof(VisualMenuTable), 2'367'488u);
}

// Writes the length byte and then the text, with no terminator. The cast wraps any length over
// 255, and the caller must keep the text within Text.
void setCaption(MenuCaption& caption, const std::string& text) {
    caption.Length = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), caption.Text);
}

// readMenuTable stops reading groups at the first empty group caption, and items at the first
// empty item caption. Group 3 and item 3, which come after gaps, are never read.
TEST(MenuTable, GroupsAndItemsEndAtTheFirstEmptyCaption) {
    auto table = std::make_unique<VisualMenuTable>();
    setCaption(table->Groups[0].Caption, "G0");
    setCaption(table->Groups[0].Items[0].Caption, "I0");
    table->Groups[0].Items[0].ImageIndex = 0;
    setCaption(table->Groups[0].Items[1].Caption, "I1");
    table->Groups[0].Items[1].ImageIndex = 7;
    setCaption(table->Groups[0].Items[3].Caption, "after the gap");
    setCaption(table->Groups[1].Caption, "G1");  // a group without items
    setCaption(table->Groups[3].Caption, "after the gap");
    const auto groups = readMenuTable(*table);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].caption, "G0");
    ASSERT_EQ(groups[0].items.size(), 2u);
    EXPECT_EQ(groups[0].items[1].caption, "I1");
    EXPECT_EQ(groups[0].items[1].imageIndex, 7);
    EXPECT_TRUE(groups[1].items.empty());
}

// A Length of 200 is cut to the 31 bytes the Text slot holds.
TEST(MenuTable, ALengthByteBeyondTheSlotIsCut) {
    auto table = std::make_unique<VisualMenuTable>();
    std::fill(std::begin(table->Groups[0].Caption.Text), std::end(table->Groups[0].Caption.Text), 'x');
    table->Groups[0].Caption.Length = 200;
    const auto groups = readMenuTable(*table);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].caption, std::string(31, 'x'));
}

}  // namespace
}  // namespace varkell::host
