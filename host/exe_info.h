#pragma once
// TExeInfo: the program's version texts (compiled into the program, Linux
// files carry no version block) and the name of the operating system.

#include <string>

namespace varkell::host {

struct TExeInfo {
    std::string CompanyName;
    std::string FileDescription;
    std::string FileVersion;
    std::string OriginalFileName;
    std::string ProductName;
    std::string ProductVersion;
    std::string Comments;
    std::string OsName;
};

// The program's own texts, and the system named by /etc/os-release.
TExeInfo programInfo();

// PRETTY_NAME of an os-release file (quotes and escapes removed), else its
// NAME, else "Unknown".
std::string osNameFromOsRelease(const std::string& path);
std::string osNameFromOsReleaseText(const std::string& text);

}  // namespace varkell::host
