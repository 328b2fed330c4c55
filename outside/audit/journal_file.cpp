#include "outside/audit/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/atomic_file.h"
#include "platform/file_descriptor.h"
#include "platform/file_problem.h"

namespace varkell::audit {
namespace {

using platform::FileDescriptor;
using platform::FileUse;

// Journals are private to the user who runs the program.
constexpr mode_t kJournalMode = 0600;
// At most about 200 ms in all for the lock of one append.
constexpr int kLockAttempts = 20;
constexpr std::chrono::milliseconds kLockRetryPause{10};

bool writeAll(int fd, const uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

bool readAll(int fd, off_t offset, uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size - done, offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The open file is still the one the name names: another process may have
// renamed a compacted journal over it while this one waited for the lock.
bool stillNamedBy(int fd, int folder, const std::string& name) {
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) != 0 ||
        ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The journal opened within its folder, which is opened without following a
// link in its place: a shared program folder must not let another user point
// the journal folder (or a journal) at files of ours.
// O_NONBLOCK: a pipe planted in place of a journal must not hold the
// program until someone writes into it.
int openJournal(const FileDescriptor& folder, const std::string& name, int flags) {
    if (!folder.valid()) return -1;
    return ::openat(folder.get(), name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                    kJournalMode);
}

// Why the open file may not serve as a journal (for the user); empty when it
// may. The repair of a torn tail truncates it, so only a file of ours with no
// other name will do (platform::privateFileRefusal).
std::string refusalOf(int fd, const std::string& path, FileUse use) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return platform::fileProblemText(use, path, errno);
    if (std::string refusal = platform::privateFileRefusal(info, use, path); !refusal.empty()) {
        return refusal;
    }
    // Ours, but readable by others: a journal made before journals were
    // private, or by hand. Events are nobody else's business.
    if ((info.st_mode & 07777) != kJournalMode) ::fchmod(fd, kJournalMode);
    return {};
}

void tell(std::string* problem, std::string text) {
    if (problem) *problem = std::move(text);
}

// Whatever keeps the journal from being opened is told: a link (ELOOP),
// another user's file (EACCES), a folder (EISDIR), a socket or a device
// (ENXIO), a missing or linked journal folder. Only a journal not written
// yet is no refusal.
void tellOpenFailure(std::string* problem, const FileDescriptor& folder, const std::string& path,
                     FileUse use) {
    const int cause = errno;
    if (use == FileUse::Read && cause == ENOENT) return;
    tell(problem, platform::privateFileOpenProblem(folder.get(), platform::fileNameOf(path), use, path, cause));
}

// Rewrites the journal with its newest `keep` records and the new one.
bool compactWith(int fd, const std::string& path, std::size_t count,
                 const RecordBytes& record, const JournalLimits& limits) {
    const std::size_t kept = std::min(count, limits.keep);
    std::string content((kept + 1) * kRecordSize, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(content.data());
    if (!readAll(fd, static_cast<off_t>((count - kept) * kRecordSize), bytes,
                 kept * kRecordSize)) {
        return false;
    }
    std::copy(record.begin(), record.end(), bytes + kept * kRecordSize);
    return platform::replaceFileAtomically(path, content, kJournalMode, nullptr);
}

// Takes the lock without ever waiting for it unboundedly: anyone who can
// open the journal can hold its lock, and must not freeze the program.
bool lockBriefly(int fd) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        std::this_thread::sleep_for(kLockRetryPause);
    }
    return false;
}

}  // namespace

bool appendRecord(const std::string& path, const RecordBytes& record,
                  const JournalLimits& limits, std::string* problem) {
    const FileDescriptor folder(platform::openFolderOf(path));
    const std::string name = platform::fileNameOf(path);
    for (int attempt = 0; attempt < 5; ++attempt) {
        FileDescriptor file(openJournal(folder, name, O_RDWR | O_CREAT | O_APPEND));
        if (!file.valid()) {
            tellOpenFailure(problem, folder, path, FileUse::Write);
            return false;
        }
        // Checked before the lock: the lock of a file that is no journal of
        // ours is not ours to take.
        if (std::string refusal = refusalOf(file.get(), path, FileUse::Write); !refusal.empty()) {
            tell(problem, std::move(refusal));
            return false;
        }
        if (!lockBriefly(file.get())) return false;
        if (!stillNamedBy(file.get(), folder.get(), name)) continue;

        struct stat info {};
        if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        const auto size = static_cast<std::size_t>(info.st_size);
        // A torn append (a crash mid-write) left a short tail: cut it off so
        // that this record starts on a record boundary.
        if (size % kRecordSize != 0 &&
            ::ftruncate(file.get(), static_cast<off_t>(size - size % kRecordSize)) != 0) {
            return false;
        }
        const std::size_t count = size / kRecordSize;
        if (count + 1 > limits.compactAt) return compactWith(file.get(), path, count, record, limits);

        if (!writeAll(file.get(), record.data(), record.size()) || ::fdatasync(file.get()) != 0) {
            return false;
        }
        // A new journal's name lives in the folder: flush that too.
        if (count == 0) ::fsync(folder.get());
        return true;
    }
    return false;
}

Slot readFromNewest(const std::string& path, std::size_t index, JournalEvent& event,
                    std::string* problem) {
    event = JournalEvent{};
    const FileDescriptor folder(platform::openFolderOf(path));
    FileDescriptor file(openJournal(folder, platform::fileNameOf(path), O_RDONLY));
    if (!file.valid()) {
        if (errno == ENOENT) return Slot::PastEnd;
        tellOpenFailure(problem, folder, path, FileUse::Read);
        return Slot::Damaged;
    }
    if (std::string refusal = refusalOf(file.get(), path, FileUse::Read); !refusal.empty()) {
        tell(problem, std::move(refusal));
        return Slot::Damaged;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Slot::Damaged;

    // A short tail is an append still in progress or torn by a crash: not an event.
    const std::size_t count = static_cast<std::size_t>(info.st_size) / kRecordSize;
    if (index == 0 || index > count) return Slot::PastEnd;
    RecordBytes record{};
    if (!readAll(file.get(), static_cast<off_t>((count - index) * kRecordSize), record.data(),
                 record.size())) {
        return Slot::Damaged;
    }
    const std::optional<JournalEvent> decoded = decodeEvent(record.data());
    if (!decoded) return Slot::Damaged;
    event = *decoded;
    return Slot::Filled;
}

}  // namespace varkell::audit
