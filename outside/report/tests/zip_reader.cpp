/*
 * Finds one named member of a zip file and returns its bytes. The whole file is read into memory,
 * and the end record is found by searching backwards from its last possible start. The central
 * directory entries that record points to are then walked. For the matching name, the entry's
 * local header offset leads past that header's own name and extra fields to the packed bytes.
 * Those bytes are returned as they are for a stored member (method 0) or inflated for a deflated
 * one (method 8); any other method, a malformed record or no match gives nullopt.
 */
#include "outside/report/tests/zip_reader.h"

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace varkell::report::testing {

namespace {

// Little-endian: the bytes 0x34 then 0x12 read as 0x1234.
uint32_t read16(const std::string& data, std::size_t at) {
    return static_cast<uint8_t>(data[at]) | static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 8;
}
uint32_t read32(const std::string& data, std::size_t at) { return read16(data, at) | read16(data, at + 2) << 16; }

// Negative window bits make zlib expect raw deflate data with no header. The output is sized to
// the entry's recorded size and inflated in one Z_FINISH call, so data needing more room never
// reaches Z_STREAM_END and gives nullopt.
std::optional<std::string> inflateRaw(const std::string& packed, std::size_t size) {
    std::string out(size, '\0');
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> readZipMember(const std::string& zipPath, const std::string& member) {
    std::ifstream file(zipPath, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 22 bytes is the end record without a comment; a comment after it is why the search walks
    // backwards.
    if (data.size() < 22) return std::nullopt;
    std::size_t end = data.size() - 22;
    while (end > 0 && read32(data, end) != 0x06054b50u) --end;
    if (read32(data, end) != 0x06054b50u) return std::nullopt;
    std::size_t at = read32(data, end + 16);
    const uint32_t entries = read16(data, end + 10);
    // Entries are 46 fixed bytes followed by the name, extra field and comment, so each step skips
    // all four.
    for (uint32_t i = 0; i < entries && at + 46 <= data.size(); ++i) {
        if (read32(data, at) != 0x02014b50u) return std::nullopt;
        const uint32_t method = read16(data, at + 10);
        const uint32_t packedSize = read32(data, at + 20);
        const uint32_t size = read32(data, at + 24);
        const uint32_t nameLength = read16(data, at + 28);
        const uint32_t extraLength = read16(data, at + 30);
        const uint32_t commentLength = read16(data, at + 32);
        const uint32_t local = read32(data, at + 42);
        if (data.compare(at + 46, nameLength, member) == 0 && nameLength == member.size()) {
            if (local + 30 > data.size()) return std::nullopt;
            // The local header's own name and extra lengths can differ from the central entry's,
            // so they are read again here.
            const std::size_t start = local + 30 + read16(data, local + 26) + read16(data, local + 28);
            if (start + packedSize > data.size()) return std::nullopt;
            const std::string packed = data.substr(start, packedSize);
            if (method == 0) return packed;
            if (method == 8) return inflateRaw(packed, size);
            return std::nullopt;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return std::nullopt;
}

}  // namespace varkell::report::testing
