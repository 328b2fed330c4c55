// The channel exports of the modem plug-in: a thin layer over the one modem
// channel the process shares. Nothing thrown inside may cross into the caller.

#include "interfaces/channel_plugin.h"
#include "outside/dialmod/dialmod_errors.h"
#include "outside/dialmod/error_texts.h"
#include "outside/dialmod/modem_channel.h"
#include "platform/serial_ports.h"

namespace {

using varkell::dialmod::ModemChannel;

// One channel per process, built on first use; its resolver turns a COM number into a device path
// through the platform lookup.
ModemChannel& channel() {
    static ModemChannel instance(
        [](int comNumber) { return varkell::platform::serialDevicePath(comNumber); });
    return instance;
}

}  // namespace

VARKELL_EXPORT int32_t _SetSetting(varkell::PortSettings settings) {
    try {
        return channel().setSettings(settings);
    } catch (...) {
        // A throw while taking settings is reported as refused parameters, so the host sees a code
        // rather than an exception.
        return varkell::dialmod::kBadModemParameters;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSetSetting, _SetSetting);

VARKELL_EXPORT int32_t _Activate(int32_t mode) {
    try {
        return channel().activate(mode);
    } catch (...) {
        return varkell::cablink::kOpenFailed;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kActivate, _Activate);

VARKELL_EXPORT int32_t _DeActivate() {
    try {
        channel().deactivate();
    } catch (...) {
    }
    // Deactivation reports kOk in every case, even when hanging up threw, since the host has
    // nothing to act on.
    return varkell::dialmod::kOk;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kDeActivate, _DeActivate);

VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    try {
        // The port number lets the text name the COM port in a "port not found".
        return varkell::dialmod::errorDescription(code, channel().lastPortNumber());
    } catch (...) {
        // A string literal has static storage, so this pointer stays valid after the return.
        return "";
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetErrorDescription, _GetErrorDescription);

VARKELL_EXPORT int32_t _SendString(const uint8_t* data, int32_t count) {
    try {
        return channel().send(data, count);
    } catch (...) {
        return varkell::cablink::kWriteFailed;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);

VARKELL_EXPORT uint8_t _GetString(varkell::BufferRef* buffer) {
    try {
        // A null reference, or one holding null, yields 0 bytes rather than reaching the channel.
        if (buffer == nullptr || *buffer == nullptr) return 0;
        return channel().receive(*buffer);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetString, _GetString);
