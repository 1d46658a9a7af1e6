/*
 * Decodes PNG and JPEG bytes and draws the picture into a caller's RGB buffer. Decode chooses the
 * reader by the PNG signature, and both paths refuse a picture over the pixel limit, though a JPEG
 * is first scaled down to try to meet it. CanImport decodes in full and discards the result, while
 * ReadInto composes the picture over the buffer's present content through a temporary cairo
 * surface.
 */
#include "host/ui/ImageImport.h"

#include "host/ui/IconImage.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {
// The manager comes first, so the pointer libjpeg hands back in info->err is also the address of
// the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
// DecodeJPEG, which cleans up.
void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->escape, 1);
}

// Keeps libjpeg's warnings and traces off the error output. Damage that libjpeg only warns about
// does not stop the decoding.
void JpegSilent(j_common_ptr, int) {}

// A JPEG file decoded to an RGB24 surface; null for anything libjpeg refuses.
cairo_surface_t* DecodeJPEG(std::string_view bytes) {
    if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 0xFF || static_cast<uint8_t>(bytes[1]) != 0xD8) return nullptr;
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegFail;
    error.manager.emit_message = &JpegSilent;
    // Both live across the jump back from a failing libjpeg: declared before it, the one
    // changed after it volatile.
    std::vector<unsigned char> line;
    cairo_surface_t* volatile surface = nullptr;
    // Zero on the first pass; a failure in a later libjpeg call comes back here with 1. The
    // surface is still null if the failure came before it was made.
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // The reader scales while it decodes: the first of 1, 1/2, 1/4 and 1/8 whose picture fits.
    const auto pixelsAt = [&info](unsigned denominator) {
        // Sides are rounded up, as libjpeg does when scaling: 1001 pixels at 1/2 give 501. The
        // product is taken in 64 bits so that it cannot overflow.
        return uint64_t{(info.image_width + denominator - 1) / denominator} *
               uint64_t{(info.image_height + denominator - 1) / denominator};
    };
    info.scale_num = 1;
    info.scale_denom = 1;
    while (info.scale_denom < 8 && pixelsAt(info.scale_denom) > ImageImport::kMaxDecodedPixels) info.scale_denom *= 2;
    // Still too large at 1/8, the smallest scale tried.
    if (pixelsAt(info.scale_denom) > ImageImport::kMaxDecodedPixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Greyscale and YCbCr files are converted to three components by libjpeg; a colour space it
    // cannot convert to RGB ends in JpegFail.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int32_t width = static_cast<int32_t>(info.output_width);
    const int32_t height = static_cast<int32_t>(info.output_height);
    // Checked again on the size libjpeg will really deliver, before the surface is allocated and
    // the three-byte pixels below are relied on.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        uint64_t{info.output_width} * info.output_height > ImageImport::kMaxDecodedPixels ||
        info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&info);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo wants a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    line.resize(static_cast<size_t>(width) * 3);
    // output_scanline moves on with every row read, so the row number has to be taken before the
    // call.
    while (info.output_scanline < info.output_height) {
        const int32_t row = static_cast<int32_t>(info.output_scanline);
        JSAMPROW rows[1] = {line.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * static_cast<size_t>(stride));
        // RGB24 keeps a pixel in a 32-bit word with red above green above blue: 0x12, 0x34, 0x56
        // become 0x00123456.
        for (int32_t x = 0; x < width; ++x)
            out[x] = (uint32_t{line[x * 3]} << 16) | (uint32_t{line[x * 3 + 1]} << 8) | line[x * 3 + 2];
    }
    cairo_surface_mark_dirty(surface);
    // This can still fail and jump back, where the surface is destroyed, so the picture is handed
    // over only afterwards.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_t* done = surface;
    return done;
}

cairo_surface_t* Decode(std::string_view bytes) {
    if (bytes.substr(0, ImageImport::kPNGSignature.size()) != ImageImport::kPNGSignature) return DecodeJPEG(bytes);
    uint32_t width = 0;
    uint32_t height = 0;
    // A PNG is not scaled while decoding, so one with too many pixels is refused from its header
    // alone. IconImage::Decode then applies its own limit on the sides.
    if (!IconImage::DeclaredSize(bytes, width, height) ||
        uint64_t{width} * height > ImageImport::kMaxDecodedPixels)
        return nullptr;
    return IconImage::Decode(bytes);
}
}  // namespace

namespace ImageImport {
bool CanImport(std::string_view bytes) {
    cairo_surface_t* picture = Decode(bytes);
    if (!picture) return false;
    cairo_surface_destroy(picture);
    return true;
}

// The buffer is both input and output, rows of width * 3 bytes without padding. Its pixels become
// the background, so margins and transparent parts of the picture keep what was there. On false
// the buffer is unchanged.
bool ReadInto(std::string_view bytes, uint8_t* rgb, int32_t width, int32_t height) {
    if (!rgb || width <= 0 || height <= 0) return false;
    cairo_surface_t* picture = Decode(bytes);
    if (!picture) return false;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        cairo_surface_destroy(picture);
        return false;
    }
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    // Rows are addressed separately on the two sides because cairo's stride may be longer than the
    // pixels of a row.
    for (int32_t y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        const uint8_t* in = rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int32_t x = 0; x < width; ++x) out[x] = (uint32_t{in[x * 3]} << 16) | (uint32_t{in[x * 3 + 1]} << 8) | in[x * 3 + 2];
    }
    cairo_surface_mark_dirty(target);
    const double pictureWidth = cairo_image_surface_get_width(picture);
    const double pictureHeight = cairo_image_surface_get_height(picture);
    // The smaller ratio fits the whole picture in and keeps its proportions. A 200 x 100 picture
    // in a 100 x 100 buffer gets min(0.5, 1) = 0.5, is drawn 100 x 50 and starts 25 rows down.
    // Smaller pictures are enlarged.
    const double scale = std::min(width / pictureWidth, height / pictureHeight);
    cairo_t* cr = cairo_create(target);
    // Translating before scaling keeps the offset in target pixels.
    cairo_translate(cr, (width - pictureWidth * scale) / 2, (height - pictureHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Completes any pending drawing before the pixels are read back through the data pointer.
    cairo_surface_flush(target);
    for (int32_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
        uint8_t* out = rgb + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        // The casts keep the low 8 bits of each shifted word, so the unused top byte never reaches
        // the buffer.
        for (int32_t x = 0; x < width; ++x) {
            out[x * 3] = static_cast<uint8_t>(in[x] >> 16);
            out[x * 3 + 1] = static_cast<uint8_t>(in[x] >> 8);
            out[x * 3 + 2] = static_cast<uint8_t>(in[x]);
        }
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(picture);
    return true;
}
}  // namespace ImageImport
