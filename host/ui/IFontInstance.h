#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"
#include "host/ui/UIIDs.h"

// A font at one size, for measuring text.
class IFontInstance : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IFONTINSTANCE;

    virtual PMReal GetSize() const = 0;
    // The advance of the text and its height (ascent plus descent); both 0 for an empty
    // text.
    virtual void MeasureText(const PMString& text, PMReal* width, PMReal* height) const = 0;
};
