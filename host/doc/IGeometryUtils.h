#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

// The bounds of an object in the larger spaces.
class IGeometryUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGEOMETRYUTILS;

    // All zero for an object without geometry.
    virtual PMRect GetPasteboardBounds(const UIDRef& item) const = 0;
    virtual PMRect GetParentBounds(const UIDRef& item) const = 0;
};
