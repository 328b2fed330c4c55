#pragma once
// The link a device core talks to, answering every request with what the
// fuzzer chose. Two ways in:
//  - Payload: the answer payload as the protocol library would hand it over
//    (or no answer at all);
//  - Line: bytes on the line, through the protocol library's own attempt loop
//    and decoder, in chunks, with noise, pauses and resends; a chunk may be
//    a payload the link frames with a good check value, so that well-formed
//    answers are within the fuzzer's reach.
// Every exchange is recorded, so that a target can judge the answers an
// operation was given.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/scripted_channel.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr/client/package_link.h"
#include "protocol-nr/link/frame.h"
#include "protocol-nr/link_exchange.h"

namespace varkell::fuzz {

struct Exchange {
    std::vector<uint8_t> request;
    std::optional<std::vector<uint8_t>> answer;  // as the core received it
};

class AnswerLink final : public nr::PackageLink {
public:
    enum class Mode { Payload, Line };

    AnswerLink(ByteReader& input, Mode mode)
        : input_(input),
          mode_(mode),
          channel_(lineClock_, 50),
          exchange_(lineClock_, nr::LinkSettings{200, static_cast<uint16_t>(1 + input.byte() % 3)}) {
        exchange_.bindChannel(nr::ChannelBinding::Bound, &channel_);
    }

    bool send(std::span<const uint8_t> request) override {
        exchanges_.push_back({std::vector<uint8_t>(request.begin(), request.end()), std::nullopt});
        if (mode_ == Mode::Payload) return true;
        scriptLine();
        return exchange_.send(request) == nr::kOk;
    }

    std::optional<std::vector<uint8_t>> receive() override {
        std::optional<std::vector<uint8_t>> answer;
        if (mode_ == Mode::Payload) {
            // 0 is no answer, as the protocol library reports a silent meter.
            const uint8_t length = input_.byte();
            if (length != 0) answer = input_.bytes(length);
        } else {
            std::array<uint8_t, nr::kAnswerCapacity> buffer{};
            const uint8_t count = exchange_.receive(buffer);
            if (count != 0) answer.emplace(buffer.begin(), buffer.begin() + count);
        }
        if (!exchanges_.empty()) exchanges_.back().answer = answer;
        return answer;
    }

    // The exchanges since the last call.
    std::vector<Exchange> takeExchanges() {
        std::vector<Exchange> taken = std::move(exchanges_);
        exchanges_.clear();
        return taken;
    }

private:
    // What the line brings in answer to the request about to be sent (and
    // to its resends): a few chunks, each raw bytes or a framed payload.
    void scriptLine() {
        const std::size_t sends = channel_.sent().size();
        const unsigned chunks = 1 + input_.byte() % 4;
        for (unsigned i = 0; i < chunks && !input_.empty(); ++i) {
            const uint8_t head = input_.byte();
            Chunk chunk;
            chunk.afterSend = sends + 1 + ((head >> 6) & 1);  // this send or its first resend
            chunk.delayMs = (head & 0x20) ? input_.byte() * 2u : 0;
            std::vector<uint8_t> bytes = input_.counted();
            if (head & 0x80) {
                bytes = nr::encodeAnswerFrame(bytes);
                // A damaged copy: one byte changed on the way.
                if ((head & 0x10) && !bytes.empty()) bytes[input_.byte() % bytes.size()] ^= input_.byte();
            }
            chunk.bytes = std::move(bytes);
            channel_.add(std::move(chunk));
        }
    }

    ByteReader& input_;
    Mode mode_;
    platform::ManualClock lineClock_;
    ScriptedChannel channel_;
    nr::LinkExchange exchange_;
    std::vector<Exchange> exchanges_;
};

}  // namespace varkell::fuzz
