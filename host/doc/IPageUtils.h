#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// Pages of items and sides of pages.
class IPageUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPAGEUTILS;
    enum PageSide : int32_t { kLeftPage = 0, kUnisexPage = 1, kRightPage = 2 };

    // The page the item's top-level ancestor belongs to: the page it intersects most, the
    // earlier one on a tie; the invalid UID on the pasteboard. A page is its own page.
    virtual UID GetOwnerPageUID(const UIDRef& item) const = 0;
    // In a facing document odd page numbers are right-hand pages; pages of a single-sided
    // document have no side.
    virtual PageSide GetPageSide(const UIDRef& page) const = 0;
    // The page's rectangle on the pasteboard; all zero for what is no page.
    virtual PMRect GetPageBounds(const UIDRef& page) const = 0;
};
