/*
 * Sets swatch and tint through separate calls, with one ErrorCode for the whole list.
 */
#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

// The fill of items, through the fill commands.
class IGraphicAttrUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGRAPHICATTRUTILS;

    virtual ErrorCode ApplyFillSwatch(const UIDList& items, UID swatch) const = 0;
    // In percent, as IGraphicStyle keeps it: half strength is 50, not 0.5.
    virtual ErrorCode ApplyFillTint(const UIDList& items, PMReal tint) const = 0;
};
