/*
 * Adapts two plug-in function pointers to Channel: send passes the bytes with their count, and
 * receive gives the plug-in the caller's chunk buffer and returns the count it reports.
 */
#pragma once
// A channel plug-in's _SendString and _GetString seen as a Channel.

#include "interfaces/channel_plugin.h"
#include "protocol-nr/channel.h"

namespace varkell::nr {

class PluginChannel final : public Channel {
public:
    PluginChannel(channel_api::SendString* sendString, channel_api::GetString* getString)
        : sendString_(sendString), getString_(getString) {}

    void send(std::span<const uint8_t> bytes) override {
        sendString_(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    std::size_t receive(std::span<uint8_t, kChannelChunkSize> buffer) override {
        // The plug-in takes the address of a buffer pointer, hence the local.
        BufferRef cell = buffer.data();
        return getString_(&cell);
    }

private:
    channel_api::SendString* sendString_;
    channel_api::GetString* getString_;
};

}  // namespace varkell::nr
