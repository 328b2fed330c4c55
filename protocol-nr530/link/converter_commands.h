#pragma once
// The command set of the NR530 interface converter, carried in NR530 link
// frames. The converter simulator and the NR530 device library both speak
// it from this one description.
//
// Request payload:  address, command, data...
// Answer payload:   address, command, status, echo, data...
//   address  the converter's network address (its NetworkAdresDevice
//            register as last applied); kAnyConverter reaches whatever
//            converter is on the line, and answers carry the real address.
//   status   a Status.
//   echo     the first echoSize(command) bytes of the request's data, whatever
//            the status: the register of ReadRegister and WriteRegister,
//            nothing for the other commands. With the address and the
//            command it tells an answer from a late answer to an earlier
//            request.
//   data     only with Status::Ok.
//
// Commands (data of the request -> data of the answer):
//   Identify       none -> Identity (kIdentitySize bytes). Needs no
//                  authorization.
//   Authorize      password (kTextSize bytes, NUL-padded) -> none. Opens the
//                  session: every other command but Identify needs one.
//   ReadRegister   register -> its value (1 byte, or kTextSize bytes for a
//                  text register, NUL-padded).
//   WriteRegister  register, value (as ReadRegister answers it) -> none. The
//                  value is kept but takes effect only with ApplyChanges.
//   WritePassword  new password (kTextSize bytes, NUL-padded) -> none. Takes
//                  effect at once for the next Authorize.
//   ApplyChanges   none -> the network address the converter answers to from
//                  now on (1 byte). The written registers take effect (the
//                  network address included); the session stays open, at
//                  that address. The answer itself still comes from the
//                  address the request was sent to.
//
// Text burst: when the converter is powered up it sends, unframed and on its
// own, its settings as text: kBurstLead, then lines of Windows-1251 text each
// ended by CR LF, then kBurstEnd; at most kBurstMaxSize bytes in all. A
// listener keeps every byte it received but the last.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace varkell::nr530::converter {

inline constexpr uint8_t kAnyConverter = 0;
inline constexpr std::size_t kTextSize = 8;

enum class Command : uint8_t {
    Identify = 0x01,
    Authorize = 0x02,
    ReadRegister = 0x03,
    WriteRegister = 0x04,
    WritePassword = 0x05,
    ApplyChanges = 0x06,
};

enum class Status : uint8_t {
    Ok = 0x00,
    UnknownCommand = 0x01,
    NotAuthorized = 0x02,   // no session: Authorize first
    WrongPassword = 0x03,
    UnknownRegister = 0x04,
    BadValue = 0x05,        // an index or number outside its register's range
    BadLength = 0x06,       // the request's data have the wrong size
    Busy = 0x07,            // the converter cannot take the request now
};

// Offsets in a request and an answer payload.
inline constexpr std::size_t kAddressOffset = 0;
inline constexpr std::size_t kCommandOffset = 1;
inline constexpr std::size_t kRequestDataOffset = 2;
inline constexpr std::size_t kStatusOffset = 2;
inline constexpr std::size_t kEchoOffset = 3;

// Bytes of the request's data an answer repeats after its status.
inline constexpr std::size_t echoSize(uint8_t command) {
    return command == static_cast<uint8_t>(Command::ReadRegister) ||
                   command == static_cast<uint8_t>(Command::WriteRegister)
               ? 1
               : 0;
}
// Where the data of an answer to `command` begin.
inline constexpr std::size_t answerDataOffset(uint8_t command) { return kEchoOffset + echoSize(command); }

// The data of the answer to ApplyChanges: the address now in use.
inline constexpr std::size_t kAppliedAddressSize = 1;

// Whether `answer` answers `request`: the same command, the echo of the
// request's data, and the address asked (any address when it asked
// kAnyConverter). Anything else is a late answer to another request.
inline bool isAnswerTo(std::span<const uint8_t> request, std::span<const uint8_t> answer) {
    if (request.size() < kRequestDataOffset) return false;
    const uint8_t command = request[kCommandOffset];
    const std::size_t echo = echoSize(command);
    if (request.size() < kRequestDataOffset + echo || answer.size() < kEchoOffset + echo) return false;
    const uint8_t address = request[kAddressOffset];
    return answer[kCommandOffset] == command &&
           (address == kAnyConverter || answer[kAddressOffset] == address) &&
           std::equal(answer.begin() + kEchoOffset, answer.begin() + kEchoOffset + echo,
                      request.begin() + kRequestDataOffset);
}

// Identity, the answer to Identify: the head of the plug-ins' converter
// description, byte for byte.
inline constexpr std::size_t kTypeOffset = 0;        // device type
inline constexpr std::size_t kVersionOffset = 1;     // firmware version, 5 characters
inline constexpr std::size_t kVersionSize = 5;
inline constexpr std::size_t kBuildOffset = 6;       // firmware build date and time, 20 characters
inline constexpr std::size_t kBuildSize = 20;
inline constexpr std::size_t kSerialOffset = 26;     // serial number, 8 characters
inline constexpr std::size_t kSerialSize = 8;
inline constexpr std::size_t kIdentitySize = 34;
inline constexpr uint8_t kNr530Type = 0x20;

inline constexpr uint8_t kBurstLead = 0xFF;
inline constexpr uint8_t kBurstEnd = 0x00;
inline constexpr std::size_t kBurstMaxSize = 255;

// The registers: the value each read and write export of the NR530 device
// library carries (its name is the export's name without _Read or _Write).
enum class Register : uint8_t {
    NetworkAdres = 0x01,        // network address of the object
    NetworkAdresDevice = 0x02,  // network address of the converter itself
    IdentificatorObject = 0x03,
    IdentificatorDevice = 0x04,
    TimeOut = 0x05,             // connection time-out
    ConnectedDevice = 0x06,     // on RS-232: 0 computer, 1 Hayes modem
    RS232Baud = 0x07,           // index of 300 ... 115200 (13 speeds)
    RS232DataBits = 0x08,       // index of 4 ... 8
    RS232Parity = 0x09,         // 0 none, 1 odd, 2 even
    RS232StopBits = 0x0A,       // index of 1, 1.5, 2
    RS232TRANSRS485 = 0x0B,     // 0 off, 1 on
    RS232TRANSCAN = 0x0C,
    RS485Baud = 0x0D,
    RS485DataBits = 0x0E,
    RS485Parity = 0x0F,
    RS485StopBits = 0x11,       // 0x10 is left out: it would double on the line
    RS485TransRS232 = 0x12,
    RS485TransCan = 0x13,
    CanBaud = 0x14,             // index of 31250, 62500, 125000
    CanTransRS232 = 0x15,
    CanTransRS485 = 0x16,
    EncDesKey = 0x17,           // DES key, text
    EncRS232 = 0x18,            // 0 plain, 1 encrypted
    EncRS485 = 0x19,
    EncCan = 0x1A,
};

enum class RegisterKind : uint8_t {
    Number,  // one byte, 0..255
    Index,   // one byte, 0..highest
    Text,    // kTextSize bytes, NUL-padded
};

struct RegisterInfo {
    Register id;
    RegisterKind kind;
    uint8_t highest;  // the highest value an Index or Number takes
};

inline constexpr std::array<RegisterInfo, 25> kRegisters{{
    {Register::NetworkAdres, RegisterKind::Number, 255},
    {Register::NetworkAdresDevice, RegisterKind::Number, 255},
    {Register::IdentificatorObject, RegisterKind::Text, 0},
    {Register::IdentificatorDevice, RegisterKind::Text, 0},
    {Register::TimeOut, RegisterKind::Number, 255},
    {Register::ConnectedDevice, RegisterKind::Index, 1},
    {Register::RS232Baud, RegisterKind::Index, 12},
    {Register::RS232DataBits, RegisterKind::Index, 4},
    {Register::RS232Parity, RegisterKind::Index, 2},
    {Register::RS232StopBits, RegisterKind::Index, 2},
    {Register::RS232TRANSRS485, RegisterKind::Index, 1},
    {Register::RS232TRANSCAN, RegisterKind::Index, 1},
    {Register::RS485Baud, RegisterKind::Index, 12},
    {Register::RS485DataBits, RegisterKind::Index, 4},
    {Register::RS485Parity, RegisterKind::Index, 2},
    {Register::RS485StopBits, RegisterKind::Index, 2},
    {Register::RS485TransRS232, RegisterKind::Index, 1},
    {Register::RS485TransCan, RegisterKind::Index, 1},
    {Register::CanBaud, RegisterKind::Index, 2},
    {Register::CanTransRS232, RegisterKind::Index, 1},
    {Register::CanTransRS485, RegisterKind::Index, 1},
    {Register::EncDesKey, RegisterKind::Text, 0},
    {Register::EncRS232, RegisterKind::Index, 1},
    {Register::EncRS485, RegisterKind::Index, 1},
    {Register::EncCan, RegisterKind::Index, 1},
}};

inline std::optional<RegisterInfo> findRegister(uint8_t id) {
    for (const RegisterInfo& info : kRegisters)
        if (static_cast<uint8_t>(info.id) == id) return info;
    return std::nullopt;
}

// Bytes a register's value takes in a request or an answer.
inline constexpr std::size_t valueSize(RegisterKind kind) {
    return kind == RegisterKind::Text ? kTextSize : 1;
}

}  // namespace varkell::nr530::converter
