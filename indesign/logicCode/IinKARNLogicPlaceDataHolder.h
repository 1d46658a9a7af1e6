#pragma once

// The last placement on a page item or page (and the holder the set-place-data-holder
// command carries).

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class dtpKARNPlaceDataHolder;

class IinKARNLogicPlaceDataHolder : public IPMUnknown {
public:
    virtual const dtpKARNPlaceDataHolder& getData() const = 0;
    // A holder equal to the held one changes nothing; otherwise the change is recorded
    // for undo first. Changes are made inside commands.
    virtual void setData(const dtpKARNPlaceDataHolder& holder) = 0;
};
