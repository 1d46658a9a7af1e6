#pragma once

// The platform's colour record as the views hand it to the icon decoder: three 16-bit
// components, each holding 0-255 (0.0-1.0 multiplied by 255 and truncated). Only the low
// eight bits of each reach a pixel.

#include <cstdint>

struct RGBColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};
