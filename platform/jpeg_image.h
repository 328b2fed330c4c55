#pragma once
// JPEG pictures through libjpeg (the splash frames of the program and the
// meter pictures of the plug-ins are JPEG files built into them). Decoding
// never ends the process: a damaged picture is a null image.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varkell::platform {

// A null image when the bytes are no JPEG picture (or one too large to show).
QImage decodeJpeg(const uint8_t* data, std::size_t size);
// Empty when the image is null.
std::vector<uint8_t> encodeJpeg(const QImage& image, int quality = 85);

}  // namespace varkell::platform
