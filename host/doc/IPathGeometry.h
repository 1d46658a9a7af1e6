#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

#include <cstdint>
#include <vector>

// The shape of a spline within its bounds: a rectangle, an oval, a polygon whose vertices
// are kept relative to the bounds (0 to 1), so that they follow a resize, or a straight
// line from the bounds' top-left to their bottom-right corner (a horizontal line has no
// height).
class IPathGeometry : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPATHGEOMETRY;
    enum PathKind : int32_t { kRectangle = 0, kOval = 1, kPolygon = 2, kLine = 3 };

    virtual PathKind GetPathKind() const = 0;
    virtual std::vector<PMPoint> GetRelativeVertices() const = 0;
    // The polygon's vertices in inner coordinates; the four corners for a rectangle, the
    // two ends for a line.
    virtual std::vector<PMPoint> GetVertices() const = 0;
    virtual void SetPath(PathKind kind, const std::vector<PMPoint>& relativeVertices) = 0;
};
