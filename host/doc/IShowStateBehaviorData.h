#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// A behaviour that makes a state of a multi-state object the active one.
class IShowStateBehaviorData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISHOWSTATEBEHAVIORDATA;

    virtual UID GetTargetObject() const = 0;
    virtual int32_t GetTargetState() const = 0;
    virtual void Set(UID object, int32_t stateKey) = 0;
};
