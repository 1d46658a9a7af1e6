#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

// The part of one document layer that lies on one spread: its children are the layer's
// top-level items on that spread, back to front.
class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISPREADLAYER;

    virtual UID GetDocLayerUID() const = 0;
    virtual void SetDocLayerUID(UID layer) = 0;
};
