#pragma once

// A small, valid PNG file that declares a picture far larger than its bytes: 8-bit grey rows
// of zeros, which deflate packs about a thousand to one. A decoder that trusts the header
// allocates the whole picture.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace uitest {

inline std::vector<std::uint8_t> PngBomb(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        put32(png, static_cast<std::uint32_t>(data.size()));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
    };
    std::vector<std::uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    chunk("IHDR", header);

    z_stream zip{};
    deflateInit(&zip, Z_BEST_COMPRESSION);
    const std::vector<std::uint8_t> row(std::size_t{width} + 1, 0);  // filter byte 0, then the pixels
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> buffer(64 * 1024);
    for (std::uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        zip.next_in = const_cast<Bytef*>(row.data());
        zip.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            zip.next_out = buffer.data();
            zip.avail_out = static_cast<uInt>(buffer.size());
            deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
            packed.insert(packed.end(), buffer.data(), buffer.data() + (buffer.size() - zip.avail_out));
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

}  // namespace uitest
