#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"

// The stacking order of items among their siblings.
class IArrangeUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IARRANGEUTILS;

    // Sorts the items from back to front (items of one parent by their index).
    virtual void SortByStacking(UIDList* items) const = 0;
    // True when some item is not already at the back (front) of its siblings.
    virtual bool CanSendToBack(const UIDList& items) const = 0;
    virtual bool CanBringToFront(const UIDList& items) const = 0;
    // Process the arrangement commands.
    virtual ErrorCode SendToBack(const UIDList& items) const = 0;
    virtual ErrorCode BringToFront(const UIDList& items) const = 0;
};
