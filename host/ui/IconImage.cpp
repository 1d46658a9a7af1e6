#include "host/ui/IconImage.h"

#include <cairo.h>

#include <cstring>

namespace {
struct Reader {
    std::string_view bytes;
    size_t at = 0;
};

cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->bytes.size() - reader->at) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

namespace IconImage {
cairo_surface_t* Decode(std::string_view bytes) {
    Reader reader{bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(&Read, &reader);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

bool IsReadable(std::string_view bytes) {
    cairo_surface_t* image = Decode(bytes);
    if (!image) return false;
    cairo_surface_destroy(image);
    return true;
}
}  // namespace IconImage
