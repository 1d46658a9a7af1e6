#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

class IFontInstance;
class IPMFont;

// The fonts of the host, on the session object. The stand-in host has one font for
// documents, its default, whose measures follow the composition rules: each character
// advances 0.5 x size (a zero-width no-break space and line ends nothing), ascent 0.8 x
// size, descent 0.2 x size, leading 0.2 x size. The interface's face (IInterfaceFonts) is
// not among its names; an instance of it measures as the raster port draws.
class IFontMgr : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IFONTMGR;

    virtual PMString GetDefaultFontName() const = 0;
    // The font of that name with a reference for the caller; null for a name the host
    // does not know.
    virtual IPMFont* QueryFont(const PMString& name) const = 0;
    // The font at the size (points, above 0) with a reference for the caller; null
    // without a font or size.
    virtual IFontInstance* QueryFontInstance(const IPMFont* font, PMReal size) const = 0;
};
