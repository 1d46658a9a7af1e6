#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

// What kind of page item an object is. Every test is false for an object that does not
// exist.
class IPageItemTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPAGEITEMTYPEUTILS;

    // A spline whose child is a text column item.
    virtual bool IsTextFrame(const UIDRef& item) const = 0;
    virtual bool IsGroup(const UIDRef& item) const = 0;
    virtual bool IsButton(const UIDRef& item) const = 0;
    virtual bool IsMultiStateObject(const UIDRef& item) const = 0;
    // A spline that is not a text frame (empty or holding graphics).
    virtual bool IsGraphicFrame(const UIDRef& item) const = 0;
    // Placed graphic content (an imported image).
    virtual bool IsGraphic(const UIDRef& item) const = 0;
    virtual bool IsInline(const UIDRef& item) const = 0;
};
