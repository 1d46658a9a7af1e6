#pragma once

// The host's image import for previews: a PNG or JPEG picture read from its bytes and
// fitted into a preview's size (its proportions kept, centred) over what the preview's
// pixels already hold. Damaged or other bytes are refused; nothing is read past them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ImageImport {
// A preview fills a box of a few hundred points, so no picture is decoded to more pixels than
// this (64 MB as the 32-bit surface it is decoded to): a larger JPEG is decoded at a half, a
// quarter or an eighth of its size while it is read, the first that fits, and is refused when
// even an eighth does not; a larger PNG is refused from its header, before anything is decoded.
inline constexpr std::size_t kMaxDecodedPixels = std::size_t{16} * 1024 * 1024;
// The eight bytes every PNG file starts with.
inline constexpr std::string_view kPNGSignature("\x89PNG\r\n\x1A\n", 8);

// Whether a reader accepts the bytes as a whole picture.
bool CanImport(std::string_view bytes);
// rgb: width x height pixels of 3 bytes, rows without gaps. False, the pixels unchanged, when
// no reader accepts the bytes.
bool ReadInto(std::string_view bytes, uint8_t* rgb, int32_t width, int32_t height);
}  // namespace ImageImport
