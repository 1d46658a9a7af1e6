#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <vector>

// Making splines and telling their shapes.
class IPathUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPATHUTILS;
    enum PathClass : int32_t { kNoPath = 0, kLinePath = 1, kRectanglePath = 2, kSquarePath = 3, kOvalPath = 4, kPolygonPath = 5 };

    // Each processes the new-item command: the bounds are in the parent's coordinates (a
    // parent reference with the invalid UID makes an item without parent). The null
    // reference when the command fails.
    virtual UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds) const = 0;
    virtual UIDRef CreateOvalSpline(const UIDRef& parent, const PMRect& bounds) const = 0;
    virtual UIDRef CreatePolygonSpline(const UIDRef& parent, const PMRect& bounds,
                                       const std::vector<PMPoint>& relativeVertices) const = 0;
    virtual PathClass ClassifyPath(const UIDRef& item) const = 0;
};
