/*
 * Supplies the About box texts: fixed program strings compiled into the program, plus an
 * operating-system name taken from an os-release file. programInfo copies the constants into a
 * TExeInfo and reads /etc/os-release, falling back to /usr/lib/os-release. Parsing takes the first
 * KEY= line for PRETTY_NAME, then NAME, and unquote strips shell quoting from the value.
 */
#include "host/exe_info.h"

#include <fstream>
#include <sstream>

namespace varkell::host {
namespace {

constexpr const char* kUnknownSystem = "Unknown";

// The program's version block.
constexpr const char* kCompanyName = "Varkell";
constexpr const char* kFileDescription = "Varkell Professional";
constexpr const char* kFileVersion = "1.0.0.1";
constexpr const char* kOriginalFileName = "Varkell_Professional";
constexpr const char* kProductName = "Varkell Professional";
constexpr const char* kProductVersion = "1.0";
constexpr const char* kComments = "Программа обслуживания счетчиков электроэнергии";
// The os-release file is small; anything longer is not one.
constexpr std::size_t kLongestOsRelease = 64 * 1024;

// A shell-style value: double or single quotes removed, backslash escapes
// taken inside double quotes.
std::string unquote(const std::string& value) {
    if (value.size() < 2) return value;
    const char quote = value.front();
    if ((quote != '"' && quote != '\'') || value.back() != quote) return value;
    std::string result;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // Inside double quotes a backslash is dropped and the next character kept, unless the
        // backslash is the last inner character: "a\"b" becomes a"b, while "a\" keeps it as a\.
        // Single-quoted text is copied literally.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        result += value[i];
    }
    return result;
}

std::string valueOf(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Dropping a trailing carriage return lets files with CRLF line ends still match.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This is a prefix test at position 0, so a lookup of NAME does not match a PRETTY_NAME=
        // line; the first matching line wins.
        if (line.rfind(key + "=", 0) == 0) return unquote(line.substr(key.size() + 1));
    }
    return {};
}

}  // namespace

std::string osNameFromOsReleaseText(const std::string& text) {
    for (const char* key : {"PRETTY_NAME", "NAME"}) {
        const std::string value = valueOf(text, key);
        // An empty PRETTY_NAME value falls through to NAME.
        if (!value.empty()) return value;
    }
    return kUnknownSystem;
}

std::string osNameFromOsRelease(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return kUnknownSystem;
    std::string text(kLongestOsRelease, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only the first kLongestOsRelease bytes are parsed; gcount trims the buffer to what was
    // actually read.
    text.resize(static_cast<std::size_t>(file.gcount()));
    return osNameFromOsReleaseText(text);
}

TExeInfo programInfo() {
    TExeInfo info;
    info.CompanyName = kCompanyName;
    info.FileDescription = kFileDescription;
    info.FileVersion = kFileVersion;
    info.OriginalFileName = kOriginalFileName;
    info.ProductName = kProductName;
    info.ProductVersion = kProductVersion;
    info.Comments = kComments;
    // The system's own file first; /usr/lib/os-release is where it points.
    info.OsName = osNameFromOsRelease("/etc/os-release");
    // The fallback runs whenever the first file is missing or yields neither key.
    if (info.OsName == kUnknownSystem) info.OsName = osNameFromOsRelease("/usr/lib/os-release");
    return info;
}

}  // namespace varkell::host
