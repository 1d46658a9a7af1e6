/*
 * Turns PNG bytes held in memory into a cairo surface. Decode checks the size in the header chunk
 * first, then lets cairo pull the bytes through the Read callback, whose position lives in a
 * Reader on Decode's stack. IsReadable runs the same decode and throws the picture away.
 */
#include "host/ui/IconImage.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace {
struct Reader {
    std::string_view bytes;
    size_t at = 0;
};

// A request for more than is left fails whole, without a partial copy. The position never passes
// the end, so the subtraction cannot wrap.
cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<Reader*>(closure);
    if (length > reader->bytes.size() - reader->at) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The size the header chunk declares, checked before cairo allocates the whole picture: the
// same bound as the JPEG reader's, so that a small file cannot ask for gigabytes.
constexpr uint32_t kMaxSide = 16384;

// The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended. The bytes 00 00 01 00
// give 256.
uint32_t BigEndian(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool DeclaresAcceptableSize(std::string_view bytes) {
    uint32_t width = 0;
    uint32_t height = 0;
    return IconImage::DeclaredSize(bytes, width, height) && width > 0 && height > 0 && width <= kMaxSide &&
           height <= kMaxSide;
}
}  // namespace

namespace IconImage {
// The signature takes 8 bytes and the chunk length 4, so the chunk type stands at 12, the width at
// 16 and the height at 20, ending at 24. On false both results are left as they were.
bool DeclaredSize(std::string_view bytes, uint32_t& width, uint32_t& height) {
    if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return false;
    width = BigEndian(bytes, 16);
    height = BigEndian(bytes, 20);
    return true;
}

cairo_surface_t* Decode(std::string_view bytes) {
    if (!DeclaresAcceptableSize(bytes)) return nullptr;
    Reader reader{bytes};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(&Read, &reader);
    // On failure cairo returns a surface in an error state, not null, so the status has to be
    // asked.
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
