/*
 * Turns tariff-template files into the tariff image and back. Bytes are copied straight into a
 * TarifTemplateFile record. They are accepted only when their size is exact and every time, date
 * and tariff passes holdsSoundValues, and they must also pass programFits when a meter group is
 * given. Each reader fills a local record and assigns the caller's image only on
 * TemplateFault::None. templateRefusal turns a fault into the user's text, and a save hands the
 * image's raw bytes to platform::saveChosenFile.
 */
#include "visual-common/tariff/tariff_template_file.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::visual {

namespace {

// The record is copied byte for byte with memcpy and written from its own memory, so the file
// layout matches the in-memory one only on a little-endian build.
static_assert(std::endian::native == std::endian::little, "the file record is the little-endian image");

constexpr uint8_t kMaxTariff = 8;

// A time is a day fraction in [0, 1): 0.5 is 12:00, while 1.0 or a NaN is refused.
bool soundTime(DateTime time) { return std::isfinite(time) && time >= 0.0 && time < 1.0; }
// 0 marks a free entry; any other date has to be at least 1.0 and accepted by
// platform::isSplittable.
bool soundDate(DateTime date) { return date == 0.0 || (platform::isSplittable(date) && date >= 1.0); }

}  // namespace

// Empty slots and free entries are checked as well as used ones, so every stored byte of a point
// or date has to pass.
bool holdsSoundValues(const TarifTemplateFile& image) {
    for (const auto& month : image.Days) {
        for (const DaySchedule& day : month) {
            for (const TarifPoint& point : day.Points) {
                if (!soundTime(point.Time) || point.Tariff > kMaxTariff) return false;
            }
        }
    }
    for (const auto& block : image.Dates) {
        for (const SpecialDateEntry& entry : block) {
            if (!soundDate(entry.Date)) return false;
        }
    }
    return true;
}

TemplateFault imageFromBytes(std::string_view bytes, TarifTemplateFile& image) {
    // Only exactly kTemplateFileSize bytes are taken; the two size faults are kept apart so the
    // message can say which.
    if (bytes.size() < kTemplateFileSize) return TemplateFault::TooShort;
    if (bytes.size() > kTemplateFileSize) return TemplateFault::TooLong;
    TarifTemplateFile read;
    std::memcpy(&read, bytes.data(), kTemplateFileSize);
    if (!holdsSoundValues(read)) return TemplateFault::BadValues;
    // The caller's image changes only here, after the copy has passed the check.
    image = read;
    return TemplateFault::None;
}

std::string imageBytes(const TarifTemplateFile& image) {
    return std::string(reinterpret_cast<const char*>(&image), kTemplateFileSize);
}

TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image, std::string* readProblem) {
    std::string problem;
    const std::optional<std::string> bytes =
        platform::readWholeFile(path, kTemplateFileSize, nullptr, &problem);
    if (!bytes) {
        // A larger file is refused from its size, before anything is read.
        if (errno == EFBIG) return TemplateFault::TooLong;
        // readProblem is written only for Unreadable, and only when the caller gave one.
        if (readProblem) *readProblem = problem;
        return TemplateFault::Unreadable;
    }
    return imageFromBytes(*bytes, image);
}

TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image, const TariffRules& rules,
                               std::string* readProblem) {
    // Reads into a zeroed local, so a program the group cannot hold leaves the caller's image as
    // it was.
    TarifTemplateFile read{};
    const TemplateFault fault = readTemplateFile(path, read, readProblem);
    if (fault != TemplateFault::None) return fault;
    if (!programFits(read, rules)) return TemplateFault::NotForMeter;
    image = read;
    return TemplateFault::None;
}

namespace {

// The file dialogs hand over Windows-1251 names; a name that is already
// UTF-8 is shown as it is.
std::string shownName(const std::string& path) {
    // When utf8ToCp1251 succeeds, the path is taken as UTF-8 already; otherwise it is converted
    // from Windows-1251 for the message.
    return platform::utf8ToCp1251(path) ? path : platform::cp1251ToUtf8(path);
}

}  // namespace

std::string templateRefusal(TemplateFault fault, const std::string& path, const std::string& readProblem) {
    const std::string file = "Файл \"" + shownName(path) + "\" ";
    const std::string size = "шаблон занимает " + std::to_string(kTemplateFileSize) + " байт.";
    switch (fault) {
    case TemplateFault::None:
        return {};
    case TemplateFault::Unreadable:
        // A reported read problem replaces the whole message, file name included.
        return readProblem.empty() ? file + "не удалось прочитать." : readProblem;
    case TemplateFault::TooShort:
        return file + "слишком короткий для шаблона тарифной программы: " + size;
    case TemplateFault::TooLong:
        return file + "слишком длинный для шаблона тарифной программы: " + size;
    case TemplateFault::BadValues:
        return file + "не является шаблоном тарифной программы: в нем есть значения, которые не "
                      "являются временем, датой или номером тарифа.";
    case TemplateFault::NotForMeter:
        return file + "содержит тарифную программу не для этого счетчика: в ней есть тарифы, точки "
                      "переключения или особые даты, которых счетчик этой группы не имеет.";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

bool writeTemplateFile(const std::string& path, const TarifTemplateFile& image, std::string* error) {
    return platform::saveChosenFile(path, imageBytes(image), error);
}

std::string withTemplateExtension(std::string path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    // Only a dot after the last '/' counts as an extension: "/data/v1.2/prog" becomes
    // "/data/v1.2/prog.tp", while "prog.old" stays as it is.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".tp";
    return path;
}

}  // namespace varkell::visual
