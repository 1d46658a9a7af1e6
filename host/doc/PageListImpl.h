#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IPageList.h"

// The pages of the spreads, read afresh at every call.
class PageListImpl : public HostImpl<IPageList> {
public:
    using HostImpl<IPageList>::HostImpl;
    int32_t GetPageCount() const override;
    UID GetNthPageUID(int32_t index) const override;
    int32_t GetPageIndex(UID page) const override;
    std::vector<UID> GetPages() const override;
    PMString GetPageString(UID page, bool withPrefix) const override;
    int32_t GetPageNumber(UID page) const override;
};
