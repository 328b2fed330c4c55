#pragma once
// An NR-style test channel (both functions always there) seen as an NR530
// channel, so the NR530 exchange runs against the same recording channel and
// manual clock as the NR exchange.

#include "protocol-nr/channel.h"
#include "protocol-nr530/channel.h"

namespace varkell::nr530::testing {

class FullChannel final : public Channel {
public:
    explicit FullChannel(nr::Channel& inner) : inner_(inner) {}
    bool send(std::span<const uint8_t> bytes) override {
        inner_.send(bytes);
        return true;
    }
    std::optional<std::size_t> receive(std::span<uint8_t, kChannelChunkSize> buffer) override {
        return inner_.receive(buffer);
    }

private:
    nr::Channel& inner_;
};

}  // namespace varkell::nr530::testing
