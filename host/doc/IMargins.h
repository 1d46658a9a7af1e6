#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMPoint.h"

// The margins of a page, in points from each edge.
class IMargins : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMARGINS;

    virtual void GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const = 0;
    virtual void SetMargins(PMReal left, PMReal top, PMReal right, PMReal bottom) = 0;
};
