#pragma once

// The server binding of a page item (and the holder the set-page-item-data command carries).

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class dtpKARNPageItemDataHolder;

class IinKARNPageItemData : public IPMUnknown {
public:
    // The holder's own flag, stored and compared with the rest of it.
    virtual bool getFitHeightToContent() const = 0;
    virtual void setFitHeightToContent(bool fit) = 0;
    virtual const dtpKARNPageItemDataHolder& getData() const = 0;
    // A holder equal to the held one changes nothing; otherwise the change is recorded
    // for undo first. Changes are made inside commands.
    virtual void setData(const dtpKARNPageItemDataHolder& holder) = 0;
};
