#pragma once

#include <cstdint>
#include <vector>

namespace exportfixture {
// A JPEG decoded to 8-bit RGB; width 0 when the bytes are no complete JPEG.
struct DecodedJPEG {
    int32_t width = 0;
    int32_t height = 0;
    int32_t dotsPerInch = 0;  // the stated resolution; 0 when none is stated in inches
    std::vector<uint8_t> rgb;

    bool IsValid() const { return width > 0 && height > 0; }
    // The grey of the pixel (the mean of its channels, 0 to 255); -1 outside the image.
    int32_t GreyAt(int32_t x, int32_t y) const;
};

DecodedJPEG DecodeJPEG(const std::vector<uint8_t>& bytes);
}  // namespace exportfixture
