/*
 * Decodes JPEG bytes held in memory into an RGB888 QImage, and encodes a QImage to JPEG bytes,
 * both through libjpeg. Each direction uses a helper that routes libjpeg's fatal errors through
 * setjmp/longjmp, so a damaged picture becomes a false return instead of ending the process.
 * Decoding refuses a header whose sides are zero or larger than kMaxSide before any pixels are
 * allocated. Encoding first converts the image to RGB888, then copies the buffer libjpeg allocated
 * into a vector and frees it.
 */
#include "platform/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace varkell::platform {

namespace {

// Pictures larger than this are not meter pictures; refusing them keeps a
// damaged header from asking for gigabytes.
constexpr JDIMENSION kMaxSide = 4096;

// base comes first, so the pointer to it that libjpeg keeps in info->err also points to the whole
// ErrorManager. leaveOnError relies on this.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default error_exit, which would end the process. It jumps back to
// the setjmp in decodeInto or encodeInto with the value 1.
[[noreturn]] void leaveOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Keeps libjpeg's warnings and error texts from being printed to stderr.
void ignoreMessage(j_common_ptr) {}

// Decodes into `image` (allocated here); false on any libjpeg error. Only
// plain data lives in this frame across setjmp.
bool decodeInto(const uint8_t* data, std::size_t size, QImage* image) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    errors.base.output_message = ignoreMessage;
    // The non-zero return means a jump back from leaveOnError. Destroying the struct frees what
    // libjpeg had allocated so far.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The sides are checked before jpeg_start_decompress and the QImage allocation. For example, a
    // damaged header claiming 60000×60000 pixels is refused here.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 ||
        info.image_height == 0 || info.image_width > kMaxSide || info.image_height > kMaxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Asking for RGB output makes every row width × 3 bytes, matching Format_RGB888. Greyscale
    // input is expanded to RGB.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                    QImage::Format_RGB888);
    // Rows are decoded one at a time straight into the QImage. scanLine gives the start of each
    // row, so Qt's row padding is never written.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// jpeg_mem_dest allocates *output with malloc when it starts out null. The caller owns the buffer
// and frees it, whether this returns true or false.
bool encodeInto(const QImage& rgb, int quality, unsigned char** output, unsigned long* outputSize) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = leaveOnError;
    errors.base.output_message = ignoreMessage;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, output, outputSize);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    // Three components per pixel, matching the RGB888 rows handed in below.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE limits the quantization tables to baseline-compatible values.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // JSAMPROW is a non-const pointer, but libjpeg only reads the input rows, so the
        // const_cast never leads to a write.
        auto* row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

QImage decodeJpeg(const uint8_t* data, std::size_t size) {
    // A null pointer or zero size returns a null image without touching libjpeg.
    if (data == nullptr || size == 0) return {};
    QImage image;
    if (!decodeInto(data, size, &image)) return {};
    return image;
}

std::vector<uint8_t> encodeJpeg(const QImage& image, int quality) {
    if (image.isNull()) return {};
    // After conversion every row has 3 bytes per pixel, whatever the input format was (RGB32 in
    // the tests).
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    const bool encoded = encodeInto(rgb, quality, &output, &outputSize);
    std::vector<uint8_t> bytes;
    // Bytes are copied only after a successful encode. The buffer is freed on every path, because
    // libjpeg may have allocated it before failing; free(nullptr) does nothing.
    if (encoded && output != nullptr) bytes.assign(output, output + outputSize);
    std::free(output);
    return bytes;
}

}  // namespace varkell::platform
