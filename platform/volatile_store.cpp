#include "platform/volatile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::platform {
namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(asciiLower(x)) < static_cast<unsigned char>(asciiLower(y));
    });
}

struct LessIgnoringCase {
    bool operator()(const std::string& a, const std::string& b) const {
        return lessIgnoringCase(a, b);
    }
};

bool isSafeByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

constexpr std::size_t kMaxFileName = 200;
// A store holds a few numbers; anything much larger is not one of ours.
constexpr std::size_t kMaxStoreFile = 1 << 20;

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The folder of the stores; empty when the stores live in memory only.
std::string storeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') return {};
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder == "/" ? "/varkell" : folder + "/varkell";
}

// A folder only this user can have put files into: ours, and closed to
// everyone else. Another user's folder of the same name (a shared
// $XDG_RUNTIME_DIR) must not set our values.
bool isPrivateFolder(const std::string& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return privateFolderRefusal(info, folder).empty() && (info.st_mode & 07777) == 0700;
}

// A file of ours that no one else may have written: one another user left in
// our folder while it was open to them is not.
bool isOurFile(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return privateFileRefusal(info, FileUse::Read, path).empty();
}

// Creates the folder for this user only, or checks that the one there is ours.
bool ensurePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    return (info.st_mode & 07777) == 0700 || ::chmod(folder.c_str(), 0700) == 0;
}

// Serialises writers of other processes: one read-change-write at a time.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

bool isValidValueName(const std::string& name) {
    return !name.empty() &&
           name.find_first_of(std::string_view("=\r\n\0", 4)) == std::string::npos;
}

// The format is one "Name=decimal" line per value. Anything else means the
// file was damaged, and then none of its values is trusted.
template <typename Values>
std::optional<Values> parseValues(std::string_view text) {
    Values values;
    if (!text.empty() && text.back() != '\n') return std::nullopt;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string name(line.substr(0, equals));
        const std::string_view digits = line.substr(equals + 1);
        if (!isValidValueName(name) || digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        uint32_t value = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
        values.insert_or_assign(name, value);
    }
    return values;
}

template <typename Values>
std::string formatValues(const Values& values) {
    std::string text;
    for (const auto& [name, value] : values) text += name + "=" + std::to_string(value) + "\n";
    return text;
}

}  // namespace

bool VolatileStore::NameLess::operator()(const std::string& a, const std::string& b) const {
    return lessIgnoringCase(a, b);
}

namespace {

// Stores of a process without $XDG_RUNTIME_DIR. Each library that links this
// code has its own copy, so such stores are shared within one library only.
struct MemoryStores {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, uint32_t, LessIgnoringCase>> stores;
};

MemoryStores& memoryStores() {
    static MemoryStores instance;
    return instance;
}

}  // namespace

std::string volatileStoreFileName(const std::string& keyPath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name;
    for (const char original : keyPath) {
        const char c = original == '\\' ? '/' : asciiLower(original);
        if (isSafeByte(c) && !(c == '.' && name.empty())) {
            name += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            name += '%';
            name += kHex[byte >> 4];
            name += kHex[byte & 0x0F];
        }
    }
    if (name.empty()) return "%";  // no other key path encodes to a lone '%'
    if (name.size() > kMaxFileName) {
        const uint64_t hash = fnv1a(name);
        name.resize(kMaxFileName - 17);
        name += '~';
        for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0x0F];
    }
    return name;
}

VolatileStore::VolatileStore(std::string keyPath)
    : keyPath_(std::move(keyPath)),
      folder_(storeFolder()),
      fileName_(volatileStoreFileName(keyPath_)) {}

std::string VolatileStore::filePath() const {
    return folder_.empty() ? std::string() : folder_ + "/" + fileName_;
}

bool VolatileStore::openOrCreate() {
    if (folder_.empty()) {
        MemoryStores& memory = memoryStores();
        std::lock_guard lock(memory.mutex);
        return memory.stores.try_emplace(fileName_).second;
    }
    if (!ensurePrivateFolder(folder_)) return false;
    // O_EXCL: of two processes opening at once, exactly one creates the store.
    const int fd = ::open(filePath().c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

std::optional<uint32_t> VolatileStore::readDword(const std::string& valueName) const {
    if (folder_.empty()) {
        MemoryStores& memory = memoryStores();
        std::lock_guard lock(memory.mutex);
        const auto store = memory.stores.find(fileName_);
        if (store == memory.stores.end()) return std::nullopt;
        const auto found = store->second.find(valueName);
        if (found == store->second.end()) return std::nullopt;
        return found->second;
    }
    if (const auto kept = unsaved_.find(valueName); kept != unsaved_.end()) return kept->second;
    if (!isPrivateFolder(folder_) || !isOurFile(filePath())) return std::nullopt;
    const auto text = readWholeFile(filePath(), kMaxStoreFile, nullptr, nullptr, /*followLinks=*/false);
    if (!text) return std::nullopt;
    const auto values = parseValues<Values>(*text);
    if (!values) return std::nullopt;
    const auto found = values->find(valueName);
    if (found == values->end()) return std::nullopt;
    return found->second;
}

bool VolatileStore::writeDword(const std::string& valueName, uint32_t value) {
    if (!isValidValueName(valueName)) return false;
    if (folder_.empty()) {
        MemoryStores& memory = memoryStores();
        std::lock_guard lock(memory.mutex);
        memory.stores[fileName_].insert_or_assign(valueName, value);
        return true;
    }

    bool saved = false;
    if (ensurePrivateFolder(folder_)) {
        FolderLock lock(folder_);
        // A damaged file, or one that is not ours, is replaced by the values
        // written from now on.
        const auto text = isOurFile(filePath())
                              ? readWholeFile(filePath(), kMaxStoreFile, nullptr, nullptr, /*followLinks=*/false)
                              : std::nullopt;
        Values values = (text ? parseValues<Values>(*text) : std::nullopt).value_or(Values{});
        for (const auto& [name, kept] : unsaved_) values.insert_or_assign(name, kept);
        values.insert_or_assign(valueName, value);
        saved = replaceFileAtomically(filePath(), formatValues(values), 0600, nullptr);
    }
    if (saved) {
        unsaved_.clear();
    } else {
        unsaved_.insert_or_assign(valueName, value);
    }
    return saved;
}

}  // namespace varkell::platform
