#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The document's sections, in the order of their start pages. The first section always
// starts at the document's first page.
class ISectionList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISECTIONLIST;

    virtual int32_t GetSectionCount() const = 0;
    virtual UID GetNthSectionUID(int32_t index) const = 0;
    virtual std::vector<UID> GetSections() const = 0;
    // The index of the section that holds the page; -1 for a page not in the document.
    virtual int32_t GetSectionIndexForPage(UID page) const = 0;
    // The page index at which the section starts; -1 when it holds no page.
    virtual int32_t GetSectionStartIndex(UID section) const = 0;

    virtual void AddSection(UID section) = 0;
    virtual void RemoveSection(UID section) = 0;
};
