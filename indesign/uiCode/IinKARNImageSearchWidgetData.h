#pragma once

// What the image search grid shows: the found objects and the one selected.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "host/core/IPMUnknown.h"
#include "indesign/uiCode/inKARNUIDragDropIDs.h"

#include <cstdint>

class IinKARNImageSearchWidgetData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNIMAGESEARCHWIDGETDATA;
    // The index of the selected result; -1 when none is.
    virtual int32_t getSelection() const = 0;
    // The result at the index; an empty detail outside the results.
    virtual dtpObjectDetail getObject(int32_t index) const = 0;
};
