#pragma once
// Loading run-time libraries by absolute path and finding their exports.

#include <optional>
#include <string>

#include "interfaces/export.h"

namespace varkell::platform {

// One dlopen'ed library; a path already loaded gives the same instance (the
// system relies on that). A library that needs Qt stays mapped for the rest of
// the process (dynamic_library.cpp tells why). Move-only.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // dlopen(path, RTLD_NOW | RTLD_LOCAL), then `_LibraryAttach` when exported.
    // Refuses a relative or empty path. On failure nullopt, `error` filled.
    static std::optional<DynamicLibrary> open(const std::string& absolutePath,
                                              std::string* error = nullptr);
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    const std::string& path() const { return path_; }

    // The export's address, or null when it is missing (never dlsym on null).
    void* symbol(const char* name) const;

    template <typename Fn>
    Fn* resolve(ExportName<Fn> exportName) const {
        return reinterpret_cast<Fn*>(symbol(exportName.name));
    }

    // `_LibraryDetach` when exported, then dlclose; the object becomes empty.
    void close();
    // Keeps the library loaded for good, without `_LibraryDetach`; the object becomes empty.
    void release();

private:
    DynamicLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    void* handle_ = nullptr;
    std::string path_;
};

// The folder of the running executable (/proc/self/exe), with a trailing '/'.
std::string programFolder();
// The folder of the shared object that contains `address` (dladdr), with a
// trailing '/'; empty when it cannot be found.
std::string folderOfLibraryContaining(const void* address);
// The program folder of a library: the parent of the folder it lies in
// (a library in <program>/Device/ answers <program>/), with a trailing '/'.
std::string programFolderOfLibrary(const void* address);
// folder + sub-folder + file name, with exactly one '/' between the parts;
// `subFolder` may be empty.
std::string joinPath(const std::string& folder, const std::string& subFolder,
                     const std::string& fileName);
// True when `name` is a plain file name: not empty, no '/', not "." or "..".
bool isPlainFileName(const std::string& name);

}  // namespace varkell::platform
