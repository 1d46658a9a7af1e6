#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

// The scale of an item relative to its parent (1 for 100 %).
class ITransformFacade : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITRANSFORMFACADE;

    // False for an object without transformation.
    virtual bool GetItemScale(const UIDRef& item, PMReal* xScale, PMReal* yScale) const = 0;
};
