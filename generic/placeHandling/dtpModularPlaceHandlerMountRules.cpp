// What a placement does around the split of an auto-pagination mount, for continuation notes
// and for balanced columns. Without a mount in progress, a continuation-notes document,
// flagged frames or column balancing none of it changes anything.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

void dtpModularPlaceHandler::saveStateBeforeRemoveDoneItems(const std::vector<dtpTemplateItem*>& items) {}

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
