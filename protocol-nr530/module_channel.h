#pragma once
// The channel plug-in bound by _SetCommunications, seen as a Channel: its
// _SendString and _GetString are looked up at every use, as the converter's
// device library may bind a different plug-in at any time.

#include "interfaces/channel_plugin.h"
#include "platform/dynamic_library.h"
#include "protocol-nr530/channel.h"

namespace varkell::nr530 {

class ModuleChannel final : public Channel {
public:
    // `module` must outlive this object; an empty one offers no function.
    explicit ModuleChannel(const platform::DynamicLibrary& module) : module_(module) {}

    bool send(std::span<const uint8_t> bytes) override {
        auto* sendString = module_.resolve(channel_api::kSendString);
        if (sendString == nullptr)
            return false;
        sendString(bytes.data(), static_cast<int32_t>(bytes.size()));
        return true;
    }

    std::optional<std::size_t> receive(std::span<uint8_t, kChannelChunkSize> buffer) override {
        auto* getString = module_.resolve(channel_api::kGetString);
        if (getString == nullptr)
            return std::nullopt;
        BufferRef cell = buffer.data();
        return getString(&cell);
    }

private:
    const platform::DynamicLibrary& module_;
};

}  // namespace varkell::nr530
