#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

// A font face. Its measures scale with the point size.
class IPMFont : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPMFONT;

    virtual PMString GetFontName() const = 0;
    // Above and below the baseline at the size.
    virtual PMReal GetAscent(PMReal size) const = 0;
    virtual PMReal GetDescent(PMReal size) const = 0;
    // The gap between one line's descent and the next line's ascent at the size.
    virtual PMReal GetLeading(PMReal size) const = 0;
};
