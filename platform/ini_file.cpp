#include "platform/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names match without regard to ASCII case, as in Windows profile files.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool breaksLine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A name that reads back as itself once written into the file.
bool isWritableSectionName(const std::string& name) {
    return !name.empty() && !breaksLine(name) && name.find(']') == std::string::npos &&
           trimBlanks(name) == name;
}

bool isWritableKeyName(const std::string& key) {
    return !key.empty() && !breaksLine(key) && key.find('=') == std::string::npos &&
           key.front() != '[' && key.front() != ';' && trimBlanks(key) == key;
}

// A whole decimal number with an optional sign; nullopt for anything else,
// including values beyond int64 (never wraps).
std::optional<int64_t> parseDecimal(std::string_view text) {
    std::string trimmed = trimBlanks(text);
    std::string_view digits = trimmed;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Parse the magnitude as unsigned so that INT64_MIN is reachable.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    constexpr uint64_t kMaxPositive = std::numeric_limits<int64_t>::max();
    if (!negative) {
        if (magnitude > kMaxPositive) return std::nullopt;
        return static_cast<int64_t>(magnitude);
    }
    if (magnitude > kMaxPositive + 1) return std::nullopt;
    return magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                         : -static_cast<int64_t>(magnitude);
}

}  // namespace

IniFile::Line IniFile::parseLine(std::string raw) {
    Line line;
    const std::string trimmed = trimBlanks(raw);
    if (!trimmed.empty() && trimmed.front() == '[') {
        const auto close = trimmed.find(']');
        if (close != std::string::npos) {
            line.isHeader = true;
            line.name = trimBlanks(std::string_view(trimmed).substr(1, close - 1));
        }
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        const auto equals = raw.find('=');
        if (equals != std::string::npos) {
            line.name = trimBlanks(std::string_view(raw).substr(0, equals));
            line.value = trimBlanks(std::string_view(raw).substr(equals + 1));
            line.isKey = !line.name.empty();
        }
    }
    line.raw = std::move(raw);
    return line;
}

bool IniFile::load(const std::string& path, std::string* error) {
    lines_.clear();
    endsWithLineBreak_ = true;
    bool missing = false;
    // A replace cut short by a kill leaves its temporary file; it goes now.
    removeLeftoverTemporaries(path);
    const auto text = readWholeFile(path, kMaxIniFileSize, &missing, error);
    if (!text) {
        if (missing && error) error->clear();
        return missing;
    }
    loadFromText(*text);
    return true;
}

bool IniFile::loadPrivate(const std::string& path, std::string* error, bool* refused) {
    lines_.clear();
    endsWithLineBreak_ = true;
    if (refused) *refused = false;
    const auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        if (refused) *refused = true;
        return false;
    };
    // Looked at before it is opened: another user's file is refused for
    // that, even where it could not be read anyway.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return refuse(fileProblemText(FileUse::Read, path, ELOOP));
        if (std::string why = privateFileRefusal(info, FileUse::Read, path); !why.empty()) return refuse(why);
    }
    removeLeftoverTemporaries(path);
    bool missing = false;
    const auto text = readWholeFile(path, kMaxIniFileSize, &missing, error, false, &info);
    if (!text) {
        const int cause = errno;
        if (missing) {
            if (error) error->clear();
            return true;
        }
        // Put in its place since it was looked at.
        if (cause == ELOOP || cause == EINVAL || cause == EISDIR) {
            if (refused) *refused = true;
        }
        return false;
    }
    // The file as opened decides: it may have been replaced meanwhile.
    if (std::string why = privateFileRefusal(info, FileUse::Read, path); !why.empty()) return refuse(why);
    loadFromText(*text);
    if (error) error->clear();
    return true;
}

void IniFile::loadFromText(const std::string& text) {
    lines_.clear();
    // A last line cut off after its CR counts as ended: its CR is the line
    // break, not part of the value, and saving must not drop it a byte at a time.
    endsWithLineBreak_ = text.empty() || text.back() == '\n' || text.back() == '\r';
    // CR LF, a bare LF and a bare CR each end a line: files written on any
    // system read alike.
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines_.push_back(parseLine(text.substr(start, end - start)));
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

bool IniFile::save(const std::string& path, std::string* error) const {
    return replaceFileAtomically(path, toText(), kSettingsFileMode, error);
}

bool IniFile::saveReplacingUnreadable(const std::string& path, std::string* error) const {
    return replaceFileAtomically(path, toText(), kSettingsFileMode, error, false);
}

std::string IniFile::toText() const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].raw;
        if (i + 1 < lines_.size() || endsWithLineBreak_) text += "\r\n";
    }
    return text;
}

std::size_t IniFile::findSection(const std::string& section) const {
    // Only the first header of a section counts, as in Windows.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].isHeader && sameName(lines_[i].name, section)) return i;
    }
    return lines_.size();
}

std::size_t IniFile::sectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !lines_[i].isHeader) ++i;
    return i;
}

const IniFile::Line* IniFile::findKey(const std::string& section, const std::string& key) const {
    const std::size_t header = findSection(section);
    if (header == lines_.size()) return nullptr;
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (lines_[i].isKey && sameName(lines_[i].name, key)) return &lines_[i];
    }
    return nullptr;
}

std::optional<std::string> IniFile::value(const std::string& section,
                                          const std::string& key) const {
    const Line* line = findKey(section, key);
    if (line == nullptr) return std::nullopt;
    return line->value;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    return value(section, key).value_or(fallback);
}

std::optional<int32_t> IniFile::toInteger(const std::string& text) {
    const auto number = parseDecimal(text);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                             int32_t fallback) const {
    const auto text = value(section, key);
    if (!text) return fallback;
    return toInteger(*text).value_or(fallback);
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool fallback) const {
    const auto text = value(section, key);
    if (!text) return fallback;
    return toBool(*text).value_or(fallback);
}

std::optional<bool> IniFile::toBool(const std::string& text) {
    const auto number = parseDecimal(text);
    if (!number) return std::nullopt;
    return *number != 0;
}

bool IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    if (!isWritableSectionName(section) || !isWritableKeyName(key) || breaksLine(value)) {
        return false;
    }

    std::size_t header = findSection(section);
    if (header == lines_.size()) {
        // A new section goes at the end, set off by a blank line.
        if (!lines_.empty() && !trimBlanks(lines_.back().raw).empty()) {
            lines_.push_back(parseLine(""));
        }
        lines_.push_back(parseLine("[" + section + "]"));
        header = lines_.size() - 1;
        endsWithLineBreak_ = true;
    }

    const std::size_t end = sectionEnd(header);
    std::size_t insertAt = header + 1;
    for (std::size_t i = header + 1; i < end; ++i) {
        Line& line = lines_[i];
        if (!line.isKey) continue;
        if (sameName(line.name, key)) {
            // Keep the key as the file spells it, with its spacing up to '='.
            line = parseLine(line.raw.substr(0, line.raw.find('=') + 1) + value);
            return true;
        }
        insertAt = i + 1;
    }
    // After the last key of the section, so comments and blank lines that lead
    // into the next section stay where they are.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  parseLine(key + "=" + value));
    if (insertAt == lines_.size() - 1) endsWithLineBreak_ = true;
    return true;
}

bool IniFile::writeInteger(const std::string& section, const std::string& key, int64_t value) {
    return writeString(section, key, std::to_string(value));
}

bool IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

bool IniFile::hasSection(const std::string& section) const {
    return findSection(section) != lines_.size();
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    std::vector<std::string> names;
    const std::size_t header = findSection(section);
    if (header == lines_.size()) return names;
    const std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (!lines_[i].isKey) continue;
        const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return sameName(name, lines_[i].name);
        });
        if (!seen) names.push_back(lines_[i].name);
    }
    return names;
}

void IniFile::removeKey(const std::string& section, const std::string& key) {
    const std::size_t header = findSection(section);
    if (header == lines_.size()) return;
    const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header + 1);
    const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header));
    lines_.erase(std::remove_if(first, last,
                                [&](const Line& line) {
                                    return line.isKey && sameName(line.name, key);
                                }),
                 last);
}

}  // namespace varkell::platform
