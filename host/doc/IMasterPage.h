#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

// The master spread applied to a page; the invalid UID for none.
class IMasterPage : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMASTERPAGE;

    virtual UID GetMasterSpreadUID() const = 0;
    // True for a master spread of the page's document (or the invalid UID), except the
    // page's own master spread.
    virtual bool CanApplyMaster(UID master) const = 0;
    virtual void SetMasterSpreadUID(UID master) = 0;
};
