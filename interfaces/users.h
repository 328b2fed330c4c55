#pragma once
// User-access library (users.so): logs a user in and manages the users. The
// host calls it at start-up, at a change of user and from "Настройки
// пользователей".

#include <cstddef>
#include <cstdint>

#include "interfaces/export.h"

namespace varkell {

// User levels.
inline constexpr uint8_t kLevelUser = 0;
inline constexpr uint8_t kLevelOperator = 1;
inline constexpr uint8_t kLevelAdministrator = 2;
inline constexpr uint8_t kLevelSupervisor = 3;

// UserAccess: passed by address to _AccessDialogBox. The host fills Level
// with the current level, both texts with empty texts and the reserved bytes
// with zeros; on acceptance the library writes the new level into Level and
// nothing else (it never writes through the text cells).
//
// 64-bit form (the two text pointers become 8-byte cells with natural
// alignment): +0 Level, +1 three reserved bytes, +8 Text1, +16 Text2,
// +24 sixteen reserved bytes; 40 bytes.
struct UserAccess {
    uint8_t Level;         // in: the current level; out: the accepted user's level
    uint8_t Reserved1[3];
    const char* Text1;     // empty text
    const char* Text2;     // empty text
    uint8_t Reserved[16];  // zero
};
static_assert(sizeof(UserAccess) == 40);
static_assert(offsetof(UserAccess, Level) == 0);
static_assert(offsetof(UserAccess, Reserved1) == 1);
static_assert(offsetof(UserAccess, Text1) == 8);
static_assert(offsetof(UserAccess, Text2) == 16);
static_assert(offsetof(UserAccess, Reserved) == 24);

// _AccessDialogBox answers this when the user was accepted.
inline constexpr int32_t kAccessAccepted = 1;

namespace users_api {

// Shows the login dialog over the main window (the host's QWidget) with the
// application title. 1: accepted, the level is in access->Level; any other
// value: refused.
using AccessDialogBox = int32_t(void* mainWindow, const char* title, UserAccess* access);
// Shows the library's own user-settings dialog; the library decides who may
// change what.
using ShowSetting = void(void* application, void* mainWindow);

inline constexpr ExportName<AccessDialogBox> kAccessDialogBox{"_AccessDialogBox"};
inline constexpr ExportName<ShowSetting> kShowSetting{"_ShowSetting"};

}  // namespace users_api
}  // namespace varkell
