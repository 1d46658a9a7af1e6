/*
 * Paints each drawing call at once into a cairo image in memory, which can then be read pixel by
 * pixel or written as a PNG. One cairo context carries the path, clip, transform and font size
 * between calls. Colour and opacity are also kept in fields, because cairo takes both together as
 * one source while the port sets them separately. Code that reads or writes pixels directly has to
 * flush or mark the surface around that access.
 */
#include "host/ui/RasterGraphicsPort.h"

#include "host/ui/IconImage.h"

#include "host/export/FontCaches.h"
#include "files/HeldFolders.h"

#include <cairo.h>

#include <algorithm>

// Sizes are clamped to 1 to 32767, the range cairo accepts for an image, so a width of 0 gives a
// one-pixel image rather than a failed surface.
RasterGraphicsPort::RasterGraphicsPort(int32_t width, int32_t height)
    : fWidth(std::clamp(width, 1, 32767)), fHeight(std::clamp(height, 1, 32767)) {
    FontCaches::ReleaseAtExit();
    fSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fWidth, fHeight);
    fContext = cairo_create(fSurface);
    // A new cairo image starts black, so it is painted white before black becomes the drawing
    // colour.
    cairo_set_source_rgb(fContext, 1, 1, 1);
    cairo_paint(fContext);
    cairo_set_source_rgb(fContext, 0, 0, 0);
    cairo_select_font_face(fContext, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(fContext, 12);
}

RasterGraphicsPort::~RasterGraphicsPort() {
    // The context holds its own reference to the surface, so each of the two needs its own
    // destroy.
    cairo_destroy(fContext);
    cairo_surface_destroy(fSurface);
}

IPMUnknown* RasterGraphicsPort::QueryInterface(PMIID iid) const {
    // AddRef and Release do nothing here, so the pointer handed out does not keep the port alive:
    // it is valid only as long as the caller's port.
    return iid == IID_IGRAPHICSPORT || iid == IID_IUNKNOWN ? const_cast<RasterGraphicsPort*>(this) : nullptr;
}

void RasterGraphicsPort::gsave() { cairo_save(fContext); }
void RasterGraphicsPort::grestore() { cairo_restore(fContext); }

void RasterGraphicsPort::setgray(PMReal gray) { setrgbcolor(gray, gray, gray); }

void RasterGraphicsPort::setopacity(PMReal opacity) {
    fOpacity = std::clamp<double>(opacity, 0, 1);
    // Setting a source replaces colour and alpha together, so the last colour is sent again: red
    // followed by opacity 0.5 gives (1, 0, 0, 0.5).
    cairo_set_source_rgba(fContext, fRed, fGreen, fBlue, fOpacity);
}

void RasterGraphicsPort::setrgbcolor(PMReal red, PMReal green, PMReal blue) {
    fRed = std::clamp<double>(red, 0, 1);
    fGreen = std::clamp<double>(green, 0, 1);
    fBlue = std::clamp<double>(blue, 0, 1);
    cairo_set_source_rgba(fContext, fRed, fGreen, fBlue, fOpacity);
}

void RasterGraphicsPort::newpath() { cairo_new_path(fContext); }
void RasterGraphicsPort::moveto(PMReal x, PMReal y) { cairo_move_to(fContext, x, y); }
void RasterGraphicsPort::lineto(PMReal x, PMReal y) { cairo_line_to(fContext, x, y); }
void RasterGraphicsPort::closepath() { cairo_close_path(fContext); }
// cairo_fill clears the path afterwards, so filling and then stroking one shape means building it
// twice.
void RasterGraphicsPort::fill() { cairo_fill(fContext); }

// The font argument is ignored, as the face was fixed in the constructor. A size of zero or less
// becomes 12.
void RasterGraphicsPort::selectfont(const IPMFont*, PMReal size) { cairo_set_font_size(fContext, size > 0 ? size : 12); }

void RasterGraphicsPort::show(PMReal x, PMReal y, const PMString& text) {
    cairo_move_to(fContext, x, y);
    cairo_show_text(fContext, text.GetUTF8String().c_str());
    // cairo leaves the current point at the end of the text; dropping it keeps a later lineto from
    // starting there.
    cairo_new_path(fContext);
}

void RasterGraphicsPort::FillRect(PMReal left, PMReal top, PMReal right, PMReal bottom) {
    // The rectangle is added to the path already begun, if there is one, and the fill then clears
    // it all.
    cairo_rectangle(fContext, left, top, right - left, bottom - top);
    cairo_fill(fContext);
}

void RasterGraphicsPort::FrameRect(PMReal left, PMReal top, PMReal right, PMReal bottom) {
    // Each side is a filled bar one unit thick, kept within the bounds: for (10, 10, 50, 30) the
    // bars cover y 10 to 11, y 29 to 30, x 10 to 11 and x 49 to 50.
    FillRect(left, top, right, top + 1);
    FillRect(left, bottom - 1, right, bottom);
    FillRect(left, top, left + 1, bottom);
    FillRect(right - 1, top, right, bottom);
}

PMReal RasterGraphicsPort::TextWidth(const PMString& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(fContext, text.GetUTF8String().c_str(), &extents);
    // The advance counts trailing spaces, which the inked width would leave out.
    return extents.x_advance;
}

int32_t RasterGraphicsPort::GrayAt(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return 255;
    cairo_surface_flush(fSurface);
    // Rows are stride bytes apart, which cairo chooses, so the row is found in bytes before it is
    // read as 32-bit pixels.
    const unsigned char* row = cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    // The division rounds down: 0xFF8000 gives (255 + 128 + 0) / 3 = 127.
    return static_cast<int32_t>((((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff)) / 3);
}

uint32_t RasterGraphicsPort::RGBAt(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= fWidth || y >= fHeight) return 0xffffff;
    cairo_surface_flush(fSurface);
    const unsigned char* row = cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
    // The top byte of an RGB24 pixel is unused, so it is masked off.
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
}

bool RasterGraphicsPort::WritePNG(const std::string& path) {
    cairo_surface_flush(fSurface);
    // Under the held folders through a new file renamed over the name there, as every file the
    // host writes there; anywhere else (a picture a user asks for) at its path as given.
    if (!HeldFolders::placeOf(path, false).inside)
        return cairo_surface_write_to_png(fSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // The whole PNG is gathered in memory first, so a failed encoding never reaches replaceFile.
    std::string png;
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    return cairo_surface_write_to_png_stream(fSurface, append, &png) == CAIRO_STATUS_SUCCESS &&
           HeldFolders::replaceFile(path, png.data(), png.size());
}

void RasterGraphicsPort::translate(PMReal x, PMReal y) { cairo_translate(fContext, x, y); }

void RasterGraphicsPort::rectclip(PMReal x, PMReal y, PMReal width, PMReal height) {
    // A pending path would otherwise become part of the clip. cairo_clip intersects with the clip
    // in force, so the area can only shrink until a grestore. A negative width or height counts as
    // 0, which leaves nothing to paint.
    cairo_new_path(fContext);
    cairo_rectangle(fContext, x, y, std::max<double>(width, 0), std::max<double>(height, 0));
    cairo_clip(fContext);
}

void RasterGraphicsPort::setlinewidth(PMReal width) { cairo_set_line_width(fContext, width); }

void RasterGraphicsPort::stroke() { cairo_stroke(fContext); }

void RasterGraphicsPort::drawRGBImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PMReal x,
                                      PMReal y) {
    // Rows hold three bytes a pixel and may be padded: a width of 10 needs rowBytes of at least
    // 30.
    if (!pixels || width <= 0 || height <= 0 || rowBytes < width * 3) return;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int32_t row = 0; row < height; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * static_cast<size_t>(stride));
        const uint8_t* in = pixels + static_cast<size_t>(row) * static_cast<size_t>(rowBytes);
        // Bytes 0x10, 0x20, 0x30 become the pixel 0x102030, red highest.
        for (int32_t col = 0; col < width; ++col, in += 3) out[col] = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
    }
    // Tells cairo that the pixels were changed without its knowledge.
    cairo_surface_mark_dirty(image);
    // The image becomes the source only between save and restore, so the port's colour is in force
    // again afterwards.
    cairo_save(fContext);
    cairo_set_source_surface(fContext, image, x, y);
    cairo_paint(fContext);
    cairo_restore(fContext);
    cairo_surface_destroy(image);
}

bool RasterGraphicsPort::drawPNG(const std::string& bytes, PMReal x, PMReal y) {
    cairo_surface_t* picture = IconImage::Decode(bytes);
    if (!picture) return false;
    cairo_save(fContext);
    cairo_set_source_surface(fContext, picture, x, y);
    cairo_paint(fContext);
    cairo_restore(fContext);
    // Decode's surface belongs to this method, which releases it once painted.
    cairo_surface_destroy(picture);
    return true;
}
