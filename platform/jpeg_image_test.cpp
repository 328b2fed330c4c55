// JPEG pictures through libjpeg.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>

#include "platform/jpeg_image.h"

namespace varkell::platform {
namespace {

// A 40×20 picture with a red left half and a blue right half. Two flat areas survive JPEG
// compression with little change.
QImage twoColourPicture() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    for (int y = 0; y < 20; ++y) {
        for (int x = 20; x < 40; ++x) image.setPixelColor(x, y, QColor(20, 40, 220));
    }
    return image;
}

// Each channel may differ by up to 23, allowing for JPEG's loss.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

TEST(JpegImage, RoundTripKeepsSizeAndColours) {
    const std::vector<uint8_t> jpeg = encodeJpeg(twoColourPicture(), 90);
    ASSERT_GT(jpeg.size(), 4u);
    // 0xFF 0xD8 is the JPEG start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const QImage decoded = decodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), QSize(40, 20));
    // Pixels at x = 5 and x = 35 lie away from the colour edge at x = 20, where compression blurs
    // the two colours together.
    EXPECT_TRUE(near(decoded.pixelColor(5, 10), QColor(200, 30, 30)));
    EXPECT_TRUE(near(decoded.pixelColor(35, 10), QColor(20, 40, 220)));
}

TEST(JpegImage, DamagedBytesGiveNoPicture) {
    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(decodeJpeg(garbage.data(), garbage.size()).isNull());
    EXPECT_TRUE(decodeJpeg(nullptr, 0).isNull());
    std::vector<uint8_t> jpeg = encodeJpeg(twoColourPicture());
    // A picture cut to a third is only required not to crash; its result is not checked.
    jpeg.resize(jpeg.size() / 3);  // cut short: libjpeg pads, but must not crash
    decodeJpeg(jpeg.data(), jpeg.size());
    // Twenty bytes are too few for a complete header, so the result must be a null image.
    jpeg.resize(20);
    EXPECT_TRUE(decodeJpeg(jpeg.data(), jpeg.size()).isNull());
}

}  // namespace
}  // namespace varkell::platform
