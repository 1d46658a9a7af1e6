/*
 * Answers containment and overlap questions about rectangles and combines them by taking the
 * larger or smaller of matching edges.
 */
#include "host/doc/PMRect.h"

#include <algorithm>

bool PMRect::Contains(PMPoint p, PMReal tolerance) const {
    return p.x >= fLeft - tolerance && p.x <= fRight + tolerance && p.y >= fTop - tolerance && p.y <= fBottom + tolerance;
}

PMRect PMRect::Intersection(const PMRect& other) const {
    PMRect shared(std::max(fLeft, other.fLeft), std::max(fTop, other.fTop), std::min(fRight, other.fRight),
                  std::min(fBottom, other.fBottom));
    // Disjoint inputs give crossed edges, such as left 20 and right 10; these become the zero
    // rectangle, so callers never see a negative width.
    return shared.IsEmpty() ? PMRect() : shared;
}

bool PMRect::Intersects(const PMRect& other) const {
    return fRight > other.fLeft && other.fRight > fLeft && fBottom > other.fTop && other.fBottom > fTop;
}

PMRect PMRect::Union(const PMRect& other) const {
    return {std::min(fLeft, other.fLeft), std::min(fTop, other.fTop), std::max(fRight, other.fRight),
            std::max(fBottom, other.fBottom)};
}
