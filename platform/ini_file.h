#pragma once
// Windows profile files (config.ini and the like): sections, key=value lines.
// Reading and writing keep the file as it was: section and key order,
// comments, blank lines and keys this program does not know. Texts are
// Windows-1251 bytes, kept as they are; section and key names match without
// regard to ASCII case, as Windows does.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varkell::platform {

// A settings file holds the user's modem numbers and folders: readable by
// the user alone, as the journals are.
inline constexpr mode_t kSettingsFileMode = 0600;

// Larger profile files are refused when loading: they are not settings files.
inline constexpr std::size_t kMaxIniFileSize = 1 << 20;

class IniFile {
public:
    // Loads a file. A missing file gives an empty IniFile and true; a file
    // that cannot be read or is larger than kMaxIniFileSize gives false and
    // leaves this object empty. Lines may end in CR LF, LF or a lone CR (old
    // Mac files). Broken
    // lines (no '=' outside a section header, an unterminated '[') are kept
    // as they are when the file is saved, and ignored when reading values.
    bool load(const std::string& path, std::string* error = nullptr);
    // Loads a file that no one but its user may have written (a settings
    // file of the user's): a regular file of the user's with one name that
    // group and others cannot write (privateFileRefusal), never read through
    // a link and without waiting for a pipe. A missing file gives an empty
    // IniFile and true. Anything else gives false, leaves this object empty
    // and tells why in `error`; *refused says whether the file was refused
    // for what it is (another user's, writable by others, a link, a second
    // name, no regular file) rather than for a failed read.
    bool loadPrivate(const std::string& path, std::string* error = nullptr, bool* refused = nullptr);
    void loadFromText(const std::string& text);
    // Writes the whole file: to a temporary file in the same folder, then
    // renamed over the old one, so a crash never leaves half a file. The
    // file gets kSettingsFileMode (less the umask).
    bool save(const std::string& path, std::string* error = nullptr) const;
    // Replaces a file that could not be read: it takes the mode of a new
    // settings file, not the one that kept it from being read.
    bool saveReplacingUnreadable(const std::string& path, std::string* error = nullptr) const;
    std::string toText() const;  // lines end with CR LF

    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // A decimal integer (leading '+'/'-', surrounding blanks allowed); the
    // fallback when the key is missing, not a number, or out of int32 range.
    int32_t readInteger(const std::string& section, const std::string& key,
                        int32_t fallback) const;
    // "1"/"0" (any non-zero integer is true); the fallback otherwise.
    bool readBool(const std::string& section, const std::string& key, bool fallback) const;
    // A value as readInteger and readBool take it; nullopt when it is none.
    static std::optional<int32_t> toInteger(const std::string& text);
    static std::optional<bool> toBool(const std::string& text);

    // Replaces the value in place, or appends the key at the end of its
    // section (creating the section at the end of the file). A value with CR,
    // LF or NUL is refused (false): it would change the file's structure.
    bool writeString(const std::string& section, const std::string& key,
                     const std::string& value);
    bool writeInteger(const std::string& section, const std::string& key, int64_t value);
    bool writeBool(const std::string& section, const std::string& key, bool value);

    bool hasSection(const std::string& section) const;
    // Keys of a section in file order.
    std::vector<std::string> keys(const std::string& section) const;
    void removeKey(const std::string& section, const std::string& key);

private:
    struct Line {
        std::string raw;        // the line as read, without its end of line
        std::string name;       // section name of a header, key of a key line
        std::string value;      // value of a key line, without surrounding blanks
        bool isHeader = false;
        bool isKey = false;
    };
    static Line parseLine(std::string raw);
    // Index of the first header of `section`, or lines_.size().
    std::size_t findSection(const std::string& section) const;
    // Index of the first line after the section that starts at `header`.
    std::size_t sectionEnd(std::size_t header) const;
    const Line* findKey(const std::string& section, const std::string& key) const;

    std::vector<Line> lines_;
    bool endsWithLineBreak_ = true;  // whether the last line has its CR LF
};

}  // namespace varkell::platform
