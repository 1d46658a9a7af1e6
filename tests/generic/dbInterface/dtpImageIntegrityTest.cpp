// Downloaded images are judged whole only when they decode to their end: a PNG or JPEG cut
// anywhere (in its header, in its pixel data, before its end marker) is not, whatever its
// length; bytes of other kinds are not judged.

#include "generic/dbInterface/dtpImageIntegrity.h"

#include <gtest/gtest.h>

// jpeglib.h needs the declarations of stdio.h first.
#include <cstdio>
#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dtpimageintegritytest {

namespace {

using Bytes = std::vector<unsigned char>;

Bytes samplePng() {
    std::ifstream in(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / "IMG-1001.png", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A grey gradient of 64 x 48 pixels, baseline or progressive.
Bytes sampleJpeg(bool progressive) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = 64;
    encoder.image_height = 48;
    encoder.input_components = 1;
    encoder.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&encoder);
    if (progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row(64);
    while (encoder.next_scanline < encoder.image_height) {
        for (unsigned x = 0; x < 64; ++x) row[x] = static_cast<JSAMPLE>((x * 4 + encoder.next_scanline * 5) & 0xFF);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

Bytes cut(const Bytes& bytes, size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(dtpImageIntegrity, OnlyImagesThatDecodeToTheirEndAreWhole) {
    const Bytes png = samplePng();
    ASSERT_GT(png.size(), 100u);
    const Bytes jpegs[] = {sampleJpeg(false), sampleJpeg(true)};
    for (const Bytes& image : {png, jpegs[0], jpegs[1]}) {
        ASSERT_GT(image.size(), 100u);
        EXPECT_TRUE(dtpImageIntegrity::isWhole(image));
        // Cut in the header, in the pixel data, and just before the end marker.
        for (const size_t length : {size_t{12}, image.size() / 2, image.size() - 2}) {
            EXPECT_FALSE(dtpImageIntegrity::isWhole(cut(image, length))) << length << " of " << image.size();
        }
    }
    // Pixel data overwritten: the PNG's checksums and the JPEG's markers no longer hold.
    Bytes damaged = png;
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i) damaged[i] ^= 0x5A;
    EXPECT_FALSE(dtpImageIntegrity::isWhole(damaged));
}

TEST(dtpImageIntegrity, BytesOfOtherKindsAreNotJudged) {
    const std::string kinds[] = {"", "%PDF-1.4 cut", "II* a TIFF cut", "\x89PN"};
    for (const std::string& kind : kinds) {
        EXPECT_TRUE(dtpImageIntegrity::isWhole(Bytes(kind.begin(), kind.end()))) << kind;
    }
}

}  // namespace

}  // namespace dtpimageintegritytest
