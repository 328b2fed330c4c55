/*
 * Rewrites the number cells of one worksheet inside a finished xlsx workbook. copyWithExactNumbers
 * passes every entry of the source zip through readEntry and writeEntry into a new zip. Only the
 * entry named sheetEntry goes through withExactNumbers, which splices the texts of a
 * SheetNumberTexts map into the <v> elements of the cells they name. exactNumberText builds those
 * texts. Both zip handles are held by unique_ptr deleters, so every early return closes them.
 */
#include "outside/report/workbook_numbers.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

namespace varkell::report {

namespace {

struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};
// The success path releases the writer and closes it itself so that zipClose's result can be
// checked.
struct ZipCloser {
    void operator()(void* file) const { zipClose(file, nullptr); }
};
using Unzip = std::unique_ptr<void, UnzipCloser>;
using Zip = std::unique_ptr<void, ZipCloser>;

// The whole entry the reader stands at, with its name and file information.
bool readEntry(unzFile reader, std::string& name, unz_file_info64& info, std::string& data) {
    std::array<char, 512> nameBuffer{};
    if (unzGetCurrentFileInfo64(reader, &info, nameBuffer.data(), nameBuffer.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    name.assign(nameBuffer.data());
    if (unzOpenCurrentFile(reader) != UNZ_OK) return false;
    data.clear();
    // Reading stops when unzReadCurrentFile returns 0 at the entry's end or a negative error code;
    // the final read == 0 tells these apart.
    std::array<char, 1 << 16> chunk{};
    int read = 0;
    while ((read = unzReadCurrentFile(reader, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
        data.append(chunk.data(), static_cast<std::size_t>(read));
    }
    // A CRC mismatch shows at the close.
    return unzCloseCurrentFile(reader) == UNZ_OK && read == 0;
}

bool writeEntry(zipFile writer, const std::string& name, const unz_file_info64& info, const std::string& data) {
    // The copy keeps each entry's timestamps and attributes, but it is always recompressed with
    // deflate at the default level, whatever its original method.
    zip_fileinfo zipInfo{};
    zipInfo.tmz_date.tm_sec = info.tmu_date.tm_sec;
    zipInfo.tmz_date.tm_min = info.tmu_date.tm_min;
    zipInfo.tmz_date.tm_hour = info.tmu_date.tm_hour;
    zipInfo.tmz_date.tm_mday = info.tmu_date.tm_mday;
    zipInfo.tmz_date.tm_mon = info.tmu_date.tm_mon;
    zipInfo.tmz_date.tm_year = info.tmu_date.tm_year;
    zipInfo.dosDate = info.dosDate;
    zipInfo.internal_fa = info.internal_fa;
    zipInfo.external_fa = info.external_fa;
    // Zip64 is asked for only when the size no longer fits the 32-bit size fields.
    const int zip64 = data.size() >= 0xFFFFFFFFu ? 1 : 0;
    if (zipOpenNewFileInZip64(writer, name.c_str(), &zipInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, zip64) != ZIP_OK) {
        return false;
    }
    std::string_view rest(data);
    while (!rest.empty()) {
        // zipWriteInFileInZip takes an unsigned length, so at most 2^30 bytes go per call; a 3 GiB
        // entry takes three calls.
        const std::size_t part = std::min<std::size_t>(rest.size(), 1u << 30);
        if (zipWriteInFileInZip(writer, rest.data(), static_cast<unsigned>(part)) != ZIP_OK) return false;
        rest.remove_prefix(part);
    }
    return zipCloseFileInZip(writer) == ZIP_OK;
}

}  // namespace

// to_chars in fixed format without a precision gives the shortest text that reads back exactly, so
// 942.32 gives "942.32". If 64 characters are too few (1e300 in fixed form), std::to_string's
// six-decimal text is used instead.
std::string exactNumberText(double value) {
    std::array<char, 64> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc()) return std::to_string(value);
    return std::string(text.data(), end);
}

std::string withExactNumbers(const std::string& sheetXml, const SheetNumberTexts& numbers) {
    static constexpr std::string_view kCell = "<c r=\"";
    std::string result;
    result.reserve(sheetXml.size());
    std::size_t copied = 0;
    // For a listed cell, the text up to just after "<v>" is copied, then the new value. Copying
    // resumes at "</v>", so the old value is dropped and the closing tag kept. For example, <c
    // r="B7" s="1"><v>942.3200000000001</v></c> with B7 -> "942.32" becomes <c r="B7"
    // s="1"><v>942.32</v></c>.
    for (std::size_t at = sheetXml.find(kCell); at != std::string::npos; at = sheetXml.find(kCell, at + 1)) {
        const std::size_t refStart = at + kCell.size();
        const std::size_t refEnd = sheetXml.find('"', refStart);
        if (refEnd == std::string::npos) break;
        const auto number = numbers.find(sheetXml.substr(refStart, refEnd - refStart));
        if (number == numbers.end()) continue;
        const std::size_t cellEnd = sheetXml.find("</c>", refEnd);
        const std::size_t valueStart = sheetXml.find("<v>", refEnd);
        // The <v> must lie before this cell's </c>; otherwise a cell with no value would take the
        // next cell's value.
        if (cellEnd == std::string::npos || valueStart == std::string::npos || valueStart > cellEnd) continue;
        const std::size_t valueEnd = sheetXml.find("</v>", valueStart);
        if (valueEnd == std::string::npos || valueEnd > cellEnd) continue;
        result.append(sheetXml, copied, valueStart + 3 - copied);
        result += number->second;
        copied = valueEnd;
        // The next search starts past the replaced value.
        at = valueEnd;
    }
    // Whatever follows the last replacement is copied; with no listed cells, the result equals the
    // input.
    result.append(sheetXml, copied, std::string::npos);
    return result;
}

bool copyWithExactNumbers(const std::string& from, const std::string& to, const std::string& sheetEntry,
                          const SheetNumberTexts& numbers) {
    const Unzip reader(unzOpen64(from.c_str()));
    if (!reader) return false;
    // APPEND_STATUS_CREATE starts `to` as a new zip rather than adding to one.
    Zip writer(zipOpen64(to.c_str(), APPEND_STATUS_CREATE));
    if (!writer) return false;
    std::string name;
    std::string data;
    unz_file_info64 info{};
    for (int status = unzGoToFirstFile(reader.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(reader.get())) {
        if (status != UNZ_OK || !readEntry(reader.get(), name, info, data)) return false;
        // The entry name must match exactly, as in "xl/worksheets/sheet1.xml"; every other entry
        // is copied unchanged.
        if (name == sheetEntry) data = withExactNumbers(data, numbers);
        if (!writeEntry(writer.get(), name, info, data)) return false;
    }
    // The central directory is written at the close.
    return zipClose(writer.release(), nullptr) == ZIP_OK;
}

}  // namespace varkell::report
