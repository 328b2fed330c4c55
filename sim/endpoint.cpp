/*
 * Serves one Peer on the master side of a pseudo-terminal from a private thread. run() polls three
 * descriptors: the master, a wake eventfd that stop() makes readable, and a post eventfd that
 * signals queued unsolicited bytes. Each chunk read is logged, held back for its line time when
 * paced, optionally echoed, and handed to the peer. A non-empty answer goes through writeFaulted,
 * which may take one transport fault, then writeBytes for pacing, then writeSome for blocking
 * writes. Every wait also listens on the wake eventfd, so stop() can interrupt any sleep or
 * blocked write before joining.
 */
#include "sim/endpoint.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace varkell::sim {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Bytes that open no frame of either link framing (no 0xC0, no 0x10).
constexpr std::array<uint8_t, 4> kNoise{0x55, 0xAA, 0x33, 0x0F};
// Split passes this as the minimum gap, so its bytes go out about 2 ms apart even on an unpaced
// line.
constexpr auto kSplitGap = 2ms;
// At 9600 baud, one byte takes 1e9 * 10 / 9600 ≈ 1,041,666 ns.
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

}  // namespace

Endpoint::Endpoint(Peer& peer, EndpointOptions options) : peer_(peer), options_(options) {}

// The thread is stopped first, so it no longer polls or writes the eventfds when they are closed.
Endpoint::~Endpoint() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (postFd_ >= 0) ::close(postFd_);
}

// A second start while the thread runs is refused. The eventfds are created once and kept across
// stop and start, so their numbers never change. Only the pty pair is opened anew each time.
bool Endpoint::start(std::string* error) {
    if (thread_.joinable()) {
        if (error) *error = "already started";
        return false;
    }
    pty_ = PtyPair::open(error);
    if (!pty_) return false;
    // The eventfds are non-blocking, so reading one whose counter is zero returns at once instead
    // of hanging stop() or writePosted().
    if (wakeFd_ < 0) wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (postFd_ < 0) postFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0 || postFd_ < 0) {
        if (error) *error = std::string("eventfd: ") + std::strerror(errno);
        return false;
    }
    stopping_ = false;
    {
        std::lock_guard lock(postedMutex_);
        // Bytes posted before the first start found postFd_ at -1 and sent no signal. Raising the
        // signal here makes the new thread write them first.
        if (!posted_.empty()) {
            const uint64_t one = 1;
            [[maybe_unused]] ssize_t written = ::write(postFd_, &one, sizeof one);
        }
    }
    // Both pacing clocks restart at now, so a restarted endpoint doesn't wait out times left from
    // its last run.
    txFreeAt_ = rxFreeAt_ = Clock::now();
    thread_ = std::thread([this] { run(); });
    return true;
}

void Endpoint::stop() {
    // Returns early when no thread runs, which lets stop() be called twice.
    if (!thread_.joinable()) return;
    stopping_ = true;
    const uint64_t one = 1;
    // This one increment wakes whichever wait the thread is in: the main poll, the ppoll in
    // waitUntil, or the poll in writeSome.
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
    thread_.join();
    // Let a later start() begin afresh.
    uint64_t count = 0;
    // The counter is read back to zero. Otherwise the wake eventfd would stay readable, and a
    // restarted thread would return from its first poll.
    [[maybe_unused]] ssize_t drained = ::read(wakeFd_, &count, sizeof count);
}

std::string Endpoint::slavePath() const { return pty_ ? pty_->slavePath() : std::string(); }

void Endpoint::post(std::vector<uint8_t> bytes) {
    // Empty posts are ignored, so the post signal never wakes the thread for nothing.
    if (bytes.empty()) return;
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(bytes));
    }
    if (postFd_ < 0) return;  // not started: written once the thread runs
    const uint64_t one = 1;
    // Several posts before the thread reacts add up in the eventfd counter. A single read in
    // writePosted clears them all.
    [[maybe_unused]] ssize_t written = ::write(postFd_, &one, sizeof one);
}

void Endpoint::writePosted() {
    uint64_t count = 0;
    // The signal is cleared before the queue is taken. A post that lands after the swap raises it
    // again, so its bytes wait for the next round instead of being lost.
    [[maybe_unused]] ssize_t drained = ::read(postFd_, &count, sizeof count);
    std::vector<std::vector<uint8_t>> posted;
    {
        std::lock_guard lock(postedMutex_);
        // The queue is swapped out under the lock and written after it is released. A write that
        // blocks on a full pty then never holds up post().
        posted.swap(posted_);
    }
    for (const auto& bytes : posted)
        if (!writeBytes(bytes)) return;
}

std::vector<uint8_t> Endpoint::receivedBytes() const {
    // Returns a copy taken under the lock, because the thread appends to received_ while the
    // caller reads.
    std::lock_guard lock(receivedMutex_);
    return received_;
}

void Endpoint::clearReceived() {
    std::lock_guard lock(receivedMutex_);
    received_.clear();
}

std::chrono::nanoseconds Endpoint::byteTime() const {
    // Zero means unpaced: writeBytes then writes everything at once unless a minimum gap is asked
    // for.
    if (options_.pacedBaudRate == 0) return {};
    return std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / options_.pacedBaudRate);
}

void Endpoint::run() {
    // One read takes at most 4096 bytes. A longer burst reaches the peer as several chunks.
    std::array<uint8_t, 4096> buffer{};
    while (!stopping_) {
        pollfd fds[3] = {{pty_->masterFd(), POLLIN, 0}, {wakeFd_, POLLIN, 0}, {postFd_, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The wake descriptor is checked before anything else, so a stop is honoured even while
        // bytes wait to be read.
        if (fds[1].revents != 0) return;
        // Posted bytes go out before the request read in the same round is answered.
        if (fds[2].revents & POLLIN) writePosted();
        if (fds[0].revents & POLLIN) {
            const ssize_t count = ::read(pty_->masterFd(), buffer.data(), buffer.size());
            if (count > 0) {
                handleChunk({buffer.data(), static_cast<std::size_t>(count)});
                continue;
            }
            // A read that returns 0, or fails with another error, falls through to the hangup
            // check below.
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Nobody holds the slave side: wait for the next open without spinning.
            if (!waitUntil(Clock::now() + 10ms)) return;
        }
    }
}

void Endpoint::handleChunk(std::span<const uint8_t> chunk) {
    {
        std::lock_guard lock(receivedMutex_);
        // The chunk is logged before any pacing or delay, so receivedBytes shows the request while
        // its answer is still held back.
        received_.insert(received_.end(), chunk.begin(), chunk.end());
    }
    if (options_.pacedBaudRate != 0) {
        // The bytes reach the peer no sooner than the line could carry them.
        rxFreeAt_ = std::max(rxFreeAt_, Clock::now()) + byteTime() * chunk.size();
        if (!waitUntil(rxFreeAt_)) return;
    }
    if (options_.echo && !writeBytes(chunk)) return;
    // The peer sees the chunk only after the echo, so an echoed request always precedes its answer
    // on the line.
    writeAnswer(peer_.onBytes(chunk, faults_));
}

void Endpoint::writeAnswer(std::vector<uint8_t> answer) {
    // An empty answer, such as a peer that took Silence, leaves the transport faults queued and
    // adds nothing to the count.
    if (answer.empty()) return;
    // The count rises only once every byte is written, so a delay cut short by stop() is never
    // counted.
    if (writeFaulted(answer)) ++answersWritten_;
}

bool Endpoint::writeFaulted(std::span<const uint8_t> answer) {
    // Only a transport fault at the front is taken. A peer fault in front stays queued for the
    // peer.
    const auto fault =
        faults_.takeIf([](const FaultPlan& plan) { return isTransportFault(plan.fault); });
    if (!fault) return writeBytes(answer);
    switch (fault->fault) {
        case Fault::Delay:
            if (!waitUntil(Clock::now() + std::chrono::milliseconds(fault->delayMs))) return false;
            return writeBytes(answer);
        case Fault::Noise:
            // The noise goes through writeBytes too, so on a paced line it takes line time, and
            // the answer starts after it.
            if (!writeBytes(kNoise)) return false;
            return writeBytes(answer);
        case Fault::Split:
            return writeBytes(answer, kSplitGap);
        default:
            return writeBytes(answer);
    }
}

bool Endpoint::writeBytes(std::span<const uint8_t> bytes, std::chrono::nanoseconds minimumGap) {
    // Split on an unpaced line gives gap = 2 ms. At 9600 baud without Split, the gap is about 1.04
    // ms.
    const auto gap = std::max(byteTime(), minimumGap);
    if (gap == std::chrono::nanoseconds::zero()) return writeSome(bytes);
    // Byte i is due at start + i * gap. Whatever is due is written at once, so
    // the average rate holds however late a sleep wakes up.
    const TimePoint start = std::max(Clock::now(), txFreeAt_);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto elapsed = Clock::now() - start;
        const std::size_t due = elapsed < std::chrono::nanoseconds::zero()
                                    ? 0
                                    : std::min<std::size_t>(bytes.size(), elapsed / gap + 1);
        if (due > sent) {
            // Split writes one byte per write even when several are due.
            const std::size_t count = minimumGap > byteTime() ? 1 : due - sent;
            if (!writeSome(bytes.subspan(sent, count))) return false;
            sent += count;
            continue;
        }
        // This sleeps until byte `sent` falls due.
        if (!waitUntil(start + gap * sent)) return false;
    }
    // This marks when the last byte's slot ends. For 480 bytes at 9600 baud, that is 500 ms after
    // start.
    txFreeAt_ = start + gap * bytes.size();
    return true;
}

bool Endpoint::writeSome(std::span<const uint8_t> bytes) {
    // Loops over partial writes until every byte is sent. stopping_ is checked before each
    // attempt.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (stopping_) return false;
        const ssize_t count = ::write(pty_->masterFd(), bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // EAGAIN means the master is non-blocking and the pty buffer is full. Any other error ends
        // the write.
        if (count < 0 && errno != EAGAIN) return false;
        // The program has not read yet: wait for room or for stop().
        pollfd fds[2] = {{pty_->masterFd(), POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
        // Readable wake means stop() was called, so the write is abandoned.
        if (fds[1].revents != 0) return false;
    }
    return true;
}

// Returns true at once when the deadline has already passed. It returns false as soon as stop() is
// seen, either through stopping_ or the wake descriptor.
bool Endpoint::waitUntil(TimePoint deadline) {
    while (!stopping_) {
        const auto left = deadline - Clock::now();
        if (left <= std::chrono::nanoseconds::zero()) return true;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // The remaining time is split into seconds and nanoseconds for ppoll: 1.5e9 ns becomes {1,
        // 500000000}.
        const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                               static_cast<long>(ns % 1'000'000'000)};
        pollfd wake{wakeFd_, POLLIN, 0};
        // A timeout or an interrupted ppoll goes round the loop again, which recomputes what is
        // left of the deadline.
        if (::ppoll(&wake, 1, &timeout, nullptr) > 0) return false;
    }
    return false;
}

}  // namespace varkell::sim
