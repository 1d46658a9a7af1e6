#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

#include <cstdint>
#include <string>

class IPMFont;

// Where drawing goes, in the coordinates of what is being drawn. The graphics state (grey
// or colour, opacity, font) is saved and restored as a stack; a path is built point by
// point and filled with the current colour.
class IGraphicsPort : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGRAPHICSPORT;

    virtual void gsave() = 0;
    virtual void grestore() = 0;
    // 0 black to 1 white; replaces the colour.
    virtual void setgray(PMReal gray) = 0;
    virtual void setopacity(PMReal opacity) = 0;
    // Each component from 0 to 1; replaces the grey.
    virtual void setrgbcolor(PMReal red, PMReal green, PMReal blue) = 0;

    virtual void newpath() = 0;
    virtual void moveto(PMReal x, PMReal y) = 0;
    virtual void lineto(PMReal x, PMReal y) = 0;
    virtual void closepath() = 0;
    // Fills the current path and starts an empty one.
    virtual void fill() = 0;

    virtual void selectfont(const IPMFont* font, PMReal size) = 0;
    // The text in the selected font with its baseline starting at the point.
    virtual void show(PMReal x, PMReal y, const PMString& text) = 0;

    // Moves the origin; saved and restored with the graphics state.
    virtual void translate(PMReal x, PMReal y) = 0;
    // Narrows where drawing shows to the rectangle (its top left and size) within the clip in
    // force, and starts an empty path; saved and restored with the graphics state.
    virtual void rectclip(PMReal x, PMReal y, PMReal width, PMReal height) = 0;
    virtual void setlinewidth(PMReal width) = 0;
    // Strokes the current path with the current colour and line width.
    virtual void stroke() = 0;
    // An RGB image record: 3 bytes a pixel, rows of rowBytes, its top left at (x, y), a pixel
    // a unit.
    virtual void drawRGBImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PMReal x,
                              PMReal y) = 0;
    // A PNG picture of the bytes, its top left at (x, y); false when the bytes are no PNG.
    virtual bool drawPNG(const std::string& bytes, PMReal x, PMReal y) = 0;
};
