// Protocol/NRp.so: the exports of the NR protocol library. One exchange per
// process, shared by every user that loads this file by the same path.

#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include <QApplication>
#include <QThread>

#include "interfaces/channel_plugin.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "platform/monotonic_clock.h"
#include "platform/volatile_store.h"
#include "protocol-nr/dialog/meter_nrp_dlg.h"
#include "protocol-nr/link_exchange.h"
#include "protocol-nr/link_settings_store.h"
#include "protocol-nr/plugin_channel.h"

namespace {

using namespace varkell;

// The longest channel path that is taken whole; a longer one would load
// whatever file its cut-off prefix names.
constexpr std::size_t kMaxChannelPathLength = 255;

class NrProtocol {
public:
    // The link settings come from the store when the library is loaded.
    NrProtocol() : exchange_(clock_, loadStoredSettings()) {}

    nr::LinkExchange& exchange() { return exchange_; }

    uint8_t bindChannel(const char* path) {
        channel_.reset();
        exchange_.bindChannel(nr::ChannelBinding::None);
        if (path == nullptr || strnlen(path, kMaxChannelPathLength + 1) > kMaxChannelPathLength)
            return 0;
        std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::open(path);
        if (!library)
            return 0;
        auto* sendString = library->resolve(channel_api::kSendString);
        auto* getString = library->resolve(channel_api::kGetString);
        // The channel keeps its port state for as long as this library lives.
        library->release();
        if (sendString == nullptr || getString == nullptr) {
            exchange_.bindChannel(nr::ChannelBinding::MissingFunction);
            return 0;
        }
        channel_.emplace(sendString, getString);
        exchange_.bindChannel(nr::ChannelBinding::Bound, &*channel_);
        return 1;
    }

    // Makes the values current and keeps them for later loads.
    void applyAndStore(nr::LinkSettings settings) {
        if (exchange_.setSettings(settings) != nr::kOk)
            return;
        platform::VolatileStore store(nr::kLinkSettingsStoreKey);
        nr::saveLinkSettings(store, settings);
    }

private:
    static nr::LinkSettings loadStoredSettings() {
        platform::VolatileStore store(nr::kLinkSettingsStoreKey);
        return nr::loadLinkSettings(store);
    }

    platform::MonotonicClock clock_;
    nr::LinkExchange exchange_;
    std::optional<nr::PluginChannel> channel_;
};

NrProtocol& protocol() {
    static NrProtocol instance;
    return instance;
}

// Reads the store as the library is loaded, so that a load takes the values
// stored at that moment (the instance is built on first use either way).
__attribute__((constructor)) void loadSettingsWithTheLibrary() {
    try {
        protocol();
    } catch (const std::exception&) {
    }
}

const char* errorText(int32_t code) {
    switch (code) {
    case 0x10: return platform::cp1251Literal("Не найдена библиотека канала связи");
    case 0x11: return platform::cp1251Literal("Не найдена функция канала связи");
    case 0x20: return platform::cp1251Literal("Ошибочные параметры");
    case 0x30: return platform::cp1251Literal("Пакет не принят");
    case 0x31: return platform::cp1251Literal("Ошибка CRC");
    default: return "Error";
    }
}

uint8_t sameAnswerForAnyLanguageOrUser() {
    return 1;
}

}  // namespace

VARKELL_EXPORT uint8_t _GetDlgType() {
    return static_cast<uint8_t>(PluginKind::Protocol);
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetDlgType, _GetDlgType);

VARKELL_EXPORT uint8_t _GetDllDescription(const char** text) {
    if (text != nullptr)
        *text = platform::cp1251Literal("Библиотека протокола MeterNR");
    return kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetDllDescription, _GetDllDescription);

VARKELL_EXPORT uint8_t _SetLanguage(int32_t) {
    return sameAnswerForAnyLanguageOrUser();
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetLanguage, _SetLanguage);

VARKELL_EXPORT uint8_t _SetUserType(int32_t) {
    return sameAnswerForAnyLanguageOrUser();
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetUserType, _SetUserType);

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
        return protocol().exchange().setSettings(nr::LinkSettings{settings.Time, settings.Request});
    } catch (const std::exception&) {
        return nr::kBadParameters;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetSetting, _SetSetting);

VARKELL_EXPORT uint8_t _GetSetting(ProtocolSettings* settings) {
    if (settings == nullptr)
        return nr::kBadParameters;
    try {
        const nr::LinkSettings current = protocol().exchange().settings();
        settings->Time = current.time;
        settings->Request = current.request;
        return kResultOk;
    } catch (const std::exception&) {
        return nr::kBadParameters;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetSetting, _GetSetting);

VARKELL_EXPORT int32_t _GetErrorDescription(int32_t code, const char** text) {
    if (text != nullptr)
        *text = errorText(code);
    return kResultOk;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetErrorDescription, _GetErrorDescription);

VARKELL_EXPORT uint8_t _ShowSetting(int32_t, int32_t) {
    // A dialog needs a running Qt application in this thread; without one
    // there is nobody to show it to.
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr || QThread::currentThread() != application->thread())
        return 1;
    try {
        NrProtocol& nrp = protocol();
        nr::CMeterNRpDlg dialog(nrp.exchange().settings(),
                                [&nrp](nr::LinkSettings settings) { nrp.applyAndStore(settings); },
                                QApplication::activeWindow());
        dialog.exec();
    } catch (const std::exception&) {
    }
    return 1;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kShowSetting, _ShowSetting);

VARKELL_EXPORT uint8_t _SendPackage(const uint8_t* packet, int32_t length) {
    try {
        if (packet == nullptr || length <= 0 || length > static_cast<int32_t>(nr::kMaxFrameSize))
            return protocol().exchange().send({});  // refused; leaves no frame to resend
        return protocol().exchange().send(
            std::span<const uint8_t>(packet, static_cast<std::size_t>(length)));
    } catch (const std::exception&) {
        return nr::kBadParameters;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSendPackage, _SendPackage);

VARKELL_EXPORT uint8_t _GetPackage(BufferRef* buffer) {
    try {
        nr::LinkExchange& exchange = protocol().exchange();
        if (buffer == nullptr || *buffer == nullptr) {
            // Report a missing channel as usual; otherwise there is nowhere to
            // put an answer, so none is awaited.
            return exchange.channelProblem();
        }
        return exchange.receive(std::span<uint8_t, nr::kAnswerCapacity>(*buffer, nr::kAnswerCapacity));
    } catch (const std::exception&) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetPackage, _GetPackage);
