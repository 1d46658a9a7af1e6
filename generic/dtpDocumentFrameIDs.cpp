// Frame IDs unique within each page: page templates name their frames by them, so two frames
// of one page must never share one.

#include "generic/dtpDocument.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"

// canSetFrameID answers whether a frame ID is free on an item's page, while ensureUniqueFrameIDs
// repairs a whole document page by page. The repair walks each page twice: the first walk records
// who owns each ID, the second uses assignUniqueID to rename items that have no ID or carry one
// owned by another item. The map of owners lives for one page only, so equal IDs on different
// pages are left alone.
DTP_LOG_AS_PART_OF("dtpDocument.cpp");

namespace {

// Every item of a page with a frame, inside groups as well; not the master spreads.
const dtpPageItemFilter& frameIDFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, true, true, false, false, false);
    return filter;
}

}  // namespace

bool dtpDocument::canSetFrameID(const dtpPageItem* item, const std::wstring& frameID) const {
    if (!fHelper || item == nullptr || item->getPageItemHelper() == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, "canSetFrameID", "Document problem for canSetFrameID");
        return false;
    }
    if (frameID.empty()) return false;
    const std::unique_ptr<dtpPageItemIterator> items =
        fHelper->createPageItemIteratorForNthPage(frameIDFilter(), item->getPageItemHelper()->getPageIndex());
    if (!items) {
        dtpReportError::method(__FILE__, __LINE__, "canSetFrameID", "iterator problem for canSetFrameID");
        return false;
    }
    while (items->hasNext()) {
        const std::unique_ptr<dtpPageItem> other = items->get();
        // The item's own current ID does not count as taken, so setting it again is allowed.
        if (other && other->getKARNPageItemData().frameID == frameID && *other != *item) return false;
    }
    return true;
}

// Returns true when a shared ID was replaced; an item that merely lacked an ID gets one without
// affecting the result.
bool dtpDocument::ensureUniqueFrameIDs() {
    if (!fHelper) {
        dtpReportError::method(__FILE__, __LINE__, "ensureUniqueFrameIDs", "Document problem for ensureUniqueFrameIDs");
        return false;
    }
    bool changed = false;
    const int pages = fHelper->getNumPages();
    for (int page = 0; page < pages; ++page) {
        FrameIDMap frameIDs;
        // The first item in page order owns a shared frame ID.
        const std::unique_ptr<dtpPageItemIterator> owners =
            fHelper->createPageItemIteratorForNthPage(frameIDFilter(), page);
        if (!owners) {
            dtpReportError::method(__FILE__, __LINE__, "ensureUniqueFrameIDs",
                                   "iterator problem for ensureUniqueFrameIDs");
            return false;
        }
        while (owners->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = owners->get();
            if (!item) continue;
            const std::wstring& frameID = item->getKARNPageItemData().frameID;
            // try_emplace leaves an existing entry as it is, so a later item with the same ID
            // cannot take over ownership. The page's IDs must be in the map before the first new
            // one is made up: with 5, 5 and 5-1 on a page, the second item passes over 5-1, which
            // the third owns, and becomes 5-2.
            if (!frameID.empty()) frameIDs.try_emplace(frameID, dtpPageFactory::getPageItemIDData(*item).toString());
        }

        const std::unique_ptr<dtpPageItemIterator> items =
            fHelper->createPageItemIteratorForNthPage(frameIDFilter(), page);
        if (!items) {
            dtpReportError::method(__FILE__, __LINE__, "ensureUniqueFrameIDs",
                                   "iterator problem for ensureUniqueFrameIDs");
            return false;
        }
        while (items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
            const std::wstring identity = dtpPageFactory::getPageItemIDData(*item).toString();
            if (data.frameID.empty()) {
                // The identity string serves as the base, so the item is named after itself unless
                // that ID is already taken.
                assignUniqueID(data, identity, identity, frameIDs, item);
                continue;
            }
            const auto owner = frameIDs.find(data.frameID);
            if (owner == frameIDs.end()) {
                dtpReportError::method(__FILE__, __LINE__, "ensureUniqueFrameIDs",
                                       "Should not be possible - item not found in map");
            } else if (owner->second != identity) {
                // A copy is needed because assignUniqueID overwrites data.frameID while it still
                // reads base. Passing the member itself would let the base grow, from 5 to 5-1 and
                // then to 5-1-2.
                const std::wstring base = data.frameID;
                assignUniqueID(data, base, identity, frameIDs, item);
                changed = true;
            }
        }
    }
    return changed;
}

void dtpDocument::assignUniqueID(dtpKARNPageItemDataHolder& data, const std::wstring& base,
                                 const std::wstring& value, FrameIDMap& frameIDs,
                                 std::unique_ptr<dtpPageItem>& item) {
    data.frameID = base;
    for (int counter = 1; frameIDs.contains(data.frameID); ++counter) {
        data.frameID = base + L"-" + std::to_wstring(counter);
    }
    if (item) item->setKARNPageItemData(data);
    // The new ID is entered at once, so later items of the page find it taken.
    frameIDs[data.frameID] = value;
}
