#pragma once
// A Hayes modem on the far end of a line: answers AT commands (OK, CONNECT,
// BUSY, NO CARRIER), and once connected passes every byte to an inner peer
// (a meter simulator) until "+++" brings it back to command mode.

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "sim/peer.h"

namespace varkell::sim {

class ModemPeer final : public Peer {
public:
    // What the modem answers a dial command with.
    enum class DialAnswer { Connect, Busy, NoCarrier, NoDialTone, Silence };

    explicit ModemPeer(Peer& inner) : inner_(inner) {}

    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override;

    // Answers for the next dial commands, one each; afterwards Connect.
    void queueDialAnswers(std::initializer_list<DialAnswer> answers);
    // Every command line received in command mode, in order ("ATZ", "ATDT555").
    std::vector<std::string> commands() const;
    bool inDataMode() const;
    bool hungUp() const;

private:
    std::vector<uint8_t> onCommand(const std::string& command);

    Peer& inner_;
    mutable std::mutex mutex_;
    std::deque<DialAnswer> dialAnswers_;
    std::vector<std::string> commands_;
    std::string line_;
    bool dataMode_ = false;
    bool hungUp_ = false;
};

}  // namespace varkell::sim
