#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The document's pages in spread order (master pages not included), and their labels.
class IPageList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPAGELIST;

    virtual int32_t GetPageCount() const = 0;
    virtual UID GetNthPageUID(int32_t index) const = 0;
    virtual int32_t GetPageIndex(UID page) const = 0;
    virtual std::vector<UID> GetPages() const = 0;
    // The page's number in its section as text, with the section's prefix in front when
    // asked; empty for a page that is not in the list.
    virtual PMString GetPageString(UID page, bool withPrefix) const = 0;
    // The number in its section; 0 for a page that is not in the list.
    virtual int32_t GetPageNumber(UID page) const = 0;
};
