#pragma once

// Writes small GIF files for the decoder's tests: a header, a global colour table, an optional
// graphic control extension with a transparent index, one image and its pixel data. The pixel
// data is either the pixels as plain LZW literals (a clear code before the code width would
// grow) or codes given one by one, so that a test can write any stream, damaged or not.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace giftest {

using Colour = std::array<std::uint8_t, 3>;

// Codes of the given widths packed least significant bit first.
inline std::vector<std::uint8_t> packCodes(const std::vector<std::pair<int, int>>& codesAndWidths) {
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const auto& [code, width] : codesAndWidths) {
        buffer |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0) bytes.push_back(static_cast<std::uint8_t>(buffer & 0xFF));
    return bytes;
}

// The colour indices as literal codes of width s + 1: the table never grows far enough to widen
// the codes, because a clear code comes first and again every 2^s - 2 literals.
inline std::vector<std::pair<int, int>> literalCodes(int minCodeSize, const std::vector<std::uint8_t>& indices) {
    const int clear = 1 << minCodeSize;
    const int width = minCodeSize + 1;
    const std::size_t run = static_cast<std::size_t>(clear - 2);
    std::vector<std::pair<int, int>> codes;
    for (std::size_t at = 0; at < indices.size(); ++at) {
        if (at % run == 0) codes.emplace_back(clear, width);
        codes.emplace_back(indices[at], width);
    }
    codes.emplace_back(clear + 1, width);
    return codes;
}

// Data sub-blocks of at most 255 bytes, ended by the zero-length one.
inline std::vector<std::uint8_t> subBlocks(const std::vector<std::uint8_t>& data, std::size_t blockSize = 255) {
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
        const std::size_t count = std::min(blockSize, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(count));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + count));
    }
    out.push_back(0);
    return out;
}

inline void putWord(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

struct GifFile {
    std::string signature = "GIF89a";
    int screenWidth = -1;  // -1: the image's size
    int screenHeight = -1;
    std::vector<Colour> colours;  // a power of two of entries, 2 to 256
    std::optional<int> transparent;
    bool interlaced = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour indices, rows top to bottom
    int minCodeSize = 2;
    std::optional<std::vector<std::pair<int, int>>> codes;  // instead of the pixels' literals

    static int tableBits(std::size_t entries) {
        int bits = 0;
        while ((std::size_t{2} << bits) < entries) ++bits;
        return bits;
    }

    // The pixels in the order the file carries them: the four passes when interlaced.
    std::vector<std::uint8_t> pixelsInFileOrder() const {
        if (!interlaced) return pixels;
        std::vector<std::uint8_t> out;
        const int starts[] = {0, 4, 2, 1};
        const int steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = starts[pass]; y < height; y += steps[pass]) {
                out.insert(out.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
            }
        }
        return out;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out(signature.begin(), signature.end());
        putWord(out, screenWidth < 0 ? width : screenWidth);
        putWord(out, screenHeight < 0 ? height : screenHeight);
        const int bits = tableBits(colours.size());
        out.push_back(static_cast<std::uint8_t>(colours.empty() ? 0 : 0x80 | bits));
        out.push_back(0);
        out.push_back(0);
        if (!colours.empty()) {
            for (std::size_t entry = 0; entry < (std::size_t{2} << bits); ++entry) {
                const Colour c = entry < colours.size() ? colours[entry] : Colour{0, 0, 0};
                out.insert(out.end(), c.begin(), c.end());
            }
        }
        if (transparent) {
            const std::uint8_t control[] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(*transparent), 0};
            out.insert(out.end(), std::begin(control), std::end(control));
        }
        out.push_back(0x2C);
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, width);
        putWord(out, height);
        out.push_back(interlaced ? 0x40 : 0);
        out.push_back(static_cast<std::uint8_t>(minCodeSize));
        const std::vector<std::uint8_t> data =
            packCodes(codes ? *codes : literalCodes(minCodeSize, pixelsInFileOrder()));
        const std::vector<std::uint8_t> blocks = subBlocks(data);
        out.insert(out.end(), blocks.begin(), blocks.end());
        out.push_back(0x3B);
        return out;
    }
};

}  // namespace giftest
