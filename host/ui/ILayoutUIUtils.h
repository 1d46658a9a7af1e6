#pragma once

// The layout side of the host's utilities object: the document of the front layout window.

#include "host/core/HostImpl.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"

inline constexpr PMIID IID_ILAYOUTUIUTILS{0x1D03E};
inline constexpr ImplementationID kLayoutUIUtilsImpl{0x1F1C};

class ILayoutUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTUIUTILS;
    // The front document (its database and root); empty when no document is open.
    virtual UIDRef GetFrontDocument() const = 0;
    // A point of a layout view (pasteboard coordinates) in the coordinates of the document's
    // page under it (its top left corner the origin), and that page; no page under it: the
    // point unchanged and an invalid page.
    virtual PMPoint PasteboardToPage(const UIDRef& document, const PMPoint& where, UID* page) const = 0;
};

class LayoutUIUtils : public HostImpl<ILayoutUIUtils> {
public:
    using HostImpl<ILayoutUIUtils>::HostImpl;
    UIDRef GetFrontDocument() const override;
    PMPoint PasteboardToPage(const UIDRef& document, const PMPoint& where, UID* page) const override;
};
