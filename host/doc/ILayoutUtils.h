#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

// Layers of items.
class ILayoutUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTUTILS;

    // The spread layer the item lies on (through its ancestors); the invalid UID for an
    // item outside spreads.
    virtual UID GetSpreadLayerUID(const UIDRef& item) const = 0;
    // The document layer of that spread layer.
    virtual UID GetDocumentLayerUID(const UIDRef& item) const = 0;
    // True when every item exists and lies on a visible layer.
    virtual bool PassesLayoutTest(const UIDList& items) const = 0;
};
