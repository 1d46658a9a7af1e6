#pragma once

// The fonts the host's interface draws its own texts in, by their number, on the session
// (0x154). The stand-in host has one face for them, the face the raster port sets every text
// in (DejaVu Sans), and one size: panel texts (0x107) at 10 points. Their measures are that
// face's as cairo gives them, so a text measured through them is as wide as the raster port
// draws it.

#include "host/core/IPMUnknown.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class IPMFont;

inline constexpr PMIID IID_IINTERFACEFONTS{0x154};
inline constexpr ImplementationID kInterfaceFontsImpl{0x1F78};

// The font of texts inside panels and their views.
inline constexpr int32_t kPanelTextFontID = 0x107;

class IInterfaceFonts : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINTERFACEFONTS;
    // The face of the font with a reference for the caller; null for a number the host does
    // not have. Measure it at GetFontSize through the font manager's QueryFontInstance.
    virtual IPMFont* QueryFont(int32_t fontID) const = 0;
    // Its size in points; 0 for a number the host does not have.
    virtual PMReal GetFontSize(int32_t fontID) const = 0;
};
