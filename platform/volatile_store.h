#pragma once
// A small settings store that lasts until the machine restarts, in place of a
// volatile registry key: one file per store under $XDG_RUNTIME_DIR/varkell/
// (a folder emptied at every boot), mode 0600, replaced atomically. Without
// $XDG_RUNTIME_DIR the store lives in the memory of the process only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace varkell::platform {

class VolatileStore {
public:
    // `keyPath` names the store, e.g. "Software/Device Managment/Protocol/MeterNRp";
    // it is mapped to a safe file name (no path can leave the store folder).
    explicit VolatileStore(std::string keyPath);

    // Opens the store, creating it when it does not exist. Returns true when it
    // was created by this call (the caller then writes its defaults).
    bool openOrCreate();

    std::optional<uint32_t> readDword(const std::string& valueName) const;
    // Writes one value and saves the store (temporary file + rename).
    // Returns false when the store could not be written; the value is kept in
    // memory either way.
    bool writeDword(const std::string& valueName, uint32_t value);

    // Where the file lives; empty when the store is memory only.
    std::string filePath() const;

private:
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // Value names match without regard to ASCII case, as registry names do.
    using Values = std::map<std::string, uint32_t, NameLess>;

    std::string keyPath_;
    std::string folder_;    // empty: memory only
    std::string fileName_;  // safe file name made from keyPath_
    Values unsaved_;        // values whose file write failed
};

// The file name of a store: ASCII letters folded to lower case and '\' read
// as '/' (registry key names work so), then every byte outside
// [a-z0-9._-] and a leading '.' percent-encoded. Never empty, never "." or
// "..", never holds '/'; over-long names are cut and end in a hash.
std::string volatileStoreFileName(const std::string& keyPath);

}  // namespace varkell::platform
