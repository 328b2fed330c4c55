// The channel exports: a thin layer over the one line the process shares.
// Nothing thrown inside may cross into the caller.

#include "interfaces/channel_plugin.h"
#include "outside/cablink/cablink_errors.h"
#include "outside/cablink/error_texts.h"
#include "outside/cablink/serial_line.h"
#include "platform/serial_ports.h"

namespace {

using varkell::cablink::SerialLine;

// The one line every export works on, built on first use; the resolver turns a COM number into a
// device path through platform::serialDevicePath.
SerialLine& line() {
    static SerialLine instance(
        [](int comNumber) { return varkell::platform::serialDevicePath(comNumber); });
    return instance;
}

}  // namespace

// Each export catches every exception and answers with the code closest to its job: settings not
// supported here, then open failed, write failed, or zero bytes received.
VARKELL_EXPORT int32_t _SetSetting(varkell::PortSettings settings) {
    try {
        return line().setSettings(settings);
    } catch (...) {
        return varkell::cablink::kSettingsNotSupported;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSetSetting, _SetSetting);

VARKELL_EXPORT int32_t _Activate(int32_t mode) {
    try {
        return line().activate(mode);
    } catch (...) {
        return varkell::cablink::kOpenFailed;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kActivate, _Activate);

// Always reports kOk, even when deactivate throws.
VARKELL_EXPORT int32_t _DeActivate() {
    try {
        line().deactivate();
    } catch (...) {
    }
    return varkell::cablink::kOk;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kDeActivate, _DeActivate);

// Passes the line's last port number so that a port-not-found text can name the port; an exception
// gives an empty text.
VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    try {
        return varkell::cablink::errorDescription(code, line().lastPortNumber());
    } catch (...) {
        return "";
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetErrorDescription, _GetErrorDescription);

VARKELL_EXPORT int32_t _SendString(const uint8_t* data, int32_t count) {
    try {
        return line().send(data, count);
    } catch (...) {
        return varkell::cablink::kWriteFailed;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);

VARKELL_EXPORT uint8_t _GetString(varkell::BufferRef* buffer) {
    try {
        // A null buffer reads nothing and returns 0 bytes.
        if (buffer == nullptr) return 0;
        return line().receive(*buffer);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetString, _GetString);
