#include "generic/dbInterface/dtpImageIntegrity.h"

#include <png.h>
// jpeglib.h needs the declarations of stdio.h first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstring>

namespace {

bool isPng(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool isJpeg(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

struct PngSource {
    const std::vector<unsigned char>* bytes;
    std::size_t position;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->bytes->size() - source->position < count) png_error(png, "the image ends early");
    std::memcpy(out, source->bytes->data() + source->position, count);
    source->position += count;
}

void quietPngWarning(png_structp, png_const_charp) {}

// A damaged image is an answer here, not a message for the console.
[[noreturn]] void quietPngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Every row of every pass, one row at a time into the caller's buffer (which a jump back
// must find as it was), then the chunks up to the end marker.
bool decodePng(const std::vector<unsigned char>& bytes, std::vector<png_byte>& row) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{&bytes, 0};
    // libpng reports a damaged or cut image by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readPngBytes);
    png_read_info(png, info);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row.data(), nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool pngIsWhole(const std::vector<unsigned char>& bytes) {
    std::vector<png_byte> row;
    return decodePng(bytes, row);
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void failJpeg(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<JpegErrors*>(decoder->err)->jump, 1);
}

// Warnings (such as data that ends before the end marker) are counted, not printed.
void countJpegMessage(j_common_ptr decoder, int level) {
    if (level < 0) ++decoder->err->num_warnings;
}

// Every scanline, into the caller's buffer; an image that ends early makes libjpeg warn and
// pad it, which counts as damage.
bool decodeJpeg(const std::vector<unsigned char>& bytes, std::vector<JSAMPLE>& row) {
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.emit_message = countJpegMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    jpeg_start_decompress(&decoder);
    row.resize(static_cast<std::size_t>(decoder.output_width) * static_cast<std::size_t>(decoder.output_components));
    JSAMPROW rows[1] = {row.data()};
    while (decoder.output_scanline < decoder.output_height) jpeg_read_scanlines(&decoder, rows, 1);
    jpeg_finish_decompress(&decoder);
    const bool whole = errors.manager.num_warnings == 0;
    jpeg_destroy_decompress(&decoder);
    return whole;
}

bool jpegIsWhole(const std::vector<unsigned char>& bytes) {
    std::vector<JSAMPLE> row;
    return decodeJpeg(bytes, row);
}

}  // namespace

bool dtpImageIntegrity::isWhole(const std::vector<unsigned char>& bytes) {
    if (isPng(bytes)) return pngIsWhole(bytes);
    if (isJpeg(bytes)) return jpegIsWhole(bytes);
    return true;
}
