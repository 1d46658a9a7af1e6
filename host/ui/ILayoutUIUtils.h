#pragma once

// The layout side of the host's utilities object: the document of the front layout window.

#include "host/core/HostImpl.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"

class IControlView;
class ILayoutControlData;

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
    // A point of the layout view (its window shows the pasteboard unscrolled, a point a
    // pixel) in the coordinates of its document, in which the document's items are placed
    // (the pasteboard's), and the page under it, invalid when there is none; without a view
    // or a document the point unchanged and an invalid page.
    virtual PMPoint ViewToDocument(const ILayoutControlData* view, const PMPoint& where, UID* page) const = 0;
    // The page a layout view shows (its current page); invalid for a null view, a view that is
    // no layout view and a layout view showing no page.
    virtual UID GetCurrentPage(const IControlView* view) const = 0;
};

class LayoutUIUtils : public HostImpl<ILayoutUIUtils> {
public:
    using HostImpl<ILayoutUIUtils>::HostImpl;
    UIDRef GetFrontDocument() const override;
    PMPoint PasteboardToPage(const UIDRef& document, const PMPoint& where, UID* page) const override;
    PMPoint ViewToDocument(const ILayoutControlData* view, const PMPoint& where, UID* page) const override;
    UID GetCurrentPage(const IControlView* view) const override;
};
