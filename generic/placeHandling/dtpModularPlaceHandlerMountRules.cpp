// What a placement does around the split of an auto-pagination mount, for continuation notes
// and for balanced columns. Without a mount in progress, a continuation-notes document,
// flagged frames or column balancing none of it changes anything.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpMount.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const std::vector<dtpTemplateItem*>& items) {
    AutopageMountSplitInfo* info = fActiveMountSplitInfo;
    if (info == nullptr || info->mountInfo == nullptr || info->mountInfo->minLastSplitSize <= 0 || info->resplitting)
        return;
    auto record = std::make_unique<AutopageMountSplitInfo::PartMountRecord>();
    double smallestTop = std::numeric_limits<double>::max();
    double largestBottom = std::numeric_limits<double>::lowest();
    bool anyPageItem = false;
    for (const dtpTemplateItem* item : items) {
        const dtpPageItem* pageItem = item->getPageItem();
        if (pageItem == nullptr) continue;
        anyPageItem = true;
        double left = 0, top = 0, right = 0, bottom = 0;
        pageItem->getLocation(left, top, right, bottom, false, false);
        smallestTop = std::min(smallestTop, top);
        largestBottom = std::max(largestBottom, bottom);
        record->itemRecords.push_back(item->getRecord());
    }
    if (!anyPageItem) return;
    record->pageIndex = fPagePlaceData.pageIndex;
    record->columnIndex = fCurrentColumn;
    record->rollbackMark = info->commandSequence->markRollbackState();
    record->height = largestBottom - smallestTop;
    info->partMountRecords.push_back(std::move(record));
    const AutopageMountSplitInfo::PartMountRecord& saved = *info->partMountRecords.back();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "minSplitSize", "record %d for object %ls, page %d, col %d, height %f",
                         static_cast<int>(info->partMountRecords.size()), fPlaceData->getObjectRef().objectID.c_str(),
                         static_cast<int>(saved.pageIndex), static_cast<int>(saved.columnIndex), saved.height);
}

void dtpModularPlaceHandler::resplitRemainingMountItems(std::vector<dtpTemplateItem*>& items, double& placeEnd) {}

void dtpModularPlaceHandler::prepareResplitAttempt(std::vector<dtpTemplateItem*>& items,
                                                   std::vector<dtpPageItem*>& pageItems,
                                                   const AutopageMountSplitInfo::PartMountRecord& record) {
    items.reserve(record.itemRecords.size());
    pageItems.reserve(record.itemRecords.size());
    dtpTemplateItem::ItemMap identities;
    std::vector<std::pair<const TemplateItemRecord*, dtpTemplateItem*>> built;
    for (const TemplateItemRecord& itemRecord : record.itemRecords) {
        if (itemRecord.identity == dtpPageItemIDData()) continue;
        items.push_back(new dtpTemplateItem(itemRecord, identities, nullptr));
        built.emplace_back(&itemRecord, items.back());
    }
    for (const auto& [itemRecord, item] : built) item->finishCreateFromRecord(*itemRecord, identities);
    // The re-placement's column query must not count the rebuilt frames as used space.
    std::set<dtpPageItem*> owned;
    for (const dtpTemplateItem* item : items) item->addPageItem(owned);
    pageItems.insert(pageItems.end(), owned.begin(), owned.end());
}

void dtpModularPlaceHandler::addContinuationNotes(dtpKARNPageItemDataHolder::FrameType frameType,
                                                  std::vector<dtpTemplateItem*>& notes,
                                                  const std::vector<dtpTemplateItem*>& items) {}

void dtpModularPlaceHandler::prepareContinuationNotes(double& placeEnd, const std::vector<dtpTemplateItem*>& items,
                                                      std::vector<dtpTemplateItem*>& notes, double& notesTop) {}

void dtpModularPlaceHandler::addContinuationNotesAfterSplit(const std::vector<dtpTemplateItem*>& items) {}

void dtpModularPlaceHandler::storeContinuationNotes(std::vector<dtpTemplateItem*>& notes) {
    for (const dtpTemplateItem* note : notes) fPagePlaceData.addToUsage(note->getPageItem());
    deleteItemList(notes);
}
