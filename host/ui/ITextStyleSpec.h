#pragma once

// The font and colour a static text is drawn in, normal and when its row is highlighted: a
// font is the host's interface font number, a colour an interface colour (IInterfaceColors)
// or an RGB colour. A static text starts with the standard text colour (interface colour
// kTextColorIndex) and the standard font in both states.

#include "host/core/HostImpl.h"

inline constexpr PMIID IID_IUIFONTSPEC{0x1F26};
inline constexpr PMIID IID_IUICOLORSPEC{0x1F27};
inline constexpr ImplementationID kUIFontSpecImpl{0x1F55};
inline constexpr ImplementationID kUIColorSpecImpl{0x1F56};

// Interface fonts the plug-ins name: the standard dialog font and its bold form.
inline constexpr int32_t kDialogWindowFont = 263;
inline constexpr int32_t kDialogWindowBoldFont = 264;

class IUIFontSpec : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IUIFONTSPEC;
    virtual void SetFontID(int32_t font) = 0;
    virtual void SetHiliteFontID(int32_t font) = 0;
    virtual int32_t GetFontID() const = 0;
    virtual int32_t GetHiliteFontID() const = 0;
};

class IUIColorSpec : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IUICOLORSPEC;
    enum Part { kText = 0, kHiliteText = 1 };
    struct Color {
        bool rgb = false;
        int32_t interfaceColor = 0;  // when not rgb
        double red = 0, green = 0, blue = 0;
        bool operator==(const Color&) const = default;
    };
    // The interface colours of standard and highlighted text.
    static constexpr int32_t kTextColorIndex = 15;
    static constexpr int32_t kHiliteTextColorIndex = 17;

    virtual void SetInterfaceColor(Part part, int32_t interfaceColor) = 0;
    virtual void SetRGBColor(Part part, double red, double green, double blue) = 0;
    virtual Color GetColor(Part part) const = 0;
};

class UIFontSpec : public HostImpl<IUIFontSpec> {
public:
    using HostImpl<IUIFontSpec>::HostImpl;
    void SetFontID(int32_t font) override { fFont = font; }
    void SetHiliteFontID(int32_t font) override { fHiliteFont = font; }
    int32_t GetFontID() const override { return fFont; }
    int32_t GetHiliteFontID() const override { return fHiliteFont; }

private:
    int32_t fFont = kDialogWindowFont;
    int32_t fHiliteFont = kDialogWindowFont;
};

class UIColorSpec : public HostImpl<IUIColorSpec> {
public:
    using HostImpl<IUIColorSpec>::HostImpl;
    void SetInterfaceColor(Part part, int32_t interfaceColor) override {
        fColors[part] = Color{.rgb = false, .interfaceColor = interfaceColor};
    }
    void SetRGBColor(Part part, double red, double green, double blue) override {
        fColors[part] = Color{.rgb = true, .red = red, .green = green, .blue = blue};
    }
    Color GetColor(Part part) const override { return fColors[part]; }

private:
    Color fColors[2] = {Color{.interfaceColor = kTextColorIndex}, Color{.interfaceColor = kHiliteTextColorIndex}};
};
