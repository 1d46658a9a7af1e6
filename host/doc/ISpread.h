#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

class ItemManipulator;

// A spread (or a master spread): pages side by side on a layer of their own, and one
// spread layer per document layer holding the spread's top-level items. A top-level item
// belongs to the page it intersects most (the earlier page on a tie), or to the
// pasteboard when it intersects none.
class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISPREAD;

    virtual bool IsMasterSpread() const = 0;
    virtual int32_t GetNumPages() const = 0;
    virtual UID GetNthPageUID(int32_t position) const = 0;
    // -1 for a page of another spread.
    virtual int32_t GetPagePosition(UID page) const = 0;
    // The spread layer that holds the pages.
    virtual UID GetPagesLayerUID() const = 0;
    // The spread layer of a document layer; the invalid UID when the spread has none.
    virtual UID GetSpreadLayerUID(UID documentLayer) const = 0;

    // The top-level items that belong to the page at the position, layer by layer from the
    // bottom and each layer's items from back to front; with includePage the page itself
    // comes first. Items are appended to the list.
    virtual void GetItemsOnPage(int32_t position, UIDList* items, bool includePage = false) const = 0;
    // The top-level items that belong to no page, in the same order.
    virtual void GetPasteboardItems(UIDList* items) const = 0;
    // Every top-level item of the spread, in the same order.
    virtual void GetAllItems(UIDList* items) const = 0;
    // The top-level items whose bounds reach into the horizontal span from left to right
    // (the spread's inner coordinates; touching counts), in the same order.
    virtual void GetItemsAcross(PMReal left, PMReal right, UIDList* items) const = 0;
    // Visits the top-level items in that order, not descending into groups.
    virtual void VisitItems(ItemManipulator* manipulator) const = 0;
};
