#pragma once
// A pseudo-terminal pair: the program under test opens the slave side as its
// serial port (through the port map), a simulator owns the master side.

#include <optional>
#include <string>

namespace varkell::sim {

class PtyPair {
public:
    // openpty() with both sides in raw mode; nullopt with `error` on failure.
    static std::optional<PtyPair> open(std::string* error = nullptr);
    ~PtyPair();
    PtyPair(PtyPair&& other) noexcept;
    PtyPair& operator=(PtyPair&& other) noexcept;
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int masterFd() const { return master_; }
    // The device path of the slave side, e.g. /dev/pts/7.
    const std::string& slavePath() const { return slavePath_; }

private:
    PtyPair() = default;
    int master_ = -1;
    int slave_ = -1;  // kept open so the master never sees a hang-up between opens
    std::string slavePath_;
};

}  // namespace varkell::sim
