#pragma once
// The identity exports every device library defines the same way: its kind,
// its description texts and the languages it answers. Include this header
// once, in the exports file of a device library, and expand there:
//
//   VARKELL_DEVICE_IDENTITY_EXPORTS("caption", "group", groupFlag, "protocol file")
//
// The texts are UTF-8 literals; the host gets them in Windows-1251.

#include <cstdint>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"

#define VARKELL_DEVICE_IDENTITY_EXPORTS(CAPTION, GROUP, GROUP_FLAG, PROTOCOL_FILE)               \
    VARKELL_EXPORT uint8_t _GetDllType() { return static_cast<uint8_t>(varkell::PluginKind::Device); } \
    VARKELL_CHECK_EXPORT(varkell::device_api::kGetDllType, _GetDllType);                         \
    VARKELL_EXPORT void _GetDllDescription(varkell::DllDescription* description) {               \
        if (description == nullptr) return;                                                      \
        description->Caption = varkell::platform::cp1251Literal(CAPTION);                        \
        description->CaptionFlag = 1;                                                            \
        description->Group = varkell::platform::cp1251Literal(GROUP);                            \
        description->GroupFlag = GROUP_FLAG;                                                     \
        description->ProtocolFile = varkell::platform::cp1251Literal(PROTOCOL_FILE);             \
    }                                                                                            \
    VARKELL_CHECK_EXPORT(varkell::device_api::kGetDllDescription, _GetDllDescription);           \
    VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) {                                      \
        return (language == 1049 || language == 2057) ? 1 : 0;                                   \
    }                                                                                            \
    VARKELL_CHECK_EXPORT(varkell::device_api::kSetLanguage, _SetLanguage)
