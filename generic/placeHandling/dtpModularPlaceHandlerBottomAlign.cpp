// The end of a mount: frames flagged to align at the bottom are moved down, per version, to
// the bottom of the column or of the plan cell, and the column-balancing records of the
// request follow what was placed and what a resplit removed.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/PlacePositionData.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Finishes a mount by pushing bottom-aligned frames down and by keeping the request's position and
// balancing records in line with the frames that exist. alignMountBottom first gathers the flagged
// frames into one block per version, then moves each block by its own distance and reports the new
// end through placeEnd. The two static methods work on the request alone: trackPaginatedItem
// appends a position for each placed frame, and removeDeadBalanceRecords drops entries whose
// frames are gone and pulls the current balance page back into range.
DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

constexpr const char* kCategory = "dtpModularPlaceHandler";
constexpr const char* kBalancingCategory = "columnBalancing";

// The flagged frames of one version, aligned as one block.
struct VersionItemsData {
    std::vector<dtpTemplateItem*> items;
    // The sum of the frame heights, not the distance from top to bottom: frames at 100 to 120 and
    // 130 to 150 give 40, although the block spans 50. It serves only to compare versions with
    // each other; the move is worked out from bottom.
    double height = 0;
    double top = 0;
    double bottom = 0;
};

}  // namespace

void dtpModularPlaceHandler::alignMountBottom(double& placeEnd, const std::vector<dtpTemplateItem*>& items) {
    std::map<std::wstring, VersionItemsData> versions;
    long pageIndex = 0;
    bool mixed = false;
    bool heightsAlerted = false;
    bool mixedAlerted = false;
    // Walking from the back makes an unflagged frame count as mixed only once a flagged one has
    // been seen behind it. The alert then needs a further flagged frame in front: flagged, plain,
    // flagged raises it, while plain, flagged, flagged does not.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        dtpTemplateItem* item = *it;
        const dtpPageItem* pageItem = item->getPageItem();
        if (pageItem == nullptr) continue;
        const dtpKARNPageItemDataHolder& data = pageItem->getKARNPageItemData();
        if (!data.alignMountBottom) {
            if (!versions.empty()) mixed = true;
            continue;
        }
        double left = 0, top = 0, right = 0, bottom = 0;
        pageItem->getLocation(left, top, right, bottom, false, false);
        std::optional<double> runningHeight;
        // A flagged frame enters the record of each version it carries; with an empty version set
        // it enters none and is not moved.
        for (const std::wstring& version : data.versionSet) {
            // The page is taken from the first flagged frame met, as versions is empty only until
            // that frame's first version is stored.
            if (versions.empty() && pageItem->getPageItemHelper() != nullptr)
                pageIndex = pageItem->getPageItemHelper()->getPageIndex();
            const auto found = versions.find(version);
            if (found == versions.end()) {
                versions.emplace(version, VersionItemsData{{item}, bottom - top, top, bottom});
                continue;
            }
            VersionItemsData& record = found->second;
            // Compares the heights that this frame's versions had reached before it. If a frame
            // belongs to versions whose records stand at 40 and 60, the blocks differ and the
            // alert is shown, at most once per call.
            if (runningHeight && *runningHeight != record.height && !heightsAlerted) {
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNAlignHeightsDifferentKey",
                                     dtpLog::Warning);
                heightsAlerted = true;
            }
            // Must be read before the frame's own height is added below; otherwise the next
            // version, not yet enlarged, would seem to differ.
            runningHeight = record.height;
            record.items.push_back(item);
            record.height += bottom - top;
            record.top = std::min(record.top, top);
            record.bottom = std::max(record.bottom, bottom);
        }
        if (mixed && !mixedAlerted) {
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNMixedAlignItemsKey", dtpLog::Warning);
            mixedAlerted = true;
        }
    }
    if (versions.empty() || fTargetDocHelper == nullptr) return;

    // Read separately from fPagePlaceData, whose column bottoms are overwritten by balancing and
    // by continuation notes.
    dtpPagePlaceData basic;
    fTargetDocHelper->getBasicPagePlaceData(basic, static_cast<int>(pageIndex));
    if (basic.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Align bottom not performed - page %ld has no columns",
                             pageIndex);
        return;
    }
    // A plan cell is measured from the page's top-left corner, not from its margins.
    const double target = fPlaceData->cellID.empty()
                              ? basic.columns.front().bottom
                              : basic.top + fTargetDocHelper->convertMillimetresToPoints(fPlaceData->cellBottom);
    // Positions grow downwards, so a target greater than placeEnd means there is room below. When
    // the two are equal nothing moves and nothing is logged.
    if (target > placeEnd) {
        // The items stand in the handler's column; measured from its left they keep their
        // place across, where the first column's left would shift them over by the columns
        // between.
        const dtpColumnData& standing =
            fCurrentColumn < basic.columns.size() ? basic.columns[fCurrentColumn] : basic.columns.front();
        // A frame of several versions is in each of their records but moves once, with the
        // first of them; a later version moves only its own frames, by its own distance.
        std::set<const dtpTemplateItem*> moved;
        // The map is sorted by version ID, so the first version to claim a shared frame is the
        // lowest ID, not the one met first in the item list.
        for (auto& [version, record] : versions) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                                 "align bottom for %d items to %f area range %f to %f in version %ls\n",
                                 static_cast<int>(record.items.size()), target, record.top, record.bottom,
                                 version.c_str());
            std::vector<dtpTemplateItem*> toMove;
            double top = std::numeric_limits<double>::max();
            for (dtpTemplateItem* item : record.items) {
                // insert reports false for a frame that an earlier version has already moved,
                // which keeps it from being shifted twice.
                if (!moved.insert(item).second) continue;
                double left = 0, itemTop = 0, right = 0, bottom = 0;
                if (item->getPageItem()->getLocation(left, itemTop, right, bottom, false, false))
                    top = std::min(top, itemTop);
                toMove.push_back(item);
            }
            // Nothing is left to move when earlier versions took all the frames, and without a
            // single readable location there is no top to start from.
            if (toMove.empty() || top == std::numeric_limits<double>::max()) continue;
            // The new top is the highest remaining frame's top plus the version's distance. With
            // target 700 and a block bottom of 500 the distance is 200, so a top of 450 becomes
            // 650.
            moveItemsToNewLocation(toMove, top + (target - record.bottom), pageIndex,
                                   std::numeric_limits<double>::max(), standing.left);
        }
        placeEnd = target;
    } else if (target < placeEnd) {
        const dtpKARNObjectRef& object = fPlaceData->getObjectRef();
        dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                               "Align bottom not performed for %ls/%ls - item below target location %f vs %f",
                               object.objectID.c_str(), object.objectTypeID.c_str(), target, placeEnd);
    }
}

// Adds one record per item that has a page item, in list order. The last record is looked up anew
// for each item, so the one just added decides the next part number.
void dtpModularPlaceHandler::trackPaginatedItem(dtpPlaceData& request, const std::vector<dtpTemplateItem*>& items) {
    for (const dtpTemplateItem* item : items) {
        const dtpPageItem* pageItem = item->getPageItem();
        if (pageItem == nullptr) continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        pageItem->getLocation(left, top, right, bottom, true, false);
        int partNumber = 0;
        const unsigned int count = request.getLastPlacedPositionDataSize();
        if (count > 0) {
            const dtpPlaceData::PlacePositionData& last = request.getLastPlacedPositionDataIndexVal(count - 1);
            // Numbering goes on from the last record unless that one is a continuation: after part
            // 2 comes 3, after a continuation it starts again at 0.
            partNumber = last.continuation ? 0 : last.partNumber + 1;
        }
        dtpPlaceData::PlacePositionData position(left, top, right, 0, partNumber, true, true, request);
        position.object = pageItem->getKARNPageItemData().object;
        position.mountSource = pageItem->getPlaceDataHolder().templateName;
        request.addLastPlacedPositionData(position);
    }
}

bool dtpModularPlaceHandler::removeDeadBalanceRecords(dtpPlaceData& request) {
    dtpPlaceData::ColumnBalancingData& balancing = request.columnBalancing;
    const dtpKARNObjectRef& object = request.getObjectRef();
    for (auto& page : balancing.balancePages) {
        std::erase_if(page.positions, [&](dtpPlaceData::PlacePositionData& position) {
            // Records of other objects are kept without looking at their frames; only those of the
            // request's current object are tested.
            if (!(position.object == object)) return false;
            std::erase_if(position.pageItems,
                          [](const dtpPageItemIDData& identity) { return !dtpPageFactory::exists(identity); });
            // A position goes only when none of its frames exists any more; with some left it
            // stays, with a shorter list.
            return position.pageItems.empty();
        });
    }
    // Runs after the positions were thinned out, so pages emptied just now go as well.
    std::erase_if(balancing.balancePages, [](const auto& page) { return page.positions.empty(); });
    const int pageCount = static_cast<int>(balancing.balancePages.size());
    // The current balance page is an index into balancePages. If it was 2 of three pages and one
    // page was dropped, the count is 2, the index becomes 1 and the result is true. An index still
    // within range is left alone and gives false; with no page left it becomes -1.
    if (balancing.currentBalancePage < pageCount) return false;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancingCategory, "adjusting balance page from %d to %d",
                         balancing.currentBalancePage, pageCount - 1);
    balancing.currentBalancePage = pageCount - 1;
    return true;
}
