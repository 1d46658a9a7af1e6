/*
 * Lists the units and converts by them, both from one constant table. A caller turns a class into
 * an index with Location and passes it to QueryUnitOfMeasure, which creates an object of that
 * class. The object then finds its own size by looking its class up in the same table.
 */
#include "host/session/MeasurementSystem.h"

#include "host/core/ObjectModel.h"

#include <array>

namespace {
struct Unit {
    ClassID cls;
    double pointsPerUnit;
};

constexpr std::array<Unit, 3> kUnits = {{
    {kPointsUnitClass, 1.0},
    {kInchesUnitClass, 72.0},
    {kMillimetresUnitClass, 72.0 / 25.4},
}};
}  // namespace

int32_t MeasurementSystemImpl::GetNumberOfUnits() const {
    return static_cast<int32_t>(kUnits.size());
}

int32_t MeasurementSystemImpl::Location(ClassID unitClass) const {
    for (size_t i = 0; i < kUnits.size(); ++i)
        if (kUnits[i].cls == unitClass)
            return static_cast<int32_t>(i);
    return -1;
}

IUnitOfMeasure* MeasurementSystemImpl::QueryUnitOfMeasure(int32_t index) const {
    // The -1 that Location gives for an unknown class ends here as null.
    if (index < 0 || index >= GetNumberOfUnits())
        return nullptr;
    return static_cast<IUnitOfMeasure*>(
        GetHostObject()->GetObjectModel().CreateObject(kUnits[static_cast<size_t>(index)].cls, IID_IUNITOFMEASURE));
}

double UnitOfMeasureImpl::GetPointsPerUnit() const {
    for (const Unit& unit : kUnits)
        if (unit.cls == GetHostObject()->GetClass())
            return unit.pointsPerUnit;
    // A class outside the table counts as points, which also keeps PointsToUnits from dividing by
    // zero.
    return 1.0;
}

void RegisterMeasurementClasses(ObjectModel& model) {
    model.RegisterImplementation(kMeasurementSystemImpl, "kMeasurementSystemImpl",
                                 &MakeImplementation<MeasurementSystemImpl>);
    model.RegisterImplementation(kUnitOfMeasureImpl, "kUnitOfMeasureImpl", &MakeImplementation<UnitOfMeasureImpl>);
    model.RegisterClass({kPointsUnitClass, kInvalidClass, "kPointsUnitClass", {{IID_IUNITOFMEASURE, kUnitOfMeasureImpl}}});
    model.RegisterClass({kInchesUnitClass, kInvalidClass, "kInchesUnitClass", {{IID_IUNITOFMEASURE, kUnitOfMeasureImpl}}});
    model.RegisterClass(
        {kMillimetresUnitClass, kInvalidClass, "kMillimetresUnitClass", {{IID_IUNITOFMEASURE, kUnitOfMeasureImpl}}});
    model.AddInterfaces(kSessionClass, {{IID_IMEASUREMENTSYSTEM, kMeasurementSystemImpl}});
}
