#pragma once
// Tariff-template files (*.tp): one tariff image of 18,448 bytes, no header,
// little-endian. A file replaces the image only when it holds a whole record
// of sound values, and a save replaces the file only when it was written
// whole, so a bad file or a failed save never costs the user a program.

#include <string>
#include <string_view>

#include "interfaces/tariff_image.h"

namespace varkell::visual {

enum class TemplateFault {
    None,
    Unreadable,  // missing, not a file, or an I/O error
    TooShort,    // fewer than 18,448 bytes
    BadValues,   // a time, date or tariff no program can hold
};

// Whether every time of day is a finite fraction of a day, every date 0 or a
// calendar day and every tariff 0..8.
bool holdsSoundValues(const TarifTemplateFile& image);

// The image from the first 18,448 bytes (a longer record yields its first
// 18,448 bytes); `image` is replaced only when the result is None.
TemplateFault imageFromBytes(std::string_view bytes, TarifTemplateFile& image);
std::string imageBytes(const TarifTemplateFile& image);

// A chosen name without an extension gets ".tp", as the save dialog adds it.
std::string withTemplateExtension(std::string path);
inline constexpr const char* kTemplateFilter = "Тарифная программа|*.tp";  // UTF-8

// Reads the first record of a template file into `image`; any fault leaves
// `image` as it was.
TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image);
// Writes `image` beside `path` and renames it over `path`; false with `error`
// filled when that failed, and then the old file is whole.
bool writeTemplateFile(const std::string& path, const TarifTemplateFile& image, std::string* error);

}  // namespace varkell::visual
