#pragma once

// What a companion plug-in learns of the page items the plug-in changes, on the page items
// it adds this interface to. Every call is a notice: nothing is read back, and the item is
// handled alike with or without a companion.

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class IinKARNPageItemCompanion : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNPAGEITEMCOMPANION;

    // The text frame is about to be split at the position.
    virtual void splitting(double position) = 0;
    // The item is about to be adjusted: whether it may be split, and whether its height
    // follows its content.
    virtual void adjusting(bool splitAllowed, bool fitHeightToContent) = 0;
    // The item is about to be deleted.
    virtual void destroying() = 0;
};
