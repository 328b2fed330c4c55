// This file talks to the kernel's termios2 directly and therefore must not
// include <termios.h>, whose struct termios differs from the kernel's.
#include "outside/cablink/line_termios.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace varkell::cablink {

namespace {

struct StandardRate {
    uint32_t rate;
    tcflag_t constant;
};

constexpr std::array<StandardRate, 30> kStandardRates{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

// A UART reaches a custom rate through a divisor; within 2 % the far end
// still reads every byte.
constexpr uint32_t kCustomRateTolerancePercent = 2;

// UNIX98 pseudo-terminal slaves (Linux: majors 136..143).
constexpr unsigned kPtySlaveFirstMajor = 136;
constexpr unsigned kPtySlaveLastMajor = 143;

tcflag_t sizeFlag(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

const StandardRate* standardRate(uint32_t rate) {
    for (const auto& entry : kStandardRates) {
        if (entry.rate == rate) return &entry;
    }
    return nullptr;
}

termios2 wantedAttributes(termios2 attributes, const LineSettings& settings) {
    // Raw: no translation, no echo, no signals, no software flow control.
    attributes.c_iflag = 0;
    attributes.c_oflag = 0;
    attributes.c_lflag = 0;
    attributes.c_cflag &= HUPCL;
    attributes.c_cflag |= CREAD | CLOCAL | sizeFlag(settings.dataBits);
    if (settings.stopBits == 2) attributes.c_cflag |= CSTOPB;
    if (settings.parity != Parity::None) attributes.c_cflag |= PARENB;
    if (settings.parity == Parity::Odd) attributes.c_cflag |= PARODD;
    if (settings.rts == RtsControl::Hardware) attributes.c_cflag |= CRTSCTS;
    if (const StandardRate* rate = standardRate(settings.baudRate)) {
        attributes.c_cflag |= rate->constant;
    } else {
        attributes.c_cflag |= BOTHER;
    }
    attributes.c_ispeed = settings.baudRate;
    attributes.c_ospeed = settings.baudRate;
    // A read returns as soon as one byte is there; with O_NONBLOCK an empty
    // line answers EAGAIN, so a read of 0 bytes can only mean a hang-up.
    attributes.c_cc[VMIN] = 1;
    attributes.c_cc[VTIME] = 0;
    return attributes;
}

bool rateMatches(const termios2& actual, const LineSettings& settings) {
    if (const StandardRate* rate = standardRate(settings.baudRate)) {
        return (actual.c_cflag & CBAUD) == rate->constant;
    }
    if ((actual.c_cflag & CBAUD) != BOTHER) return false;
    const uint64_t difference =
        static_cast<uint64_t>(std::llabs(static_cast<long long>(actual.c_ospeed) -
                                         static_cast<long long>(settings.baudRate)));
    return difference * 100 <= static_cast<uint64_t>(settings.baudRate) * kCustomRateTolerancePercent;
}

}  // namespace

bool isPseudoTerminal(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    const unsigned deviceMajor = major(status.st_rdev);
    return deviceMajor >= kPtySlaveFirstMajor && deviceMajor <= kPtySlaveLastMajor;
}

bool applyLineSettings(int fd, const LineSettings& settings) {
    termios2 current{};
    if (ioctl(fd, TCGETS2, &current) != 0) return false;
    const termios2 wanted = wantedAttributes(current, settings);
    if (ioctl(fd, TCSETS2, &wanted) != 0) return false;

    termios2 actual{};
    if (ioctl(fd, TCGETS2, &actual) != 0) return false;
    if (!rateMatches(actual, settings)) return false;
    tcflag_t compared = CSTOPB | CRTSCTS;
    if (!isPseudoTerminal(fd)) compared |= CSIZE | PARENB | PARODD;
    return (actual.c_cflag & compared) == (wanted.c_cflag & compared);
}

}  // namespace varkell::cablink
