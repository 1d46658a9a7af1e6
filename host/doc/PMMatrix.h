#pragma once

#include "host/doc/PMRect.h"

// An affine transformation: x' = a x + c y + tx, y' = b x + d y + ty. The model builds only
// translations and scalings, but every operation is general.
class PMMatrix {
public:
    constexpr PMMatrix() = default;
    constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty) {}

    static constexpr PMMatrix Translation(PMReal dx, PMReal dy) { return {1, 0, 0, 1, dx, dy}; }
    static constexpr PMMatrix Scale(PMReal sx, PMReal sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Scaling that keeps the given point where it is.
    static PMMatrix ScaleAbout(PMReal sx, PMReal sy, PMPoint fixed);

    constexpr PMReal A() const { return fA; }
    constexpr PMReal B() const { return fB; }
    constexpr PMReal C() const { return fC; }
    constexpr PMReal D() const { return fD; }
    constexpr PMReal Tx() const { return fTx; }
    constexpr PMReal Ty() const { return fTy; }
    PMReal GetXScale() const;
    PMReal GetYScale() const;
    bool IsIdentity() const { return *this == PMMatrix(); }

    PMPoint Transform(PMPoint p) const { return {fA * p.x + fC * p.y + fTx, fB * p.x + fD * p.y + fTy}; }
    // The bounding box of the transformed corners.
    PMRect TransformBounds(const PMRect& r) const;
    // This transformation, then the other one.
    PMMatrix Then(const PMMatrix& next) const;
    // False (and the identity) for a transformation that cannot be undone.
    bool Invert(PMMatrix* inverse) const;

    friend constexpr bool operator==(const PMMatrix&, const PMMatrix&) = default;

private:
    PMReal fA = 1;
    PMReal fB = 0;
    PMReal fC = 0;
    PMReal fD = 1;
    PMReal fTx = 0;
    PMReal fTy = 0;
};
