/*
 * Interface text is measured by asking cairo for the metrics of one face, selected on a tiny image
 * surface. InterfaceFonts hands out two kinds of object: a font that takes a size with each
 * question and builds a context for that answer, and an instance fixed to one size that keeps its
 * context for repeated measuring. QueryFaceInstance accepts only a font that QueryFont made, since
 * it checks the concrete type.
 */
#include "host/ui/InterfaceFonts.h"

#include "host/core/StandaloneImpl.h"
#include "host/export/FontCaches.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IPMFont.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {
// A context on a one-pixel image, the kind of surface the raster port draws on, so that
// metrics are hinted as its text is.
class FaceContext {
public:
    explicit FaceContext(PMReal size) {
        FontCaches::ReleaseAtExit();
        fSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        fContext = cairo_create(fSurface);
        cairo_select_font_face(fContext, InterfaceFonts::kFaceName, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(fContext, size);
    }
    ~FaceContext() {
        cairo_destroy(fContext);
        cairo_surface_destroy(fSurface);
    }
    // The destructor gives up both cairo handles, so a copy would release them a second time.
    FaceContext(const FaceContext&) = delete;
    FaceContext& operator=(const FaceContext&) = delete;

    cairo_font_extents_t Extents() const {
        cairo_font_extents_t extents{};
        cairo_font_extents(fContext, &extents);
        return extents;
    }
    PMReal Advance(const PMString& text) const {
        cairo_text_extents_t extents{};
        cairo_text_extents(fContext, text.GetUTF8String().c_str(), &extents);
        // The advance is how far the pen moves, not the width of the ink, so trailing spaces
        // count.
        return extents.x_advance;
    }

private:
    cairo_surface_t* fSurface;
    cairo_t* fContext;
};

class InterfaceFace : public StandaloneImpl<IPMFont> {
public:
    InterfaceFace() : StandaloneImpl<IPMFont>(IID_IPMFONT) {}
    PMString GetFontName() const override { return PMString(InterfaceFonts::kFaceName, false); }
    PMReal GetAscent(PMReal size) const override { return Measured(size).ascent; }
    PMReal GetDescent(PMReal size) const override { return Measured(size).descent; }
    PMReal GetLeading(PMReal size) const override {
        const cairo_font_extents_t extents = Measured(size);
        // Cairo's height is the distance between baselines and may be less than ascent plus
        // descent: 12 with 10 and 3 would give -1, which becomes 0.
        return std::max(0.0, extents.height - extents.ascent - extents.descent);
    }

private:
    // A size that is not finite or not above 0 gives all-zero metrics without reaching cairo.
    static cairo_font_extents_t Measured(PMReal size) {
        if (!std::isfinite(size) || size <= 0) return {};
        return FaceContext(size).Extents();
    }
};

class InterfaceFaceInstance : public StandaloneImpl<IFontInstance> {
public:
    explicit InterfaceFaceInstance(PMReal size)
        : StandaloneImpl<IFontInstance>(IID_IFONTINSTANCE), fSize(size), fContext(size) {}
    PMReal GetSize() const override { return fSize; }
    // Either result pointer may be null. The height comes from the face, so "a" and "Ag" are
    // equally high; empty text measures 0 both ways.
    void MeasureText(const PMString& text, PMReal* width, PMReal* height) const override {
        if (width) *width = text.IsEmpty() ? 0 : fContext.Advance(text);
        if (height) {
            const cairo_font_extents_t extents = fContext.Extents();
            *height = text.IsEmpty() ? 0 : extents.ascent + extents.descent;
        }
    }

private:
    PMReal fSize;
    FaceContext fContext;
};
}  // namespace

IPMFont* InterfaceFonts::QueryFont(int32_t fontID) const {
    return fontID == kPanelTextFontID ? new InterfaceFace() : nullptr;
}

PMReal InterfaceFonts::GetFontSize(int32_t fontID) const {
    return fontID == kPanelTextFontID ? kPanelTextSize : 0;
}

IFontInstance* InterfaceFonts::QueryFaceInstance(const IPMFont* font, PMReal size) {
    // The cast also yields null for a null font, so that case needs no test of its own.
    if (!dynamic_cast<const InterfaceFace*>(font) || !std::isfinite(size) || size <= 0) return nullptr;
    return new InterfaceFaceInstance(size);
}
