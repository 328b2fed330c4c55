#include "host/splash/jpeg_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace varkell::host {
namespace {

// Larger pictures are refused rather than decoded into a huge allocation.
constexpr JDIMENSION kLargestSide = 8192;

// libjpeg's own error handler ends the process; ours jumps back instead.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void stayQuiet(j_common_ptr, int) {}

}  // namespace

QImage decodeJpeg(const uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0) return {};
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.emit_message = stayQuiet;
    // Everything that must survive a jump back lives outside this frame's
    // registers: the image is assigned only after the last libjpeg call.
    QImage* volatile image = nullptr;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        delete image;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > kLargestSide ||
        info.image_height > kLargestSide) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = new QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                       QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = std::move(*image);
    delete image;
    return result;
}

std::vector<uint8_t> encodeJpeg(const QImage& source, int quality) {
    if (source.isNull()) return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.emit_message = stayQuiet;
    // libjpeg writes the buffer's address and size through these pointers, so
    // they stay in memory across a jump back.
    struct Destination {
        unsigned char* bytes = nullptr;
        unsigned long size = 0;
    } destination;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(destination.bytes);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &destination.bytes, &destination.size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The destination may have grown (and moved) while writing.
    std::vector<uint8_t> bytes(destination.bytes, destination.bytes + destination.size);
    jpeg_destroy_compress(&info);
    std::free(destination.bytes);
    return bytes;
}

}  // namespace varkell::host
