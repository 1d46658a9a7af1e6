#pragma once

#include "host/doc/PMPoint.h"

// A rectangle: left, top, right, bottom. A rectangle whose right is not beyond its left or
// whose bottom is not below its top is empty.
class PMRect {
public:
    constexpr PMRect() = default;
    constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
        : fLeft(left), fTop(top), fRight(right), fBottom(bottom) {}
    constexpr PMRect(PMPoint leftTop, PMPoint rightBottom)
        : fLeft(leftTop.x), fTop(leftTop.y), fRight(rightBottom.x), fBottom(rightBottom.y) {}

    constexpr PMReal Left() const { return fLeft; }
    constexpr PMReal Top() const { return fTop; }
    constexpr PMReal Right() const { return fRight; }
    constexpr PMReal Bottom() const { return fBottom; }
    void Left(PMReal v) { fLeft = v; }
    void Top(PMReal v) { fTop = v; }
    void Right(PMReal v) { fRight = v; }
    void Bottom(PMReal v) { fBottom = v; }

    constexpr PMReal Width() const { return fRight - fLeft; }
    constexpr PMReal Height() const { return fBottom - fTop; }
    constexpr PMPoint LeftTop() const { return {fLeft, fTop}; }
    constexpr PMPoint RightBottom() const { return {fRight, fBottom}; }
    constexpr PMPoint GetCenter() const { return {(fLeft + fRight) / 2, (fTop + fBottom) / 2}; }
    constexpr bool IsEmpty() const { return !(fRight > fLeft) || !(fBottom > fTop); }

    // Inside or on the edge, with a tolerance on every side.
    bool Contains(PMPoint p, PMReal tolerance = 0) const;
    // The shared area; an empty rectangle when there is none.
    PMRect Intersection(const PMRect& other) const;
    // Strict: rectangles that only touch do not intersect.
    bool Intersects(const PMRect& other) const;
    // The smallest rectangle holding both.
    PMRect Union(const PMRect& other) const;
    PMRect Offset(PMReal dx, PMReal dy) const { return {fLeft + dx, fTop + dy, fRight + dx, fBottom + dy}; }
    PMRect Inset(PMReal left, PMReal top, PMReal right, PMReal bottom) const {
        return {fLeft + left, fTop + top, fRight - right, fBottom - bottom};
    }

    friend constexpr bool operator==(const PMRect&, const PMRect&) = default;

private:
    PMReal fLeft = 0;
    PMReal fTop = 0;
    PMReal fRight = 0;
    PMReal fBottom = 0;
};
