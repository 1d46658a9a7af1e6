#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

// The bounds of an object's path in its inner coordinates. A group, a button, a
// multi-state object, a state and an inline take the union of their children's bounds;
// a text frame's column item lies inside its frame's insets.
class IGeometry : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGEOMETRY;

    virtual PMRect GetPathBoundingBox() const = 0;
    // False for objects whose bounds follow from others.
    virtual bool SetPathBoundingBox(const PMRect& bounds) = 0;
};
