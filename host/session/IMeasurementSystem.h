#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

#include <cstdint>

class IUnitOfMeasure;

// The units of measure the host knows, on the session object, each found by its class.
class IMeasurementSystem : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMEASUREMENTSYSTEM;

    virtual int32_t GetNumberOfUnits() const = 0;
    // The index of the unit of the class; -1 when no unit of that class is registered.
    virtual int32_t Location(ClassID unitClass) const = 0;
    // The unit at the index with a reference for the caller; null outside the list.
    virtual IUnitOfMeasure* QueryUnitOfMeasure(int32_t index) const = 0;
};
