#pragma once

#include "host/ui/IGraphicsPort.h"

#include <cstdint>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// A graphics port that paints pixels: a white RGB image of the given size in points (one
// pixel a point), drawn with cairo. Text is set in DejaVu Sans whatever font is selected.
// A stand-alone object, made and owned by its caller, not by an object of the model.
class RasterGraphicsPort final : public IGraphicsPort {
public:
    RasterGraphicsPort(int32_t width, int32_t height);
    ~RasterGraphicsPort() override;
    RasterGraphicsPort(const RasterGraphicsPort&) = delete;
    RasterGraphicsPort& operator=(const RasterGraphicsPort&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override;
    void AddRef() const override {}
    void Release() const override {}
    HostObject* GetHostObject() const override { return nullptr; }

    void gsave() override;
    void grestore() override;
    void setgray(PMReal gray) override;
    void setopacity(PMReal opacity) override;
    void setrgbcolor(PMReal red, PMReal green, PMReal blue) override;
    void newpath() override;
    void moveto(PMReal x, PMReal y) override;
    void lineto(PMReal x, PMReal y) override;
    void closepath() override;
    void fill() override;
    void selectfont(const IPMFont* font, PMReal size) override;
    void show(PMReal x, PMReal y, const PMString& text) override;
    void translate(PMReal x, PMReal y) override;
    void rectclip(PMReal x, PMReal y, PMReal width, PMReal height) override;
    void setlinewidth(PMReal width) override;
    void stroke() override;
    void drawRGBImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, PMReal x, PMReal y) override;
    bool drawPNG(const std::string& bytes, PMReal x, PMReal y) override;

    // Helpers for what widgets draw most: a filled rectangle, and its 1-point outline inside.
    void FillRect(PMReal left, PMReal top, PMReal right, PMReal bottom);
    void FrameRect(PMReal left, PMReal top, PMReal right, PMReal bottom);
    // The advance of the text in the selected font.
    PMReal TextWidth(const PMString& text);

    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    // The grey of a pixel, 0 to 255 (the mean of its components); 255 outside the image.
    int32_t GrayAt(int32_t x, int32_t y);
    // The pixel as 0xRRGGBB; white outside.
    uint32_t RGBAt(int32_t x, int32_t y);
    bool WritePNG(const std::string& path);
    // Its cairo context, for drawing code that paints with cairo itself.
    cairo_t* GetContext() const { return fContext; }

private:
    int32_t fWidth;
    int32_t fHeight;
    cairo_surface_t* fSurface;
    cairo_t* fContext;
    double fOpacity = 1;
    double fRed = 0, fGreen = 0, fBlue = 0;
};
