/*
 * Tests the Windows-1251 conversions. Every mapped byte round-trips, and the table matches iconv
 * where that converter exists. Invalid or unmappable UTF-8 is refused by the strict form and
 * replaced by '?' in the lossy one. Cached literals keep their addresses, also under concurrent
 * use.
 */
#include "platform/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <thread>
#include <vector>

namespace varkell::platform {
namespace {

// The one byte the table leaves without a character, skipped by the round-trip checks.
constexpr unsigned char kUnmappedByte = 0x98;

std::string byteText(int byte) { return std::string(1, static_cast<char>(byte)); }

TEST(Cp1251, EveryMappedByteRoundTrips) {
    std::set<std::string> characters;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (byte == kUnmappedByte) continue;
        const std::string utf8 = cp1251ToUtf8(byteText(byte));
        characters.insert(utf8);
        const auto back = utf8ToCp1251(utf8);
        ASSERT_TRUE(back.has_value()) << "byte " << byte;
        EXPECT_EQ(*back, byteText(byte)) << "byte " << byte;
        EXPECT_EQ(utf8ToCp1251Lossy(utf8), byteText(byte)) << "byte " << byte;
    }
    // 256 bytes minus the unmapped one; a count below 255 would mean two bytes decode to the same
    // character.
    EXPECT_EQ(characters.size(), 255u);  // no two bytes share a character
}

// The table checked against the C library's own Windows-1251 converter.
TEST(Cp1251, TableAgreesWithTheSystemConverter) {
    iconv_t converter = iconv_open("UTF-8", "CP1251");
    // iconv_open signals failure with (iconv_t)-1, so the test is skipped where the C library
    // lacks the code page.
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1251 in iconv";
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (byte == kUnmappedByte) continue;
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inPointer = in;
        char* outPointer = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<size_t>(-1))
            << "byte " << byte;
        // Only the bytes iconv wrote count: sizeof out minus what is left.
        EXPECT_EQ(cp1251ToUtf8(byteText(byte)), std::string(out, sizeof out - outLeft))
            << "byte " << byte;
    }
    iconv_close(converter);
}

TEST(Cp1251, KnownTexts) {
    // "Привет, Ёлка №5 €" in Windows-1251.
    const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xEB\xEA\xE0 \xB9" "5 \x88";
    EXPECT_EQ(cp1251ToUtf8(cp1251), "Привет, Ёлка №5 €");
    EXPECT_EQ(utf8ToCp1251("Привет, Ёлка №5 €"), cp1251);
    EXPECT_EQ(cp1251ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(utf8ToCp1251(""), std::string());
}

TEST(Cp1251, UnmappedByteBecomesReplacementCharacter) {
    EXPECT_EQ(cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz");
    EXPECT_FALSE(utf8ToCp1251("\xEF\xBF\xBD").has_value());
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::string lossy;  // expected lossy result; the strict form refuses
};

TEST(Cp1251, RefusesOrReplacesWhatItCannotConvert) {
    // In "\xD0\xD0\x9F" the first lead is followed by another lead, so it alone becomes '?' and
    // the next two bytes form one character. "\xE0\x80\x80" fails at its second byte, which must
    // be at least 0xA0, and then each stray 0x80 gives its own '?'. A sequence cut at the end of
    // the text, as in the last case, gives one '?'.
    const Utf8Case cases[] = {
        {"character outside the code page", "a中b", "a?b"},
        {"four-byte character", "x\xF0\x9F\x98\x80y", "x?y"},
        {"lone continuation byte", "a\x80" "b", "a?b"},
        {"truncated sequence at the end", "ab\xD0", "ab?"},
        {"truncated sequence inside", "\xD0\xD0\x9F", "?\xCF"},
        {"overlong NUL", "\xC0\x80", "??"},
        {"overlong three bytes", "\xE0\x80\x80", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead byte", "\xFF\xFE", "??"},
        {"truncated four-byte sequence", "\xF0\x9F\x98", "?"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_FALSE(utf8ToCp1251(c.utf8).has_value()) << c.name;
        EXPECT_EQ(utf8ToCp1251Lossy(c.utf8), c.lossy) << c.name;
    }
}

TEST(Cp1251, LiteralIsConvertedOnceAndStays) {
    const char* first = cp1251Literal("Ошибка связи");
    EXPECT_STREQ(first, "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xE2\xFF\xE7\xE8");
    // A thousand further literals make the map grow and rehash; the first pointer must still hold.
    for (int i = 0; i < 1000; ++i) cp1251Literal("filler " + std::to_string(i));
    EXPECT_EQ(cp1251Literal("Ошибка связи"), first);
    EXPECT_STREQ(first, "\xCE\xF8\xE8\xE1\xEA\xE0 \xF1\xE2\xFF\xE7\xE8");
}

TEST(Cp1251, LiteralCacheIsSafeAcrossThreads) {
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and all are joined before the slots are read.
    std::vector<const char*> seen(8);
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 200; ++i) cp1251Literal("поток " + std::to_string(t * 1000 + i));
            seen[t] = cp1251Literal("общий текст");
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const char* text : seen) EXPECT_EQ(text, seen[0]);
}

}  // namespace
}  // namespace varkell::platform
