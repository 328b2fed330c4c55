#include "outside/cablink/line_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "outside/cablink/cablink_errors.h"

namespace varkell::cablink {

namespace {

// The standard serial rates, and the dialog's rates that have no standard
// constant (14400, 56000, 128000, 256000), which are set as custom rates.
constexpr std::array<uint32_t, 34> kOfferedRates{
    50,      75,      110,     134,     150,     200,     300,     600,     1200,
    1800,    2400,    4800,    9600,    14400,   19200,   38400,   56000,   57600,
    115200,  128000,  230400,  256000,  460800,  500000,  576000,  921600,  1000000,
    1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000};

// The longest text worth looking at: a valid one has two characters.
constexpr std::size_t kAddParametersLimit = 256;

}  // namespace

bool isOfferedBaudRate(uint32_t baudRate) {
    return std::find(kOfferedRates.begin(), kOfferedRates.end(), baudRate) != kOfferedRates.end();
}

std::optional<bool> parseEchoFlag(const char* addParameters) {
    if (addParameters == nullptr) return false;
    const std::size_t length = strnlen(addParameters, kAddParametersLimit);
    // An empty text is the host's default before the channel dialog was ever
    // confirmed: no echo.
    if (length == 0) return false;
    if (length != 2 || addParameters[1] != '|') return std::nullopt;
    if (addParameters[0] == '0') return false;
    if (addParameters[0] == '1') return true;
    return std::nullopt;
}

SettingsCheck checkPortSettings(const PortSettings& record) {
    SettingsCheck check{kOk, {}};
    LineSettings& line = check.settings;

    if (record.PortNumber == 0) return {kPortNotFound, {}};
    line.portNumber = record.PortNumber;

    if (!isOfferedBaudRate(record.BaudRate)) return {kSettingsNotSupported, {}};
    line.baudRate = record.BaudRate;

    // Index 0 means 4 data bits, which no serial line here can carry.
    if (record.ByteSize < 1 || record.ByteSize > 4) return {kSettingsNotSupported, {}};
    line.dataBits = record.ByteSize + 4;

    // 1.5 stop bits cannot be asked of the Linux serial drivers.
    if (record.StopBits == 0) {
        line.stopBits = 1;
    } else if (record.StopBits == 2) {
        line.stopBits = 2;
    } else {
        return {kSettingsNotSupported, {}};
    }

    static constexpr std::array<Parity, 3> kParities{Parity::None, Parity::Odd, Parity::Even};
    if (record.Parity >= kParities.size()) return {kSettingsNotSupported, {}};
    line.parity = kParities[record.Parity];

    static constexpr std::array<RtsControl, 4> kRtsModes{RtsControl::None, RtsControl::Hardware,
                                                         RtsControl::Direct, RtsControl::Inverse};
    if (record.FlowControl >= kRtsModes.size()) return {kSettingsNotSupported, {}};
    line.rts = kRtsModes[record.FlowControl];

    const auto echo = parseEchoFlag(record.AddParameters);
    if (!echo) return {kBadAddParameters, {}};
    line.echo = *echo;
    return check;
}

}  // namespace varkell::cablink
