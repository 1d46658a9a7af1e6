/*
 * Composes, measures and inverts affine matrices. Then multiplies so that the receiver acts first,
 * and ScaleAbout relies on that order.
 */
#include "host/doc/PMMatrix.h"

#include <algorithm>
#include <cmath>

PMMatrix PMMatrix::ScaleAbout(PMReal sx, PMReal sy, PMPoint fixed) {
    // Moves the fixed point to the origin, scales there and moves back: doubling about x = 10
    // takes 15 to 5, then 10, then 20.
    return Translation(-fixed.x, -fixed.y).Then(Scale(sx, sy)).Then(Translation(fixed.x, fixed.y));
}

PMReal PMMatrix::GetXScale() const {
    // The length of the transformed unit x vector, so a mirroring scale of -2 reports 2.
    return std::hypot(fA, fB);
}

PMReal PMMatrix::GetYScale() const {
    return std::hypot(fC, fD);
}

PMRect PMMatrix::TransformBounds(const PMRect& r) const {
    // Rotation or shear can make any corner the outermost, so all four are needed.
    const PMPoint corners[4] = {Transform(r.LeftTop()), Transform({r.Right(), r.Top()}), Transform(r.RightBottom()),
                                Transform({r.Left(), r.Bottom()})};
    PMRect box(corners[0], corners[0]);
    for (const PMPoint& p : corners)
        box = PMRect(std::min(box.Left(), p.x), std::min(box.Top(), p.y), std::max(box.Right(), p.x),
                     std::max(box.Bottom(), p.y));
    return box;
}

PMMatrix PMMatrix::Then(const PMMatrix& n) const {
    return {n.fA * fA + n.fC * fB,        n.fB * fA + n.fD * fB,        n.fA * fC + n.fC * fD,
            n.fB * fC + n.fD * fD,        n.fA * fTx + n.fC * fTy + n.fTx, n.fB * fTx + n.fD * fTy + n.fTy};
}

bool PMMatrix::Invert(PMMatrix* inverse) const {
    const PMReal det = fA * fD - fB * fC;
    // The limit applies to the determinant: a uniform scale of 1e-7 gives 1e-14 and is refused.
    if (!std::isfinite(det) || std::abs(det) < 1e-12) {
        if (inverse)
            *inverse = PMMatrix();
        return false;
    }
    if (inverse) {
        const PMReal a = fD / det, b = -fB / det, c = -fC / det, d = fA / det;
        *inverse = PMMatrix(a, b, c, d, -(a * fTx + c * fTy), -(b * fTx + d * fTy));
    }
    return true;
}
