#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMMatrix.h"

// Where an object's inner coordinates lie in its parent's. A spread's parent space is the
// pasteboard: one plane on which the spreads are stacked from the top with a fixed gap,
// each spread's origin at the spine (x = 0) and at the vertical centre of its pages.
// Pages and spreads are placed by the model; items carry their own transformation.
class ITransform : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITRANSFORM;

    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    // The whole chain up to the pasteboard (for an object outside spreads: to its root).
    virtual PMMatrix GetInnerToPasteboardMatrix() const = 0;
    // False for objects the model places.
    virtual bool SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
};
