#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IMeasurementSystem.h"
#include "host/session/IUnitOfMeasure.h"

class ObjectModel;

// The session's measurement system lists the point, the inch and the millimetre, in that
// order; a unit is made from its class on request.
class MeasurementSystemImpl : public HostImpl<IMeasurementSystem> {
public:
    using HostImpl<IMeasurementSystem>::HostImpl;
    int32_t GetNumberOfUnits() const override;
    int32_t Location(ClassID unitClass) const override;
    IUnitOfMeasure* QueryUnitOfMeasure(int32_t index) const override;
};

// One implementation serves every unit: its class gives its size in points.
class UnitOfMeasureImpl : public HostImpl<IUnitOfMeasure> {
public:
    using HostImpl<IUnitOfMeasure>::HostImpl;
    double UnitsToPoints(double units) const override { return units * GetPointsPerUnit(); }
    double PointsToUnits(double points) const override { return points / GetPointsPerUnit(); }
    double GetPointsPerUnit() const override;
};

// Registers the units and the measurement system (on the session object).
void RegisterMeasurementClasses(ObjectModel& model);
