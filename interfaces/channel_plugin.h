#pragma once
// Channel plug-in (COMM/Cablink.so, COMM/Dialmod.so): owns the serial line.
// The host opens and closes the port through it; the protocol libraries load
// the same file and so send and receive through the port the host opened.

#include <cstddef>
#include <cstdint>

#include "interfaces/export.h"
#include "interfaces/records.h"

namespace varkell {

// Passed by value to _SetSetting. The head of the host's ConnectionSettings.
struct PortSettings {
    uint8_t PortNumber;       // n of the serial port COMn
    uint8_t Reserved[3];
    uint32_t BaudRate;        // line speed in baud
    uint8_t ByteSize;         // index 0..4 = 4..8 data bits
    uint8_t StopBits;         // 0 = 1, 1 = 1.5, 2 = 2 stop bits
    uint8_t Parity;           // 0 none, 1 odd, 2 even
    uint8_t FlowControl;      // 0 none, 1 hardware, 2 RTS by program, 3 RTS inverse
    const char* AddParameters;  // NUL-terminated Windows-1251 text, see below
};
static_assert(sizeof(PortSettings) == 24);
static_assert(offsetof(PortSettings, PortNumber) == 0);
static_assert(offsetof(PortSettings, BaudRate) == 4);
static_assert(offsetof(PortSettings, ByteSize) == 8);
static_assert(offsetof(PortSettings, StopBits) == 9);
static_assert(offsetof(PortSettings, Parity) == 10);
static_assert(offsetof(PortSettings, FlowControl) == 11);
static_assert(offsetof(PortSettings, AddParameters) == 16);

// AddParameters: for the direct kinds the echo flag followed by "|" ("0|" or
// "1|"); for the modem kinds "0|" + phone + "|" + dialling type + "|" +
// redials + "|" + seconds before the next call + "|" + seconds to wait for an
// answer + "|".

namespace channel_api {

// 255 when the settings are taken; any other value is an error code.
using SetSetting = int32_t(PortSettings settings);
// The caller passes 1; 255 when the port is open, else an error code.
using Activate = int32_t(int32_t mode);
// Releases the port; the result is ignored.
using DeActivate = int32_t();
// The address of the code's text, valid at least until the next call.
using GetErrorDescription = const char*(int32_t code);
// Every byte goes out on the line, in order; the result is ignored.
using SendString = int32_t(const uint8_t* data, int32_t count);
// The bytes received since the previous call (at most 255), placed at the
// buffer the cell points to; returns their count, 0 when none.
using GetString = uint8_t(BufferRef* buffer);

inline constexpr ExportName<SetSetting> kSetSetting{"_SetSetting"};
inline constexpr ExportName<Activate> kActivate{"_Activate"};
inline constexpr ExportName<DeActivate> kDeActivate{"_DeActivate"};
inline constexpr ExportName<GetErrorDescription> kGetErrorDescription{"_GetErrorDescription"};
inline constexpr ExportName<SendString> kSendString{"_SendString"};
inline constexpr ExportName<GetString> kGetString{"_GetString"};

}  // namespace channel_api
}  // namespace varkell
