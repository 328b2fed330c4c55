#pragma once
// Every fake library appends one line per call to the file named by
// $VARKELL_FAKE_LOG, so a test sees the calls of all libraries in order.

#include <cstdio>
#include <cstdlib>
#include <string>

inline void fakeLog(const std::string& line) {
    const char* path = std::getenv("VARKELL_FAKE_LOG");
    if (path == nullptr) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

inline std::string fakeText(const char* text) { return text ? text : "(null)"; }
