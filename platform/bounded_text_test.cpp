/*
 * Tests that both layouts store and read back text, cut it to the buffer, and never write or read
 * outside it.
 */
#include "platform/bounded_text.h"

#include <gtest/gtest.h>

#include <array>

namespace varkell::platform {
namespace {

TEST(BoundedText, FieldHoldsTextAndZeroesTheRest) {
    std::array<char, 8> field;
    // The '#' filler shows which bytes the copy overwrote.
    field.fill('#');
    EXPECT_TRUE(copyToField(field.data(), field.size(), "abc"));
    EXPECT_EQ(std::string(field.data(), field.size()), std::string("abc\0\0\0\0\0", 8));
    EXPECT_EQ(fieldText(field.data(), field.size()), "abc");
}

TEST(BoundedText, FieldCutsAndSaysSo) {
    struct Case {
        std::string text;
        bool fits;
        std::string stored;
    };
    // Each case uses an 8-byte field, so at most 7 bytes fit. The text with an embedded NUL counts
    // as cut even though all five bytes fit.
    const Case cases[] = {
        {"", true, ""},
        {"1234567", true, "1234567"},
        {"12345678", false, "1234567"},
        {"a much longer text", false, "a much "},
        {std::string("ab\0cd", 5), false, "ab"},  // a reader would stop at the NUL
    };
    for (const Case& c : cases) {
        std::array<char, 8> field;
        field.fill('#');
        EXPECT_EQ(copyToField(field.data(), field.size(), c.text), c.fits) << c.text;
        EXPECT_EQ(field.back(), '\0');
        EXPECT_EQ(fieldText(field.data(), field.size()), c.stored) << c.text;
    }
    // A size of zero must fail without touching the buffer.
    char none[1] = {'#'};
    EXPECT_FALSE(copyToField(none, 0, "x"));
    EXPECT_EQ(none[0], '#');
}

TEST(BoundedText, UnterminatedFieldStopsAtItsSize) {
    const char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(fieldText(field, sizeof field), "abcd");
}

TEST(BoundedText, ShortStringKeepsLengthFirst) {
    std::array<unsigned char, 6> slot;
    slot.fill(0xEE);
    EXPECT_TRUE(copyToShortString(slot.data(), slot.size(), "abc"));
    EXPECT_EQ(slot[0], 3);
    EXPECT_EQ(shortStringText(slot.data(), slot.size()), "abc");
    // The 6-byte slot holds the length byte and five text bytes, so the two bytes after "abc" are
    // zeroed.
    EXPECT_EQ(slot[4], 0);

    EXPECT_FALSE(copyToShortString(slot.data(), slot.size(), "abcdefgh"));
    EXPECT_EQ(slot[0], 5);
    EXPECT_EQ(shortStringText(slot.data(), slot.size()), "abcde");
}

TEST(BoundedText, ShortStringNeverCountsPastItsSlotOr255) {
    std::array<unsigned char, 4> slot = {200, 'x', 'y', 'z'};  // a damaged length byte
    EXPECT_EQ(shortStringText(slot.data(), slot.size()), "xyz");

    // The 300-byte slot could hold 299 bytes, but the length byte caps the copy at 255 of the 280.
    std::array<unsigned char, 300> big;
    EXPECT_FALSE(copyToShortString(big.data(), big.size(), std::string(280, 'q')));
    EXPECT_EQ(big[0], 255);
    EXPECT_EQ(shortStringText(big.data(), big.size()), std::string(255, 'q'));
}

}  // namespace
}  // namespace varkell::platform
