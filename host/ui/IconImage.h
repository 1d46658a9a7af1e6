#pragma once

// Icons of the plug-ins' resources: PNG files, decoded with cairo from their bytes. A damaged
// file is refused; decoding never reads past the bytes it is given.

#include <cstdint>
#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace IconImage {
// A new image surface of the PNG bytes, which the caller destroys; null when the bytes are
// no readable PNG image.
cairo_surface_t* Decode(std::string_view bytes);
bool IsReadable(std::string_view bytes);
// The width and height the PNG's header chunk declares; false when the bytes have none.
bool DeclaredSize(std::string_view bytes, uint32_t& width, uint32_t& height);
}  // namespace IconImage
