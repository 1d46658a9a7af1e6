#pragma once

// Icons of the plug-ins' resources: PNG files, decoded with cairo from their bytes. A damaged
// file is refused; decoding never reads past the bytes it is given.

#include <string_view>

typedef struct _cairo_surface cairo_surface_t;

namespace IconImage {
// A new image surface of the PNG bytes, which the caller destroys; null when the bytes are
// no readable PNG image.
cairo_surface_t* Decode(std::string_view bytes);
bool IsReadable(std::string_view bytes);
}  // namespace IconImage
