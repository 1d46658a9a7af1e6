#pragma once

#include <cstdint>
#include <vector>

// Encodes 8-bit RGB pixels, row by row from the top, as a JFIF JPEG stating the
// resolution in dots per inch. Quality 1 to 100; progressive or baseline. Empty when the
// encoder refuses the image.
namespace JPEGEncoder {
std::vector<uint8_t> EncodeRGB(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, int32_t quality,
                               bool progressive, int32_t dotsPerInch);
}
