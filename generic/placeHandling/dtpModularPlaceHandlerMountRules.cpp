// The minimum split sizes of an auto-pagination mount: each pass is recorded with a rollback
// mark, and a last part that comes out too short is rolled back and placed again with less
// room. Without a mount in progress none of it changes anything.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

// From the highest top to the lowest bottom of the items' frames.
struct ItemSpan {
    // The limits start reversed so that the first measured frame replaces both; they mean nothing
    // while any is false.
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    bool any = false;
};

// Items without a page item or a location are skipped. Frames from 100 to 180 and from 150 to 260
// give a span of 100 to 260.
ItemSpan spanOf(const std::vector<dtpTemplateItem*>& items, bool sectionWide) {
    ItemSpan span;
    for (const dtpTemplateItem* item : items) {
        const dtpPageItem* pageItem = item->getPageItem();
        double left = 0, top = 0, right = 0, bottom = 0;
        if (pageItem == nullptr || !pageItem->getLocation(left, top, right, bottom, sectionWide, false)) continue;
        span.any = true;
        span.top = std::min(span.top, top);
        span.bottom = std::max(span.bottom, bottom);
    }
    return span;
}

}  // namespace

// Appends a record that resplitRemainingMountItems later reads from the back of the list. While a
// resplit runs nothing is recorded, so its attempts cannot disturb the records it works from.
void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const std::vector<dtpTemplateItem*>& items) {
    AutopageMountSplitInfo* info = fActiveMountSplitInfo;
    if (info == nullptr || info->mountInfo == nullptr || info->mountInfo->minLastSplitSize <= 0 || info->resplitting)
        return;
    const ItemSpan span = spanOf(items, false);
    if (!span.any) return;
    auto record = std::make_unique<AutopageMountSplitInfo::PartMountRecord>();
    for (const dtpTemplateItem* item : items)
        if (item->getPageItem() != nullptr) record->itemRecords.push_back(item->getRecord());
    record->pageIndex = fPagePlaceData.pageIndex;
    record->columnIndex = fCurrentColumn;
    // The mark belongs to the state before this part is placed; rolling back to it undoes this
    // part and whatever followed.
    record->rollbackMark = info->commandSequence->markRollbackState();
    // Covers all items still waiting, so for the last part it is that part's full height.
    record->height = span.bottom - span.top;
    info->partMountRecords.push_back(std::move(record));
    const AutopageMountSplitInfo::PartMountRecord& saved = *info->partMountRecords.back();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "minSplitSize", "record %d for object %ls, page %d, col %d, height %f",
                         static_cast<int>(info->partMountRecords.size()), fPlaceData->getObjectRef().objectID.c_str(),
                         static_cast<int>(saved.pageIndex), static_cast<int>(saved.columnIndex), saved.height);
}

namespace {

// A resplit that never gets the last part high enough stops here, keeping its last attempt.
constexpr int kMaxResplitAttempts = 100;

// The first split size of a re-placement: none once two or more of the parts before the
// last two placed something, as those parts already met it.
double resplitMinimumFirstSplit(const dtpPlaceHandler::AutopageMountSplitInfo& info) {
    // Needs at least two records, and the last one must still be in the list. With four records
    // the first two are checked, and if both placed something the minimum is 0; with three only
    // one is checked, so the minimum stays.
    const auto& records = info.partMountRecords;
    if (records.size() == 2) return info.mountInfo->minFirstSplitSize;
    const auto placing = std::count_if(records.begin(), records.end() - 2, [](const auto& r) { return !r->empty; });
    return placing >= 2 ? 0 : info.mountInfo->minFirstSplitSize;
}

}  // namespace

// Runs once all items are placed and the last part is lower than the minimum. The last two parts
// are undone and placed again together, with the column's end raised further on each attempt until
// the last part is high enough. On success placeEnd becomes the bottom of the new last part.
void dtpModularPlaceHandler::resplitRemainingMountItems(std::vector<dtpTemplateItem*>& items, double& placeEnd) {
    AutopageMountSplitInfo* info = fActiveMountSplitInfo;
    if (info == nullptr || info->partMountRecords.size() < 2 || !items.empty() || info->mountInfo == nullptr ||
        info->resplitting || info->partMountRecords.back()->height >= info->mountInfo->minLastSplitSize)
        return;
    info->resplitting = true;
    // Must come before the pop below, as it counts from the end of the list.
    const double minSplit = resplitMinimumFirstSplit(*info);
    // Balancing changes made by the attempts land on this copy, which is shared by all of them,
    // and not on the handler's own place data.
    dtpPlaceData attemptRequest(*fPlaceData);
    // The height missing from the last part: a minimum of 50 and a height of 30 give 20.
    double extra = info->mountInfo->minLastSplitSize - info->partMountRecords.back()->height;
    info->partMountRecords.pop_back();
    // After the pop this is the part before the last, whose mark precedes both parts to be redone.
    const AutopageMountSplitInfo::PartMountRecord& r = *info->partMountRecords.back();
    info->commandSequence->rollback(static_cast<unsigned long>(r.rollbackMark));

    for (int attempt = 1;; ++attempt) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "minSplitSize",
                             "resplit %ls on page %d, column %d, extraHeight %f (%f)",
                             fPlaceData->getObjectRef().objectID.c_str(), static_cast<int>(r.pageIndex),
                             static_cast<int>(r.columnIndex), extra, info->mountInfo->minLastSplitSize);
        std::vector<dtpTemplateItem*> attemptItems;
        std::vector<dtpPageItem*> pageItems;
        prepareResplitAttempt(attemptItems, pageItems, r);
        // Compared after the attempt to see whether any item stayed in the first column.
        const std::size_t recordedItems = attemptItems.size();

        dtpModularPlaceHandler h(*fTemplateDoc, *fTargetDoc, attemptRequest);
        h.fCheckVersionLayers = fCheckVersionLayers;
        if (fTargetDocHelper != nullptr)
            fTargetDocHelper->getColumnData(h.fPagePlaceData, static_cast<int>(r.pageIndex), true, pageItems);
        h.fCurrentColumn = r.columnIndex;
        const double bottom = r.columnIndex < h.fPagePlaceData.columns.size()
                                  ? h.fPagePlaceData.columns[r.columnIndex].bottom
                                  : h.fPagePlaceData.bottom;
        bool splitFlag = false;
        // Ending the column early pushes at least that much on: with a bottom of 700 and an extra
        // of 20, the first part has to end by 680.
        h.removeDoneItems(attemptItems, bottom - extra, splitFlag, false, minSplit);

        // Read before the handler moves on, because moveItemsToNewLocation keeps the items' offset
        // from the column they leave.
        const double columnLeft =
            r.columnIndex < h.fPagePlaceData.columns.size() ? h.fPagePlaceData.columns[r.columnIndex].left : 0;
        dtpPlaceData::ColumnBalancingData& balancing = attemptRequest.columnBalancing;
        attemptRequest.setCurrentBalancePage(static_cast<int>(r.pageIndex));
        // Unlike the placement loop, running out of space does not end the attempt; the remaining
        // items are still moved and measured.
        if (!h.advanceToNextColumn(bottom) && balancing.balancingOn &&
            balancing.currentBalancePage == balancing.balanceStartPage) {
            balancing.outOfSpace = true;
            trackPaginatedItem(attemptRequest, attemptItems);
        }
        // As in the placement loop: the notes after the split start the column moved on to.
        if (splitFlag) h.addContinuationNotesAfterSplit(attemptItems);
        h.moveItemsToNewLocation(attemptItems, h.fPlaceLocation->y, r.pageIndex, h.fPagePlaceData.bottom, columnLeft);

        // A split item keeps its place in the list, so the item count alone would miss that its
        // first part was placed.
        bool anySplit = false;
        for (const dtpTemplateItem* item : attemptItems)
            if (!item->getSplitParts().empty()) anySplit = true;
        const ItemSpan span = spanOf(attemptItems, true);
        // Items that cannot be measured count as height 0, which leaves the whole minimum as
        // shortfall.
        double shortfall = info->mountInfo->minLastSplitSize - (span.any ? span.bottom - span.top : 0);
        // With no item gone and none split, the first part is already empty. Less room could not
        // make the last part higher, so the result is accepted.
        if (shortfall > 0 && attemptItems.size() == recordedItems && !anySplit) {
            shortfall = 0;
            dtpLogMessage::info(__FILE__, __LINE__, __func__,
                                "Nothing mounted during first part of split - must be too small for the rule settings");
        }
        // The last attempt is kept by clearing the shortfall, so it finishes through the same
        // branch as a successful one.
        if (shortfall > 0 && attempt >= kMaxResplitAttempts) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Resplit of %ls given up after %d attempts - last part %f short of the minimum",
                                 fPlaceData->getObjectRef().objectID.c_str(), attempt, shortfall);
            shortfall = 0;
        }
        if (shortfall <= 0) {
            // The event still needs the items, so they are deleted after it.
            dtpKARNLogicEvent::it()->completedMountItems(attemptItems, this);
            deleteItemList(attemptItems);
            if (span.any) placeEnd = span.bottom;
            removeDeadBalanceRecords(*fPlaceData);
            break;
        }
        deleteItemList(attemptItems);
        // Back to the same mark, so each attempt starts from the same document state and differs
        // in its extra height.
        info->commandSequence->rollback(static_cast<unsigned long>(r.rollbackMark));
        // The shortfall adds up: 20 extra and a last part of 35 against a minimum of 50 make 35
        // for the next attempt.
        extra += shortfall;
    }
    info->resplitting = false;
}

// Rebuilds the items in two steps: all are constructed against one shared identity map first, and
// finished afterwards, when the map has been through every constructor.
void dtpModularPlaceHandler::prepareResplitAttempt(std::vector<dtpTemplateItem*>& items,
                                                   std::vector<dtpPageItem*>& pageItems,
                                                   const AutopageMountSplitInfo::PartMountRecord& record) {
    items.reserve(record.itemRecords.size());
    pageItems.reserve(record.itemRecords.size());
    dtpTemplateItem::ItemMap identities;
    std::vector<std::pair<const TemplateItemRecord*, dtpTemplateItem*>> built;
    for (const TemplateItemRecord& itemRecord : record.itemRecords) {
        // Records with a default identity are left out, so fewer items than records may come back.
        if (itemRecord.identity == dtpPageItemIDData()) continue;
        items.push_back(new dtpTemplateItem(itemRecord, identities, nullptr));
        built.emplace_back(&itemRecord, items.back());
    }
    for (const auto& [itemRecord, item] : built) item->finishCreateFromRecord(*itemRecord, identities);
    // The re-placement's column query must not count the rebuilt frames as used space.
    std::set<dtpPageItem*> owned;
    // Gathering into a set keeps a frame reached through several items from being listed twice.
    for (const dtpTemplateItem* item : items) item->addPageItem(owned);
    pageItems.insert(pageItems.end(), owned.begin(), owned.end());
}
