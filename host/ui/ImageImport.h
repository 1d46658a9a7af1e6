#pragma once

// The host's image import for previews: a PNG or JPEG picture read from its bytes and
// fitted into a preview's size (its proportions kept, centred) over what the preview's
// pixels already hold. Damaged or other bytes are refused; nothing is read past them.

#include <cstdint>
#include <string_view>

namespace ImageImport {
// Whether a reader accepts the bytes as a whole picture.
bool CanImport(std::string_view bytes);
// rgb: width x height pixels of 3 bytes, rows without gaps. False, the pixels unchanged, when
// no reader accepts the bytes.
bool ReadInto(std::string_view bytes, uint8_t* rgb, int32_t width, int32_t height);
}  // namespace ImageImport
