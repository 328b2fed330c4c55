#pragma once
// Protocol library (Protocol/NRp.so): frames the device libraries' requests,
// sends them through the bound channel plug-in and receives checked answers
// with a time-out per attempt and a number of attempts.

#include <cstddef>
#include <cstdint>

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
}  // namespace varkell
