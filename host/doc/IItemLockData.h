#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

// Whether an item's content may be changed: not while its position is locked.
class IItemLockData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IITEMLOCKDATA;

    virtual bool GetInsertLock() const = 0;
};
