#include "visual-common/tariff/tariff_template_file.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/date_time.h"

namespace varkell::visual {

namespace {

static_assert(std::endian::native == std::endian::little, "the file record is the little-endian image");

constexpr uint8_t kMaxTariff = 8;

bool soundTime(DateTime time) { return std::isfinite(time) && time >= 0.0 && time < 1.0; }
bool soundDate(DateTime date) { return date == 0.0 || (platform::isSplittable(date) && date >= 1.0); }

}  // namespace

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
    if (bytes.size() < kTemplateFileSize) return TemplateFault::TooShort;
    TarifTemplateFile read;
    std::memcpy(&read, bytes.data(), kTemplateFileSize);
    if (!holdsSoundValues(read)) return TemplateFault::BadValues;
    image = read;
    return TemplateFault::None;
}

std::string imageBytes(const TarifTemplateFile& image) {
    return std::string(reinterpret_cast<const char*>(&image), kTemplateFileSize);
}

TemplateFault readTemplateFile(const std::string& path, TarifTemplateFile& image) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return TemplateFault::Unreadable;
    // Only the first record is read, however long the file is.
    std::string bytes(kTemplateFileSize, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) return TemplateFault::Unreadable;
    const auto got = static_cast<std::size_t>(file.gcount());
    if (got == 0 && !file.eof()) return TemplateFault::Unreadable;  // a folder, for one
    bytes.resize(got);
    return imageFromBytes(bytes, image);
}

bool writeTemplateFile(const std::string& path, const TarifTemplateFile& image, std::string* error) {
    return platform::replaceFileAtomically(path, imageBytes(image), std::nullopt, error);
}

std::string withTemplateExtension(std::string path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".tp";
    return path;
}

}  // namespace varkell::visual
