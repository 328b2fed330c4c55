// Protocol/NR_P_530.so: the exports of the NR530 protocol library. One
// exchange per process, shared by every user that loads this file by the
// same path. Its settings live in memory only.

#include <cstring>
#include <exception>
#include <span>

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "interfaces/device_records.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr530/dialog/hyper_parse_form.h"
#include "protocol-nr530/link_exchange.h"
#include "protocol-nr530/module_channel.h"
#include "visual-common/controls/input_guard.h"

namespace {

using namespace varkell;
namespace api = nr530_protocol_api;

// Nr530Protocol ties the clock, the loaded channel library, the channel over that library and the
// exchange together. Members are built in declaration order, so module_ exists before channel_ is
// given it, and clock_ exists before exchange_ is given it.
class Nr530Protocol {
public:
    // The exchange is bound to channel_ once. A later _SetCommunications replaces only what
    // module_ holds, so neither channel_ nor this binding changes.
    Nr530Protocol() { exchange_.bindChannel(&channel_); }
    // The channel plug-in is never unloaded by this library.
    ~Nr530Protocol() { module_.release(); }

    nr530::LinkExchange& exchange() { return exchange_; }

    // Returns 0 for a null path, while the exchange is running, or when the library cannot be
    // opened, and api::kBound once the new library is in module_.
    uint8_t bindChannel(const char* path) {
        if (path == nullptr || exchange_.isRunning())
            return 0;
        // The earlier library is released before the open, so a failed open does not bring it
        // back.
        module_.release();
        std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::open(path);
        if (!library)
            return 0;
        module_ = std::move(*library);
        return api::kBound;
    }

private:
    platform::MonotonicClock clock_;
    platform::DynamicLibrary module_;
    nr530::ModuleChannel channel_{module_};
    nr530::LinkExchange exchange_{clock_};
};

// A function-local static is built on the first call from any export, and C++ makes that first
// construction happen once even across threads.
Nr530Protocol& protocol() {
    static Nr530Protocol instance;
    return instance;
}

// True only when a QApplication, not just a QCoreApplication, exists and the caller runs in its
// thread, which is where dialogs and event pumping are possible.
bool runsQtApplicationHere() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application != nullptr && QThread::currentThread() == application->thread();
}

constexpr int32_t kRussian = 1049;
constexpr int32_t kEnglishUk = 2057;

}  // namespace

VARKELL_EXPORT uint8_t _GetDllType() {
    return static_cast<uint8_t>(PluginKind::Protocol);
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kGetDllType, _GetDllType);

VARKELL_EXPORT void _GetDllDescription(DllDescription* description) {
    if (description == nullptr)
        return;
    description->Caption = "NRP530";
    description->CaptionFlag = 1;
    description->Group = platform::cp1251Literal("Преобразователь интерфейсов");
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kGetDllDescription, _GetDllDescription);

// Only these two language codes return 1, and the value is not kept anywhere.
VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) {
    return (language == kRussian || language == kEnglishUk) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetLanguage, _SetLanguage);

// Every user type is accepted and its arguments are ignored.
VARKELL_EXPORT uint8_t _SetUserType(int32_t, int32_t, int32_t) {
    return 1;
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kSetUserType, _SetUserType);

// No exception leaves the library; any failure returns 0.
VARKELL_EXPORT uint8_t _SetCommunications(const char* channelPath) {
    try {
        return protocol().bindChannel(channelPath);
    } catch (const std::exception&) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetCommunications, _SetCommunications);

VARKELL_EXPORT uint8_t _SetSetting(ProtocolSettings settings) {
    try {
        // Only Time and Request reach the exchange; other fields of ProtocolSettings are not used.
        protocol().exchange().setSettings(nr530::LinkSettings{settings.Time, settings.Request});
    } catch (const std::exception&) {
    }
    return kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetSetting, _SetSetting);

VARKELL_EXPORT uint8_t _GetSetting(ProtocolSettings* settings) {
    if (settings == nullptr)
        return 0;
    try {
        const nr530::LinkSettings current = protocol().exchange().settings();
        settings->Time = current.time;
        settings->Request = current.request;
        settings->Params = "";
        return kResultOk;
    } catch (const std::exception&) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetSetting, _GetSetting);

VARKELL_EXPORT void _SendPackage(uint8_t* packet, int32_t length) {
    try {
        nr530::LinkExchange& exchange = protocol().exchange();
        // A null packet or a length of zero or less still reaches the exchange, as an empty frame.
        if (packet == nullptr || length <= 0) {
            exchange.send({}, 0);  // refused; leaves no frame to resend
            return;
        }
        // The caller's array holds the payload and two bytes for the check.
        const auto size = static_cast<std::size_t>(length);
        // The span is two bytes longer than the payload. For example, length 5 gives a span of 7
        // bytes with a payload size of 5.
        exchange.send(std::span<uint8_t>(packet, size + 2), size);
    } catch (const std::exception&) {
    }
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kSendPackage, _SendPackage);

VARKELL_EXPORT int32_t _GetPackage(uint8_t* buffer) {
    if (buffer == nullptr)
        return api::kNoAnswer;
    try {
        // The caller's buffer must hold api::kAnswerBufferSize bytes. A null buffer or an
        // exception returns kNoAnswer.
        return protocol().exchange().receive(std::span<uint8_t>(buffer, api::kAnswerBufferSize));
    } catch (const std::exception&) {
        return api::kNoAnswer;
    }
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kGetPackage, _GetPackage);

VARKELL_EXPORT uint8_t _GetDescriptionDevice_Protocol(char* text) {
    try {
        // A null text leaves the destination an empty span.
        std::span<char> destination;
        if (text != nullptr)
            destination = std::span<char>(text, api::kDescriptionTextSize);
        // The window stays painted while the converter talks, but no click
        // or key may start another exchange meanwhile.
        const bool pumps = runsQtApplicationHere();
        // Whether to pump is decided once, in the calling thread, before listening starts. The
        // callback pumps events only when that check succeeded, and an exception returns
        // kNoReceiveFunction.
        return protocol().exchange().listenForText(destination, [pumps] {
            if (pumps)
                visual::pumpEventsRefusingInput();
        });
    } catch (const std::exception&) {
        return api::kNoReceiveFunction;
    }
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kGetDescriptionDevice_Protocol,
                     _GetDescriptionDevice_Protocol);

// Returns 1 in every case, including when no dialog can be shown. The first argument is ignored.
VARKELL_EXPORT uint8_t _ShowSetting(int32_t, void* ownerWindow) {
    // A dialog needs a running Qt application in this thread; without one
    // there is nobody to show it to.
    if (!runsQtApplicationHere())
        return 1;
    try {
        // The owner window is taken as a QWidget. The modal dialog lives on the stack and is
        // destroyed when exec() returns.
        nr530::TForm1 dialog(static_cast<QWidget*>(ownerWindow));
        dialog.exec();
    } catch (const std::exception&) {
    }
    return 1;
}
VARKELL_CHECK_EXPORT(varkell::nr530_protocol_api::kShowSetting, _ShowSetting);
