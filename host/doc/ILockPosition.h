#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

// An item whose position is locked.
class ILockPosition : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILOCKPOSITION;

    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
};
