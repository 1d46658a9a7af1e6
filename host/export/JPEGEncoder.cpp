#include "host/export/JPEGEncoder.h"

#include "host/export/JpegErrorJump.h"

#include <cstdlib>

namespace {
// Runs libjpeg in a frame of its own without C++ objects, since its errors jump back here.
bool Compress(const uint8_t* rgb, int32_t width, int32_t height, int32_t quality, bool progressive,
              int32_t dotsPerInch, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct cinfo{};
    JpegErrorJump jerr{};
    cinfo.err = jerr.Install();
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(dotsPerInch);
    cinfo.Y_density = static_cast<UINT16>(dotsPerInch);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}
}  // namespace

namespace JPEGEncoder {
std::vector<uint8_t> EncodeRGB(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t quality,
                               bool progressive, int32_t dotsPerInch) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // After a failure the buffer may already be gone with the destination's growth, so
    // only a finished image hands it over.
    if (!Compress(rgb.data(), width, height, quality, progressive, dotsPerInch, &out, &size) || !out)
        return {};
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}
}  // namespace JPEGEncoder
