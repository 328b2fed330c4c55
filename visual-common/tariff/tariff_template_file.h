#pragma once
// Tariff-template files (*.tp): one tariff image of 18,448 bytes, no header,
// little-endian. A file replaces the image only when it holds a whole record
// of sound values, and a save replaces the file only when it was written
// whole, so a bad file or a failed save never costs the user a program.

#include <string>
#include <string_view>

#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::visual {

enum class TemplateFault {
    None,
    Unreadable,  // missing, not a regular file, or an I/O error
    TooShort,    // fewer than 18,448 bytes
    TooLong,     // more than 18,448 bytes
    BadValues,   // a time, date or tariff no program can hold
    NotForMeter, // sound, but more than the meter group holds
};

// Whether every time of day is a finite fraction of a day, every date 0 or a
// calendar day and every tariff 0..8.
bool holdsSoundValues(const TarifTemplateFile& image);

// The image from exactly 18,448 bytes; `image` is replaced only when the
// result is None.
TemplateFault imageFromBytes(std::string_view bytes, TarifTemplateFile& image);
std::string imageBytes(const TarifTemplateFile& image);

// A chosen name without an extension gets ".tp", as the save dialog adds it.
std::string withTemplateExtension(std::string path);
inline constexpr const char* kTemplateFilter = "Тарифная программа|*.tp";  // UTF-8

// Reads a template file into `image`: a regular file of a template's size,
// told by its size before anything is read, so a huge file costs nothing and
// a pipe or a device is never waited for. Any fault leaves `image` as it
// was; for Unreadable, `readProblem` (when given) receives why, as every
// file message tells it.
TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image,
                               std::string* readProblem = nullptr);
// The same for a meter group: a program it cannot hold is NotForMeter.
TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image, const TariffRules& rules,
                               std::string* readProblem = nullptr);

// The text (UTF-8) that tells the user why the file at `path`, as it was
// given to readTemplateFile, was refused, and names it; an Unreadable file
// with its `readProblem`. Shown under the caption "Ошибка!" by whoever
// asked for the file.
std::string templateRefusal(TemplateFault fault, const std::string& path, const std::string& readProblem = {});
// Writes `image` beside `path` and renames it over `path`; false with `error`
// filled when that failed, and then the old file is whole.
bool writeTemplateFile(const std::string& path, const TarifTemplateFile& image, std::string* error);

}  // namespace varkell::visual
