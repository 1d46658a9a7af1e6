#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

// The fill of a page item: a swatch of the document (the invalid UID for none) and its
// tint in percent.
class IGraphicStyle : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGRAPHICSTYLE;

    virtual UID GetFillSwatchUID() const = 0;
    virtual PMReal GetFillTint() const = 0;
    virtual void SetFillSwatchUID(UID swatch) = 0;
    virtual void SetFillTint(PMReal tint) = 0;
};
