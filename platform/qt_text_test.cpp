/*
 * Checks the Qt wrappers against the cp1251 converter byte by byte, then for known letters, null
 * and empty input, and characters without a Windows-1251 byte.
 */
#include "platform/qt_text.h"

#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace varkell::platform {
namespace {

TEST(QtText, AgreesWithTheConverterForEveryByte) {
    // Byte 0 is left out because through c_str it would end the string at once and give an empty
    // text.
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const std::string cp1251(1, static_cast<char>(byte));
        const QString text = fromCp1251(cp1251.c_str());
        EXPECT_EQ(text.toStdString(), cp1251ToUtf8(cp1251)) << byte;
        if (byte != 0x98) {
            EXPECT_EQ(toCp1251(text).toStdString(), cp1251) << byte;
        }
    }
}

TEST(QtText, KnownCharacters) {
    EXPECT_EQ(fromCp1251("\xC0\xFF\xA8\xB9"), QString::fromUtf16(u"АяЁ№"));
    EXPECT_EQ(toCp1251(QString::fromUtf16(u"Порт COM1")), QByteArray("\xCF\xEE\xF0\xF2 COM1"));
    // The string_view overload keeps an embedded zero byte, so three characters come out.
    EXPECT_EQ(fromCp1251(std::string_view("a\0b", 3)).size(), 3);
}

TEST(QtText, NullEmptyAndUnmappable) {
    EXPECT_TRUE(fromCp1251(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_TRUE(fromCp1251("").isEmpty());
    EXPECT_EQ(toCp1251(QString()), QByteArray());
    // The two-unit emoji gives a single '?', just like the one-unit character before it.
    EXPECT_EQ(toCp1251(QString::fromUtf16(u"a中😀b")), QByteArray("a??b"));
    EXPECT_EQ(toCp1251(QString(QChar(0xD800))), QByteArray("?"));  // lone surrogate
}

}  // namespace
}  // namespace varkell::platform
