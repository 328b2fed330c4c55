#pragma once
// What of a message for the user is not Russian: the words in Latin letters
// it still has once the file paths it names, the system's detail in
// parentheses and the commands it advises are taken out. Empty for a
// message a Russian user reads whole.

#include <string>
#include <vector>

namespace varkell::test {

inline std::string latinWordsIn(std::string text, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        for (auto at = text.find(path); at != std::string::npos; at = text.find(path))
            text.erase(at, path.size());
    }
    for (auto open = text.find('('); open != std::string::npos; open = text.find('(')) {
        const auto close = text.find(')', open);
        text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    std::string words;
    std::string word;
    for (const char c : text + ' ') {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            word += c;
            continue;
        }
        if (word.size() > 1 && word != "chmod") words += word + ' ';
        word.clear();
    }
    return words;
}

}  // namespace varkell::test
