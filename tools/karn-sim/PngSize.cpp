/*
 * Reads the width and height of a PNG from its first 24 bytes, without decoding the image or
 * checking what follows them.
 */
#include "tools/karn-sim/PngSize.h"

#include <cstring>

namespace karnsim {

std::optional<std::pair<unsigned, unsigned>> pngSize(const std::vector<unsigned char>& bytes)
{
    // Signature, then the IHDR chunk: length (4), "IHDR", width (4, big-endian), height (4).
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The height ends at byte 24 (8 + 4 + 4 + 4 + 4). Testing the size first keeps both
    // comparisons and word(20) inside the buffer.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    auto word = [&](size_t at) {
        return (unsigned(bytes[at]) << 24) | (unsigned(bytes[at + 1]) << 16) | (unsigned(bytes[at + 2]) << 8) |
               unsigned(bytes[at + 3]);
    };
    return std::make_pair(word(16), word(20));
}

}  // namespace karnsim
