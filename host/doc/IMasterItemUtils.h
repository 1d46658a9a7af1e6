#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <vector>

class Database;

// The master items pages show. A page shows the top-level items of one page of its master
// spread: a right-hand page the master's last page, any other page its first; each item
// appears moved by the offset from that master page to the page (master spreads lie on a
// pasteboard of their own). Masters applied to master spreads are not followed.
class IMasterItemUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMASTERITEMUTILS;

    // For each page of the list that lies on the spread, appends the master items it
    // shows whose moved pasteboard bounds meet the page's area (touching counts; the rectangle at the same
    // index, pasteboard coordinates; the page's rectangle when the list is shorter), in
    // the spread's iteration order: to shownOnPages the page for each item, to matrices
    // the master-to-page translation for each item (either may be null). Items on hidden
    // layers are left out unless includeHiddenLayers. The options are accepted as host
    // callers pass them and change nothing here.
    virtual void AppendMasterPageItems(const Database* db, UID spread, const UIDList& pages,
                                       const std::vector<PMRect>& areas, UIDList* items, UIDList* shownOnPages,
                                       std::vector<PMMatrix>* matrices, bool includeHiddenLayers,
                                       int32_t options) const = 0;
};
