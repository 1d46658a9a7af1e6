#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

// A unit of measure: lengths in it and in points, one into the other. Each unit is an
// object of its own class (kPointsUnitClass, kInchesUnitClass, kMillimetresUnitClass).
class IUnitOfMeasure : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IUNITOFMEASURE;

    virtual double UnitsToPoints(double units) const = 0;
    virtual double PointsToUnits(double points) const = 0;
    // How many points one unit is: 1 for the point, 72 for the inch, 72 / 25.4 for the
    // millimetre.
    virtual double GetPointsPerUnit() const = 0;
};
