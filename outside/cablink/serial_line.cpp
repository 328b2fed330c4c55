#include "outside/cablink/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "outside/cablink/cablink_errors.h"
#include "outside/cablink/line_termios.h"

namespace varkell::cablink {

namespace {

using Clock = std::chrono::steady_clock;

// How long receive() waits when nothing is there: short enough that a caller
// polling for an answer loses no time, long enough that it burns no processor.
constexpr int kReceiveWaitMs = 1;
constexpr std::size_t kReadChunk = 4096;
// A line that takes no byte for this long (flow control held off, nobody
// draining the far end) has failed the write.
constexpr auto kWriteStall = std::chrono::milliseconds(2000);

int32_t openErrorCode(int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
        case ENOTDIR: return kPortNotFound;
        case EBUSY: return kPortBusy;
        case EACCES:
        case EPERM:
        case EROFS: return kAccessDenied;
        default: return kOpenFailed;
    }
}

void sleepBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(kReceiveWaitMs)); }

}  // namespace

SerialLine::SerialLine(DeviceResolver resolver) : resolver_(std::move(resolver)) {}

SerialLine::~SerialLine() { deactivate(); }

int32_t SerialLine::setSettings(const PortSettings& record) {
    const SettingsCheck check = checkPortSettings(record);
    std::lock_guard lock(mutex_);
    lastPortNumber_ = record.PortNumber;
    if (check.code != kOk) return check.code;
    settings_ = check.settings;
    return kOk;
}

int32_t SerialLine::activate(int32_t mode) {
    if (mode != 1) return kBadActivateMode;
    std::lock_guard lock(mutex_);
    if (!settings_) return kSettingsNotSet;
    if (lost_) return kLineLost;
    closeDevice();
    lastPortNumber_ = settings_->portNumber;

    const std::optional<std::string> path = resolver_(settings_->portNumber);
    if (!path || path->empty()) return kPortNotFound;
    // Only a character device can be a serial line; opening anything else
    // (a file, a pipe) the map may name has no business happening.
    struct stat status {};
    if (::stat(path->c_str(), &status) != 0) return openErrorCode(errno);
    if (!S_ISCHR(status.st_mode)) return kPortNotFound;
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return openErrorCode(errno);
    if (!isatty(fd)) {
        ::close(fd);
        return kPortNotFound;
    }
    // TIOCEXCL keeps other programs from opening the device; it does not stop
    // a privileged one, so the advisory lock guards against those that lock too.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int32_t code = errno == EWOULDBLOCK ? kPortBusy : kOpenFailed;
        ::close(fd);
        return code;
    }
    ioctl(fd, TIOCEXCL);
    if (!applyLineSettings(fd, *settings_)) {
        ioctl(fd, TIOCNXCL);
        ::close(fd);
        return kSettingsNotSupported;
    }
    tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    active_ = settings_;
    received_.clear();
    echo_.clear();
    driveRts(false);
    return kOk;
}

void SerialLine::deactivate() {
    std::lock_guard lock(mutex_);
    closeDevice();
    lost_ = false;
}

void SerialLine::releaseDescriptor() {
    if (fd_ < 0) return;
    // The exclusive mode belongs to the device, not to our descriptor:
    // leave it set and the next open of the same device is refused.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

void SerialLine::closeDevice() {
    releaseDescriptor();
    received_.clear();
    echo_.clear();
}

void SerialLine::markLost() {
    // Bytes that arrived before the hang-up are still handed out.
    lost_ = true;
    releaseDescriptor();
}

bool SerialLine::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

bool SerialLine::isLost() const {
    std::lock_guard lock(mutex_);
    return lost_;
}

int SerialLine::lastPortNumber() const {
    std::lock_guard lock(mutex_);
    return lastPortNumber_;
}

void SerialLine::driveRts(bool sending) {
    if (!active_ || fd_ < 0) return;
    bool raise;
    switch (active_->rts) {
        case RtsControl::Direct: raise = sending; break;
        case RtsControl::Inverse: raise = !sending; break;
        default: return;
    }
    // A pseudo-terminal has no modem lines; the failure means nothing there.
    const int rts = TIOCM_RTS;
    ioctl(fd_, raise ? TIOCMBIS : TIOCMBIC, &rts);
}

int32_t SerialLine::send(const uint8_t* data, int32_t count) {
    std::lock_guard lock(mutex_);
    if (lost_) return kLineLost;
    if (fd_ < 0) return kPortNotOpen;
    if (count <= 0 || data == nullptr) return kOk;
    driveRts(true);
    std::size_t written = 0;
    const int32_t result = writeAll(data, static_cast<std::size_t>(count), &written);
    // The echo of one send is expected as one piece, however the driver took it.
    if (active_->echo) echo_.expect({data, written});
    if (fd_ >= 0) {
        // The bytes have left once tcdrain returns; only then may RTS drop.
        tcdrain(fd_);
        driveRts(false);
    }
    return result;
}

int32_t SerialLine::writeAll(const uint8_t* data, std::size_t count, std::size_t* written) {
    auto deadline = Clock::now() + kWriteStall;
    std::size_t& sent = *written;
    sent = 0;
    while (sent < count) {
        const ssize_t result = ::write(fd_, data + sent, count - sent);
        if (result > 0) {
            sent += static_cast<std::size_t>(result);
            deadline = Clock::now() + kWriteStall;
            continue;
        }
        if (result < 0 && errno == EINTR) continue;
        if (result < 0 && errno != EAGAIN) {
            markLost();
            return kLineLost;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - Clock::now()).count();
        if (left <= 0) return kWriteFailed;
        pollfd line{fd_, POLLOUT, 0};
        if (::poll(&line, 1, static_cast<int>(std::min<int64_t>(left, 100))) < 0 &&
            errno != EINTR) {
            return kWriteFailed;
        }
        if (line.revents & (POLLHUP | POLLERR | POLLNVAL)) {
            markLost();
            return kLineLost;
        }
    }
    return kOk;
}

uint8_t SerialLine::receive(uint8_t* destination) {
    std::unique_lock lock(mutex_);
    if (received_.empty()) {
        if (fd_ < 0) {
            // Not open or lost: still pace a caller that polls in a loop.
            lock.unlock();
            sleepBriefly();
            return 0;
        }
        readAvailable(kReceiveWaitMs);
    }
    const std::size_t count = std::min(received_.size(), kReceiveBufferSize);
    if (count == 0 || destination == nullptr) return 0;
    std::copy_n(received_.begin(), count, destination);
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<uint8_t>(count);
}

void SerialLine::readAvailable(int timeoutMs) {
    pollfd line{fd_, POLLIN, 0};
    const int ready = ::poll(&line, 1, timeoutMs);
    if (ready <= 0) return;
    if (line.revents & POLLIN) {
        uint8_t buffer[kReadChunk];
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count > 0) {
            if (active_->echo) {
                echo_.filter({buffer, static_cast<std::size_t>(count)}, received_);
            } else {
                received_.insert(received_.end(), buffer, buffer + count);
            }
            return;
        }
        if (count < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // 0 bytes from a line that said it was readable: it hung up.
        markLost();
        return;
    }
    if (line.revents & (POLLHUP | POLLERR | POLLNVAL)) markLost();
}

}  // namespace varkell::cablink
