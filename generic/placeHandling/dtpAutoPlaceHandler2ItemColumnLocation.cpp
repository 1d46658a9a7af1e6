/*
 * Finds the earliest place, by page, then column, then height, among the items passed in one after
 * another. Each item's left edge is first snapped to a column of its page, so that items in one
 * column compare as equal. Page data is cached for one page at a time, which suits items that
 * arrive grouped by page.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemTextHelper.h"

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const dtpSpaceUsageModel::PageInfo& emptyPageInfo() {
    // Static, so the reference returned after a failure stays valid.
    static const dtpSpaceUsageModel::PageInfo mt;
    return mt;
}

// Serves the error message in calcColumnLocation; an item without a text helper gives an empty
// string.
std::wstring itemText(const dtpPageItem& item) {
    dtpPageItemTextHelper* text = item.getPageItemTextHelper();
    if (!text) return std::wstring();
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    text->getTextRange(start, end, storyEnd);
    return text->getText(static_cast<int>(start), static_cast<int>(end), false);
}

}  // namespace

dtpAutoPlaceHandler2::ItemColumnLocation::ItemColumnLocation(dtpDocumentHelper* docHelper,
                                                             const std::wstring& sectionID, int nth)
    : fDocHelper(docHelper), fSectionID(sectionID), fNth(nth) {}

// Reads into a local first, so a failed call leaves the cached page and its index matching.
// fDocHelper must not be null, which both callers check.
bool dtpAutoPlaceHandler2::ItemColumnLocation::cachePage(int pageIndex) {
    dtpSpaceUsageModel::PageInfo info;
    if (!fDocHelper->getPageInfo(info, pageIndex)) return false;
    fPageInfo = std::move(info);
    fCachedPageIndex = pageIndex;
    return true;
}

// The reference leads to the single cache entry, so its content changes when another page is
// loaded.
const dtpSpaceUsageModel::PageInfo& dtpAutoPlaceHandler2::ItemColumnLocation::getPageInfo(int pageIndex) {
    if (pageIndex == fCachedPageIndex) return fPageInfo;
    if (!fDocHelper) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Doc helper is invalid");
        return emptyPageInfo();
    }
    if (!cachePage(pageIndex)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with getting columns for page index %d",
                             pageIndex);
        return emptyPageInfo();
    }
    return fPageInfo;
}

bool dtpAutoPlaceHandler2::ItemColumnLocation::calcColumnLocation(const dtpPageItem* item, int& pageIndex,
                                                                  double& top, double& left, double& bottom) {
    if (!item || !item->getPageItemHelper()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Invalid page item in call to ItemColumnLocation::calcColumnLocation");
        return false;
    }
    pageIndex = item->getPageItemHelper()->getPageIndex();
    if (pageIndex != fCachedPageIndex) {
        if (!fDocHelper) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Doc helper is invalid");
            return false;
        }
        if (!cachePage(pageIndex)) {
            double l = 0, t = 0, r = 0, b = 0;
            item->getLocation(l, t, r, b, true, false);
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Problem with getting location of mount page index %d from %s, %f, %f, %f, %f (%ls)",
                                 pageIndex, item->getPageItemType().c_str(), l, t, r, b, itemText(*item).c_str());
            return false;
        }
    }
    double right = 0;
    item->getLocation(left, top, right, bottom, true, false);
    const std::vector<dtpSpaceUsageModel::Rectangle>& columns = fPageInfo.columns;
    if (columns.empty()) return true;
    // Takes the first column that ends right of the item's left edge, or the last column if none
    // does. With columns 50 to 150 and 170 to 270, a left of 150 or 160 gives 170, and so does
    // 300. Without columns the item's own left is kept.
    double snapped = columns.back().left;
    for (const dtpSpaceUsageModel::Rectangle& column : columns) {
        if (column.right > left) {
            snapped = column.left;
            break;
        }
    }
    left = snapped;
    return true;
}

void dtpAutoPlaceHandler2::ItemColumnLocation::setFromItemTop(const dtpPageItem* item, bool& found, int& pageIndex,
                                                              dtpLocation& location) {
    int itemPage = 0;
    double top = 0, left = 0, bottom = 0;
    if (!calcColumnLocation(item, itemPage, top, left, bottom)) return;
    if (!fSectionID.empty()) {
        const dtpKARNPlaceDataHolder holder = item->getPlaceDataHolder();
        const bool matches = holder.sectionID == fSectionID && holder.sectionIndex == fNth;
        // Until an item of the wanted section and index turns up, other items count as well; after
        // that they are ignored. An empty section ID lets every item count.
        if (fSectionFound && !matches) return;
        if (matches) fSectionFound = true;
    }
    if (found && itemPage > pageIndex) return;
    if (found && itemPage == pageIndex) {
        // A column further left wins even if its item sits lower: 50, 300 replaces 170, 40. The
        // exact comparison of x works because both values are snapped column edges.
        if (location.x > left) {
            location.x = left;
            location.y = top;
        } else if (location.x == left && location.y > top) {
            location.y = top;
        }
        return;
    }
    // Reached by the first item and by one on an earlier page, which replaces the location
    // whatever its column.
    pageIndex = itemPage;
    location.x = left;
    location.y = top;
    found = true;
}
