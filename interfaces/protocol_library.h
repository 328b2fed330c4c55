#pragma once
// Protocol library (Protocol/NRp.so): frames the device libraries' requests,
// sends them through the bound channel plug-in and receives checked answers
// with a time-out per attempt and a number of attempts.

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"
#include "interfaces/records.h"

namespace varkell {

// Passed by value to _SetSetting and filled by _GetSetting.
struct ProtocolSettings {
    uint16_t Time;        // answer time-out per attempt, ms
    uint16_t Request;     // number of attempts; the first sending counts as one
    const char* Params;   // read by no protocol library; callers pass null
};
static_assert(sizeof(ProtocolSettings) == 16);
static_assert(offsetof(ProtocolSettings, Time) == 0);
static_assert(offsetof(ProtocolSettings, Request) == 2);
static_assert(offsetof(ProtocolSettings, Params) == 8);

namespace protocol_api {

// Result codes of the NR protocol library.
inline constexpr uint8_t kNoChannel = 0x10;          // no channel plug-in bound
inline constexpr uint8_t kNoChannelFunction = 0x11;  // the plug-in lacks a function
inline constexpr uint8_t kBadParameters = 0x20;

// 3: PluginKind::Protocol. Spelled with Dlg.
using GetDlgType = uint8_t();
// Stores the address of the library's description text in the cell; 255.
using GetDllDescription = uint8_t(const char** text);
// _SetLanguage and _SetUserType: 1, nothing changes.
using SetLanguage = uint8_t(int32_t language);
using SetUserType = uint8_t(int32_t userType);
// Loads the channel plug-in at the full path and binds its _SendString and
// _GetString; 1 when both were found, else 0.
using SetCommunications = uint8_t(const char* channelPath);
// 255: stored; 0x20: Time or Request is 0, nothing stored.
using SetSetting = uint8_t(ProtocolSettings settings);
// Writes Time and Request; 255.
using GetSetting = uint8_t(ProtocolSettings* settings);
// Stores the address of the code's text in the cell; the 32-bit value 255.
using GetErrorDescription = int32_t(int32_t code, const char** text);
// Shows the settings dialog modally; 1.
using ShowSetting = uint8_t(int32_t, int32_t);
// 255 when the frame was handed to the channel; 0x10, 0x11, 0x20 otherwise.
using SendPackage = uint8_t(const uint8_t* packet, int32_t length);
// The payload length of a valid answer (1..255), 0 when none came;
// 0x10 or 0x11 as for _SendPackage.
using GetPackage = uint8_t(BufferRef* buffer);

inline constexpr ExportName<GetDlgType> kGetDlgType{"_GetDlgType"};
inline constexpr ExportName<GetDllDescription> kGetDllDescription{"_GetDllDescription"};
inline constexpr ExportName<SetLanguage> kSetLanguage{"_SetLanguage"};
inline constexpr ExportName<SetUserType> kSetUserType{"_SetUserType"};
inline constexpr ExportName<SetCommunications> kSetCommunications{"_SetCommunications"};
inline constexpr ExportName<SetSetting> kSetSetting{"_SetSetting"};
inline constexpr ExportName<GetSetting> kGetSetting{"_GetSetting"};
inline constexpr ExportName<GetErrorDescription> kGetErrorDescription{"_GetErrorDescription"};
inline constexpr ExportName<ShowSetting> kShowSetting{"_ShowSetting"};
inline constexpr ExportName<SendPackage> kSendPackage{"_SendPackage"};
inline constexpr ExportName<GetPackage> kGetPackage{"_GetPackage"};

}  // namespace protocol_api

// The NR530 protocol library (Protocol/NR_P_530.so): the link of the NR530
// interface converter. It shares the forms of _SetLanguage,
// _SetCommunications and _GetSetting with protocol_api, since the host and
// the device libraries call them on any protocol library:
//   _SetLanguage        1 for 1049 and 2057, else 0; stores nothing.
//   _SetCommunications  255 when the channel plug-in loaded, 0 for a null
//                       path or a file that does not load. Its _SendString
//                       and _GetString are looked up at every use.
//   _GetSetting         writes Time, Request and the address of an empty
//                       text in Params; 255 (0 for a null record).
// Its _SetSetting takes the same record but answers a 32-bit value (below);
// a caller that reads the result as protocol_api's byte still sees 255.
// It offers no _GetErrorDescription.
namespace nr530_protocol_api {

inline constexpr uint8_t kBound = 255;
// _GetPackage: the caller's array holds this many bytes.
inline constexpr std::size_t kAnswerBufferSize = 255;
// _GetDescriptionDevice_Protocol: the caller's text buffer holds this many
// bytes (at most 254 characters and the closing NUL).
inline constexpr std::size_t kDescriptionTextSize = 255;
// _GetPackage results besides a payload length.
inline constexpr int32_t kNoAnswer = -1;        // no frame, or its second check byte is wrong
inline constexpr int32_t kBadFirstCheck = 0;    // the first check byte is wrong
// _GetDescriptionDevice_Protocol results.
inline constexpr uint8_t kTextReceived = 1;
inline constexpr uint8_t kNoReceiveFunction = 0x24;

// 3: PluginKind::Protocol.
using GetDllType = uint8_t();
// Fills Caption, CaptionFlag and Group; ProtocolFile is not written.
using GetDllDescription = void(DllDescription* description);
// Three ignored arguments; 1.
using SetUserType = uint8_t(int32_t, int32_t, int32_t);
// Stores Time and Request whatever their values, 0 included (Request 0 makes
// no attempt); the 32-bit value 255.
using SetSetting = int32_t(ProtocolSettings settings);
// Shows the HTML tokenizer dialog modally, owned by the given window (a
// QWidget*, may be null); 1.
using ShowSetting = uint8_t(int32_t, void* ownerWindow);
// `packet` holds the payload in its first `length` bytes and room for two
// more: the CRC is written there (high byte, low byte) and the frame is sent.
// A null packet, a length below 1 or a payload whose frame would exceed 255
// bytes is refused: nothing is written or sent, and no frame is kept.
using SendPackage = void(uint8_t* packet, int32_t length);
// Waits for the answer frame (time-out per attempt, the kept frame resent
// from the second attempt on) and copies its payload into `buffer`
// (kAnswerBufferSize bytes): the payload length, kBadFirstCheck or kNoAnswer.
using GetPackage = int32_t(uint8_t* buffer);
// Listens for the whole time-out, keeping the window painted but refusing
// user input, and copies the converter's text (every byte received but the
// last) NUL-terminated into `text` (kDescriptionTextSize bytes).
// kTextReceived, or kNoReceiveFunction when the channel lacks _GetString or
// another exchange of this library is running.
using GetDescriptionDevice_Protocol = uint8_t(char* text);

inline constexpr ExportName<GetDllType> kGetDllType{"_GetDllType"};
inline constexpr ExportName<GetDllDescription> kGetDllDescription{"_GetDllDescription"};
inline constexpr ExportName<SetUserType> kSetUserType{"_SetUserType"};
inline constexpr ExportName<SetSetting> kSetSetting{"_SetSetting"};
inline constexpr ExportName<ShowSetting> kShowSetting{"_ShowSetting"};
inline constexpr ExportName<SendPackage> kSendPackage{"_SendPackage"};
inline constexpr ExportName<GetPackage> kGetPackage{"_GetPackage"};
inline constexpr ExportName<GetDescriptionDevice_Protocol> kGetDescriptionDevice_Protocol{"_GetDescriptionDevice_Protocol"};

}  // namespace nr530_protocol_api
}  // namespace varkell
