/*
 * Checks how checkPortSettings turns a host PortSettings record into LineSettings or refuses it.
 * Each table case starts from one accepted record and changes a single field, so a refusal is tied
 * to that field's rule alone. Two tests compare the whole mapped result, and one feeds an
 * over-long further-parameters text to both the checker and parseEchoFlag.
 */
#include "outside/cablink/line_settings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "outside/cablink/cablink_errors.h"

namespace varkell::cablink {
namespace {

// An accepted record. ByteSize 4 means 8 data bits and StopBits 2 means two stop bits, as the
// expected value below shows. FlowControl 1 is hardware RTS/CTS, and "0|" leaves echo removal off.
PortSettings defaults() {
    PortSettings record{};
    record.PortNumber = 1;
    record.BaudRate = 2400;
    record.ByteSize = 4;
    record.StopBits = 2;
    record.Parity = 0;
    record.FlowControl = 1;
    record.AddParameters = "0|";
    return record;
}

TEST(LineSettingsTest, TakesTheHostDefaults) {
    const SettingsCheck check = checkPortSettings(defaults());
    ASSERT_EQ(check.code, kOk);
    const LineSettings expected{.portNumber = 1, .baudRate = 2400, .dataBits = 8, .stopBits = 2,
                                .parity = Parity::None, .rts = RtsControl::Hardware,
                                .echo = false};
    EXPECT_EQ(check.settings, expected);
}

// One table row: a name that also becomes the test name, a function that alters one field of
// defaults(), and the code checkPortSettings must then return.
struct FieldCase {
    const char* name;
    void (*change)(PortSettings&);
    int32_t code;
};

// Lets googletest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.name; }

class LineSettingsFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LineSettingsFields, ChecksEachField) {
    PortSettings record = defaults();
    GetParam().change(record);
    EXPECT_EQ(checkPortSettings(record).code, GetParam().code);
}

// The rows pin the raw encodings. ByteSize 1 is taken, and 5 and 7 are refused rather than read as
// bit counts. StopBits 0 is taken, while 1 and 3 are refused. Parity 3 and FlowControl 4 are the
// first refused values. Of the texts, only "0|", "1|", null or empty pass. The last argument turns
// each name into the test name, so names must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineSettingsFields,
    ::testing::Values(
        FieldCase{"Port0", [](PortSettings& r) { r.PortNumber = 0; }, kPortNotFound},
        FieldCase{"Port255", [](PortSettings& r) { r.PortNumber = 255; }, kOk},
        FieldCase{"Baud9600", [](PortSettings& r) { r.BaudRate = 9600; }, kOk},
        FieldCase{"Baud14400", [](PortSettings& r) { r.BaudRate = 14400; }, kOk},
        FieldCase{"Baud256000", [](PortSettings& r) { r.BaudRate = 256000; }, kOk},
        FieldCase{"Baud12345", [](PortSettings& r) { r.BaudRate = 12345; }, kSettingsNotSupported},
        FieldCase{"Baud0", [](PortSettings& r) { r.BaudRate = 0; }, kSettingsNotSupported},
        FieldCase{"BaudHuge", [](PortSettings& r) { r.BaudRate = 0xFFFFFFFF; },
                  kSettingsNotSupported},
        FieldCase{"FourDataBits", [](PortSettings& r) { r.ByteSize = 0; }, kSettingsNotSupported},
        FieldCase{"FiveDataBits", [](PortSettings& r) { r.ByteSize = 1; }, kOk},
        FieldCase{"ByteSize5", [](PortSettings& r) { r.ByteSize = 5; }, kSettingsNotSupported},
        FieldCase{"ByteSize7", [](PortSettings& r) { r.ByteSize = 7; }, kSettingsNotSupported},
        FieldCase{"OneStopBit", [](PortSettings& r) { r.StopBits = 0; }, kOk},
        FieldCase{"OneAndAHalfStopBits", [](PortSettings& r) { r.StopBits = 1; },
                  kSettingsNotSupported},
        FieldCase{"StopBits3", [](PortSettings& r) { r.StopBits = 3; }, kSettingsNotSupported},
        FieldCase{"ParityEven", [](PortSettings& r) { r.Parity = 2; }, kOk},
        FieldCase{"Parity3", [](PortSettings& r) { r.Parity = 3; }, kSettingsNotSupported},
        FieldCase{"Parity5", [](PortSettings& r) { r.Parity = 5; }, kSettingsNotSupported},
        FieldCase{"FlowInverse", [](PortSettings& r) { r.FlowControl = 3; }, kOk},
        FieldCase{"Flow4", [](PortSettings& r) { r.FlowControl = 4; }, kSettingsNotSupported},
        FieldCase{"Flow9", [](PortSettings& r) { r.FlowControl = 9; }, kSettingsNotSupported},
        FieldCase{"EchoOn", [](PortSettings& r) { r.AddParameters = "1|"; }, kOk},
        FieldCase{"NullText", [](PortSettings& r) { r.AddParameters = nullptr; }, kOk},
        FieldCase{"EmptyText", [](PortSettings& r) { r.AddParameters = ""; }, kOk},
        FieldCase{"FlagWithoutBar", [](PortSettings& r) { r.AddParameters = "1"; },
                  kBadAddParameters},
        FieldCase{"FlagTwo", [](PortSettings& r) { r.AddParameters = "2|"; }, kBadAddParameters},
        FieldCase{"ModemText", [](PortSettings& r) { r.AddParameters = "0|123|1|3|10|60|"; },
                  kBadAddParameters},
        FieldCase{"Blank", [](PortSettings& r) { r.AddParameters = " "; }, kBadAddParameters}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves every field away from defaults() at once, so that no field can be mapped from another.
// ByteSize 3 gives 7 data bits, StopBits 0 one stop bit, Parity 1 odd, FlowControl 2 Direct RTS,
// and "1|" echo removal.
TEST(LineSettingsTest, MapsEveryFieldValue) {
    PortSettings record = defaults();
    record.PortNumber = 7;
    record.BaudRate = 19200;
    record.ByteSize = 3;
    record.StopBits = 0;
    record.Parity = 1;
    record.FlowControl = 2;
    record.AddParameters = "1|";
    const SettingsCheck check = checkPortSettings(record);
    ASSERT_EQ(check.code, kOk);
    const LineSettings expected{.portNumber = 7, .baudRate = 19200, .dataBits = 7, .stopBits = 1,
                                .parity = Parity::Odd, .rts = RtsControl::Direct, .echo = true};
    EXPECT_EQ(check.settings, expected);
}

// A 100000-character tail after a valid "1|" flag must be refused by the checker and give nullopt
// from the flag parser.
TEST(LineSettingsTest, RefusesAnOverLongTextWithoutReadingPastItsLimit) {
    const std::string longText = "1|" + std::string(100000, 'x');
    PortSettings record = defaults();
    record.AddParameters = longText.c_str();
    EXPECT_EQ(checkPortSettings(record).code, kBadAddParameters);
    EXPECT_FALSE(parseEchoFlag(longText.c_str()));
}

}  // namespace
}  // namespace varkell::cablink
