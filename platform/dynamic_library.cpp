#include "platform/dynamic_library.h"

#include "interfaces/library_lifetime.h"
#include "platform/library_place.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace varkell::platform {
namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A library that needs Qt stays mapped for the rest of the process once
// loaded: Qt keeps pointers into the libraries that used it (types they
// registered, meta-objects, Qt Charts loaded for them), and a later load at
// another address would leave those pointing into unmapped memory. Its
// "free" runs no destructors; `_LibraryAttach` at each open and
// `_LibraryDetach` at each close tell it when its last holder let it go.

// Whether Qt Core is among the library's dependencies: a handle's lookup
// searches the library and everything it needs, and only Qt Core defines
// qVersion.
bool needsQt(void* handle) { return dlsym(handle, "qVersion") != nullptr; }

// Marks the loaded library never to be unmapped. Opening it again with
// RTLD_NODELETE sets the mark; that second reference is dropped at once.
void keepMapped(const std::string& path) {
    if (void* again = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(again);
}

template <typename Fn>
void callIfExported(void* handle, ExportName<Fn> exportName) {
    if (auto* function = reinterpret_cast<Fn*>(dlsym(handle, exportName.name))) function();
}

}  // namespace

std::optional<DynamicLibrary> DynamicLibrary::open(const std::string& absolutePath,
                                                   std::string* error) {
    if (absolutePath.empty() || absolutePath.front() != '/') {
        // A relative name would make dlopen search the library path.
        setError(error, "not an absolute path: \"" + absolutePath + "\"");
        return std::nullopt;
    }
    if (absolutePath.find('\0') != std::string::npos) {
        setError(error, "path holds a NUL byte");
        return std::nullopt;
    }
    // Whoever may change the library or its folder would run code as us.
    if (const LibraryPlaceCheck check = checkLibraryPlace(absolutePath);
        check.place == LibraryPlace::Unsafe) {
        setError(error, "Библиотека " + absolutePath + " не загружена: " + describeRefusal(check));
        return std::nullopt;
    }
    dlerror();
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* text = dlerror();
        setError(error, text ? text : "cannot load " + absolutePath);
        return std::nullopt;
    }
    if (needsQt(handle)) keepMapped(absolutePath);
    callIfExported(handle, library_api::kLibraryAttach);
    return DynamicLibrary(handle, absolutePath);
}

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {
    other.path_.clear();
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) return nullptr;
    return dlsym(handle_, name);
}

void DynamicLibrary::close() {
    if (handle_ != nullptr) {
        callIfExported(handle_, library_api::kLibraryDetach);
        dlclose(handle_);
    }
    handle_ = nullptr;
    path_.clear();
}

void DynamicLibrary::release() {
    handle_ = nullptr;
    path_.clear();
}

std::string programFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return parentFolder(std::string(buffer.data(), static_cast<std::size_t>(length)));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string folderOfLibraryContaining(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) return {};
    // The executable's own entry has no file name of its own.
    if (map != nullptr && map->l_name != nullptr && map->l_name[0] == '\0') return programFolder();
    if (info.dli_fname == nullptr || info.dli_fname[0] == '\0') return {};
    std::string path = info.dli_fname;
    if (path.front() != '/') {
        char* resolved = realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return {};
        path = resolved;
        std::free(resolved);
    }
    return parentFolder(path);
}

std::string programFolderOfLibrary(const void* address) {
    const std::string folder = folderOfLibraryContaining(address);
    return folder.empty() ? std::string() : parentFolder(folder);
}

std::string joinPath(const std::string& folder, const std::string& subFolder,
                     const std::string& fileName) {
    auto trimSlashes = [](const std::string& part) {
        const auto first = part.find_first_not_of('/');
        if (first == std::string::npos) return std::string();
        const auto last = part.find_last_not_of('/');
        return part.substr(first, last - first + 1);
    };

    std::string path = folder;
    while (!path.empty() && path.back() == '/') path.pop_back();
    // After a folder (even the root "/") every part is preceded by one '/'.
    bool needSlash = !folder.empty();
    for (const std::string& part : {trimSlashes(subFolder), trimSlashes(fileName)}) {
        if (part.empty()) continue;
        if (needSlash) path += '/';
        path += part;
        needSlash = true;
    }
    // Without a file name the result names a folder, which ends with '/'.
    if (trimSlashes(fileName).empty() && needSlash) path += '/';
    return path;
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace varkell::platform
