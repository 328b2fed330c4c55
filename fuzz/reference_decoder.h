#pragma once
// A second, deliberately plain reading of the link's receive rules, written
// straight from the protocol description: the fuzzers hold the real decoder
// and the real attempt loop against it byte for byte.

#include <cstdint>
#include <vector>

#include "protocol-nr/link/crc8.h"

namespace varkell::fuzz {

class ReferenceDecoder {
public:
    enum class Result { NeedMore, Frame, BadCheck, Overflow };

    Result feed(uint8_t byte) {
        if (!inFrame_) {
            if (byte == 0xC0) {
                inFrame_ = true;
                escape_ = false;
                decoded_.clear();
            }
            return Result::NeedMore;
        }
        if (escape_) {
            escape_ = false;
            if (byte == 0xDC) return add(0xC0);
            if (byte == 0xDD) return add(0xDB);
            return Result::NeedMore;
        }
        if (byte == 0xC0) {
            if (decoded_.empty()) return Result::NeedMore;
            inFrame_ = false;
            uint8_t crc = 0;
            for (uint8_t b : decoded_) crc = nr::crc8Update(crc, b);
            if (crc != 0) return Result::BadCheck;
            payload_.assign(decoded_.begin(), decoded_.end() - 1);
            return Result::Frame;
        }
        if (byte == 0xDB) {
            escape_ = true;
            return Result::NeedMore;
        }
        return add(byte);
    }

    void reset() {
        inFrame_ = false;
        escape_ = false;
        decoded_.clear();
    }

    const std::vector<uint8_t>& payload() const { return payload_; }

private:
    // 255 payload bytes and the check byte fit; one more ends the frame.
    Result add(uint8_t byte) {
        if (decoded_.size() == 256) {
            inFrame_ = false;
            escape_ = false;
            return Result::Overflow;
        }
        decoded_.push_back(byte);
        return Result::NeedMore;
    }

    bool inFrame_ = false;
    bool escape_ = false;
    std::vector<uint8_t> decoded_;
    std::vector<uint8_t> payload_;
};

}  // namespace varkell::fuzz
