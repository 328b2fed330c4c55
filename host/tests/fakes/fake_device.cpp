// A device library for the host's tests, shaped by compile definitions.

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <string>

#include "host/tests/fakes/fake_log.h"
#include "interfaces/device_library.h"

#ifndef FAKE_DLL_TYPE
// When the build does not define FAKE_DLL_TYPE, _GetDllType reports 2.
#define FAKE_DLL_TYPE 2
#endif
#ifndef FAKE_CONNECT_RESULT
// When the build does not define FAKE_CONNECT_RESULT, _ConnectToDevice returns 255.
#define FAKE_CONNECT_RESULT 255
#endif

namespace {
// Prefixes each log entry with FAKE_NAME, so several fakes built from this source can share one
// log and stay apart: with FAKE_NAME "X", name("GetDllType") gives "X:GetDllType".
std::string name(const char* call) { return std::string(FAKE_NAME) + ":" + call; }
}  // namespace

VARKELL_EXPORT uint8_t _GetDllType() {
    fakeLog(name("GetDllType"));
    return FAKE_DLL_TYPE;
}

#ifdef FAKE_CAPTION
// Exported only when FAKE_CAPTION is defined, and then FAKE_PROTOCOL_FILE must be defined too; a
// build without FAKE_CAPTION has no description entry point at all.
VARKELL_EXPORT void _GetDllDescription(varkell::DllDescription* description) {
    fakeLog(name("GetDllDescription"));
    description->Caption = FAKE_CAPTION;
    description->CaptionFlag = 1;
    description->Group = "Group";
    description->ProtocolFile = FAKE_PROTOCOL_FILE;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetDllDescription, _GetDllDescription);
#endif

#ifdef FAKE_WINDOW_CONNECT
// Exported only when FAKE_WINDOW_CONNECT is defined; it returns that value and, unlike the other
// calls, logs nothing.
VARKELL_EXPORT uint8_t _WindowConnectOnOff() { return FAKE_WINDOW_CONNECT; }
#endif

VARKELL_EXPORT uint8_t _SetProtocol(const char* path) {
    fakeLog(name("SetProtocol ") + fakeText(path));
    return 1;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kSetProtocol, _SetProtocol);

VARKELL_EXPORT uint8_t _SetCommunications(const char* path) {
    fakeLog(name("SetCommunications ") + fakeText(path));
    return 1;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kSetCommunications, _SetCommunications);

VARKELL_EXPORT int32_t _ConnectToDevice(intptr_t c0, intptr_t c1, intptr_t c2, intptr_t c3,
                                        intptr_t c4, intptr_t c5, intptr_t c6, intptr_t c7,
                                        intptr_t c8, varkell::ConnectCheck* check) {
    // The arguments c0 to c5 and c8 are logged as numbers; c6 is logged only as "text" or "0", by
    // whether it is nonzero; c7 is logged as text through cellText; " nocheck" is added when no
    // check is passed.
    fakeLog(name("ConnectToDevice ") + std::to_string(c0) + "," + std::to_string(c1) + "," +
            std::to_string(c2) + "," + std::to_string(c3) + "," + std::to_string(c4) + "," +
            std::to_string(c5) + "," + (c6 ? "text" : "0") + "," +
            fakeText(varkell::cellText(c7)) + "," + std::to_string(c8) +
            (check ? "" : " nocheck"));
    return FAKE_CONNECT_RESULT;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kConnectToDevice, _ConnectToDevice);

#ifdef FAKE_ERROR_TEXT
// Exported only when FAKE_ERROR_TEXT is defined; every code gets the same text, and only the log
// shows which code was asked.
VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    fakeLog(name("GetErrorDescription ") + std::to_string(code));
    return FAKE_ERROR_TEXT;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetErrorDescription, _GetErrorDescription);
#endif

VARKELL_EXPORT int32_t _GetVisualDllName(char* buffer) {
    fakeLog(name("GetVisualDllName"));
#ifdef FAKE_VISUAL_UNTERMINATED
    // Fills the whole buffer without a terminating NUL.
    std::memset(buffer, 'a', varkell::kLibraryNameSize);
#else
    // strcpy copies FAKE_VISUAL_NAME with its terminating NUL, so the name plus one byte must fit
    // in the caller's buffer.
    std::strcpy(buffer, FAKE_VISUAL_NAME);
#endif
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kGetVisualDllName, _GetVisualDllName);

VARKELL_EXPORT int32_t _DisconnectFromDevice() {
    fakeLog(name("DisconnectFromDevice"));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kDisconnectFromDevice, _DisconnectFromDevice);

#ifndef FAKE_NO_BCTIMESYNC
// Left out when FAKE_NO_BCTIMESYNC is defined, so a test can load a device library that lacks this
// entry point.
VARKELL_EXPORT uint8_t _BCTimeSync() {
    fakeLog(name("BCTimeSync"));
#ifdef FAKE_BC_WAITS_FOR_RELEASE
    // Blocks as a broadcast on a real line does, until the test creates the
    // file named by $VARKELL_FAKE_RELEASE (at most five seconds).
    const char* release = std::getenv("VARKELL_FAKE_RELEASE");
    bool released = false;
    // Checks for the file at most 500 times, with 10 ms between checks, so it gives up after about
    // 500 × 10 ms = 5 s; with no $VARKELL_FAKE_RELEASE the loop does not run at all and the call
    // returns at once.
    for (int i = 0; release != nullptr && i < 500 && !released; ++i) {
        released = std::filesystem::exists(release);
        if (!released) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The log entry tells whether the file appeared, so a test can tell a released broadcast from
    // one that gave up.
    fakeLog(name(released ? "BCTimeSync released" : "BCTimeSync never released"));
#endif
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::device_api::kBCTimeSync, _BCTimeSync);
#endif
