/*
 * Decodes a JPEG held in memory with libjpeg so that single pixels can be probed for their grey.
 * Decompress fills a local image row by row, and DecodeJPEG replaces it with an empty one on
 * failure, so partly decoded pixels are not returned.
 */
#include "host/export/testsupport/DecodedJPEG.h"

#include "host/export/JpegErrorJump.h"

namespace exportfixture {
namespace {
bool Decompress(const std::vector<uint8_t>& bytes, DecodedJPEG* image) {
    jpeg_decompress_struct cinfo{};
    JpegErrorJump jerr{};
    cinfo.err = jerr.Install();
    // A jump to this point makes setjmp return nonzero. It is armed before the first libjpeg call,
    // and cinfo is zeroed so that destroying it works even if creation failed.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Set after the header is read, which chooses defaults, and before decompression starts, which
    // fixes the output format.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    image->width = static_cast<int32_t>(cinfo.output_width);
    image->height = static_cast<int32_t>(cinfo.output_height);
    image->dotsPerInch = cinfo.density_unit == 1 ? cinfo.X_density : 0;
    image->rgb.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->rgb.data() + static_cast<size_t>(cinfo.output_scanline) * image->width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // A truncated image decodes with warnings (missing data is filled in): it is no image.
    return jerr.warnings == 0;
}
}  // namespace

int32_t DecodedJPEG::GreyAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return -1;
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return (rgb[at] + rgb[at + 1] + rgb[at + 2]) / 3;
}

DecodedJPEG DecodeJPEG(const std::vector<uint8_t>& bytes) {
    DecodedJPEG image;
    if (bytes.empty() || !Decompress(bytes, &image))
        return DecodedJPEG();
    return image;
}
}  // namespace exportfixture
