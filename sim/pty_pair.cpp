/*
 * Creates a pseudo-terminal pair for the simulator and owns its two descriptors. open() puts both
 * sides in raw mode, makes the master non-blocking and marks both close-on-exec. Any failing step
 * returns nullopt with the errno text in `error`. The move members hand the descriptors over and
 * leave -1 behind, so only one object ever closes them.
 */
#include "sim/pty_pair.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace varkell::sim {

namespace {

// cfmakeraw turns off echo, line editing and character translation. Returns false if either
// reading or writing the attributes fails.
bool makeRaw(int fd) {
    termios attributes{};
    if (tcgetattr(fd, &attributes) != 0) return false;
    cfmakeraw(&attributes);
    return tcsetattr(fd, TCSANOW, &attributes) == 0;
}

// Must run right after the failing call, before anything else can change errno. A null `error`
// just drops the message.
void fail(std::string* error, const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::optional<PtyPair> PtyPair::open(std::string* error) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        fail(error, "openpty");
        return std::nullopt;
    }
    // The descriptors are stored before any step that can fail, so on each later early return the
    // pair's destructor closes both.
    PtyPair pair;
    pair.master_ = master;
    pair.slave_ = slave;
    pair.slavePath_ = name;
    // Neither side may translate or echo anything: the line carries bytes.
    if (!makeRaw(master) || !makeRaw(slave)) {
        fail(error, "raw mode");
        return std::nullopt;
    }
    // Only the master is made non-blocking; the slave's file status flags are left as openpty set
    // them.
    const int flags = fcntl(master, F_GETFL);
    // F_SETFD replaces the descriptor flags with FD_CLOEXEC alone, so a child process inherits
    // neither side.
    if (flags < 0 || fcntl(master, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || fcntl(slave, F_SETFD, FD_CLOEXEC) != 0) {
        fail(error, "fcntl");
        return std::nullopt;
    }
    return pair;
}

PtyPair::~PtyPair() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
}

PtyPair::PtyPair(PtyPair&& other) noexcept
    : master_(std::exchange(other.master_, -1)),
      slave_(std::exchange(other.slave_, -1)),
      slavePath_(std::move(other.slavePath_)) {}

PtyPair& PtyPair::operator=(PtyPair&& other) noexcept {
    // Without this check, a self-move would close the very descriptors it then keeps.
    if (this != &other) {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
        master_ = std::exchange(other.master_, -1);
        slave_ = std::exchange(other.slave_, -1);
        slavePath_ = std::move(other.slavePath_);
    }
    return *this;
}

}  // namespace varkell::sim
