// The modular placement loop: the template is copied to the place position and filled, then
// its items flow down the free space pass by pass. Each pass keeps in the current column what
// fits there; the rest moves on to the next free column, keeping its offset from the column's
// left edge.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

// Layout feedback can keep an object from settling; it is given up after this many passes.
constexpr int kMaxPasses = 1000;
constexpr int kBalancedColumns = 3;
// Two positions this close are the same.
constexpr double kSamePosition = 0.001;
// adjust answers this when its items never settled.
constexpr int kAdjustNotSettled = 100;

// The bottom of the free space that starts at y in the column: the first used range that
// begins below y ends it.
double freeSpaceEnd(const dtpColumnData& column, double y) {
    double end = column.bottom;
    for (const dtpColumnData::UsedRange& range : column.usedRanges)
        if (range.top > y && range.top < end) end = range.top;
    return end;
}

// A pass that may not settle at the minimum first split size any more: the last part placed
// something, so the split already left its first part behind.
bool keepsMinimumSplit(const dtpPlaceHandler::AutopageMountSplitInfo* splitInfo, bool current) {
    if (splitInfo == nullptr || splitInfo->partMountRecords.empty()) return current;
    return current && splitInfo->partMountRecords.back()->empty;
}

double minimumFirstSplit(const dtpPlaceHandler::AutopageMountSplitInfo* splitInfo) {
    return splitInfo != nullptr && splitInfo->mountInfo != nullptr ? splitInfo->mountInfo->minFirstSplitSize : 0;
}

// The frames a split added to the stories of the placed text frames, that do not carry the
// placement yet: each remainder is threaded onto the story of the frame it was cut from.
// They are joined once the object is placed rather than as each split is made, since a
// resplit rolls its attempts back and would undo and redo the marking with every one.
std::vector<std::unique_ptr<dtpPageItem>> splitRemainders(const std::vector<dtpPageItemIDData>& textFrames) {
    std::vector<std::unique_ptr<dtpPageItem>> remainders;
    std::set<dtpPageItemIDData> seen(textFrames.begin(), textFrames.end());
    for (const dtpPageItemIDData& identity : textFrames) {
        if (!dtpPageFactory::exists(identity)) continue;
        const std::unique_ptr<dtpPageItem> frame = dtpPageFactory::getPageItem(identity, -1);
        if (!frame) continue;
        const dtpKARNPlaceDataHolder record = frame->getPlaceDataHolder();
        if (record.object.empty()) continue;
        for (const dtpPageItemIDData& part : frame->getPageItemDataList()) {
            if (!seen.insert(part).second || !dtpPageFactory::exists(part)) continue;
            std::unique_ptr<dtpPageItem> remainder = dtpPageFactory::getPageItem(part, -1);
            if (remainder && !(remainder->getPlaceDataHolder() == record)) remainders.push_back(std::move(remainder));
        }
    }
    return remainders;
}

}  // namespace

bool dtpModularPlaceHandler::place() {
    dtpDiagnosticInfo block(L"Modular Place");
    if (!initPlaceColumnData()) {
        // Whoever reports the object as not placed names this step with what it says here.
        constexpr const char* kStep = "initPlaceColumnData";
        const dtpLocation& at = *fPlaceLocation;
        if (fTargetDoc->getDocumentHelper() == nullptr || fTemplateDoc->getDocumentHelper() == nullptr) {
            dtpLogMessage::warning(__FILE__, __LINE__, kStep, "No document to place into, or no template to place from");
        } else if (fCurrentColumn == kNoColumnAtPosition && !fPagePlaceData.columns.empty()) {
            dtpLogMessage::warning(__FILE__, __LINE__, kStep,
                                   "The place position %.1f/%.1f lies in no column of page index %ld", at.x, at.y,
                                   fPagePlaceData.pageIndex);
        } else {
            dtpLogMessage::warning(__FILE__, __LINE__, kStep,
                                   "No page of the document has columns at the place position %.1f/%.1f", at.x, at.y);
        }
        return false;
    }
    const dtpPlaceData entry = *fPlaceData;
    prepareToPlace();

    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    if (balancing.outOfSpace) return false;
    if (fPlaceData->layerMissmatchState == dtpPlaceData::LAYERS_MISMATCH) return true;

    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    const dtpVersionDetailList versions = getVersionMapping();
    if (dtpDBInterface::it()->failedCalls() != failedBefore) {
        // Unlike a mapping the server answered empty, an unread one would put the template's
        // frames on its own layers instead of the ones the versions map them to.
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "The versions' layer mapping could not be read from the server, nothing is placed");
        return false;
    }
    fPlaceData->versionList.assign(versions.begin(), versions.end());

    std::vector<dtpPageItem*> copied;
    bool mismatch = false;
    const double savedHeight = copyTemplateFramesToDestination(copied, versions, mismatch, false);
    if (mismatch) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerMismatchKey", dtpLog::Error);
        return true;
    }
    if (copied.empty()) {
        if (savedHeight != 0 && fTargetDocHelper != nullptr) fTargetDocHelper->setPageHeight(*fPlaceLocation, savedHeight);
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoDataMountedKey", dtpLog::Error);
        return true;
    }

    block.message(L"Work out top/left mounted");
    double minLeft = std::numeric_limits<double>::max();
    double minTop = std::numeric_limits<double>::max();
    for (const dtpPageItem* item : copied) {
        double l = 0, t = 0, r = 0, b = 0;
        if (!item->getLocation(l, t, r, b, true, false)) continue;
        minLeft = std::min(minLeft, l);
        minTop = std::min(minTop, t);
    }

    block.message(L"Mark placed items");
    fTargetDoc->markPlacedItems(entry, copied, versions, minLeft - entry.destLocation.x, minTop - entry.destLocation.y);

    std::vector<dtpPageItemIDData> textFrames;
    std::vector<dtpPageItemIDData> copies;
    copies.reserve(copied.size());
    for (const dtpPageItem* copy : copied) {
        copies.push_back(dtpPageFactory::getPageItemIDData(*copy));
        if (copy->getPageItemTextHelper() != nullptr) textFrames.push_back(copies.back());
    }

    block.message(L"Create top item list");
    std::vector<dtpTemplateItem*> items;
    items.reserve(copied.size());
    for (auto copy = copied.rbegin(); copy != copied.rend(); ++copy) {
        std::unique_ptr<dtpPageItem> pageItem(*copy);
        items.push_back(new dtpTemplateItem(pageItem, nullptr));
    }
    copied.clear();

    block.message(L"Sort top item list");
    std::sort(items.begin(), items.end(), dtpTemplateItem::topLeftCompare);

    bool minimumSplitOn = fActiveMountSplitInfo != nullptr && fActiveMountSplitInfo->mountInfo != nullptr;
    bool fixedFirst = entry.fixedPosition;

    applyToTemplate(items, fPagePlaceData.bottom);
    if (items.empty())
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoDataMountedKey", dtpLog::Error);

    const int pagesBefore = fTargetDocHelper != nullptr ? fTargetDocHelper->getNumPages() : 0;
    bool outOfPasses = false;
    for (int passes = 0; !items.empty();) {
        if (passes >= kMaxPasses) {
            outOfPasses = true;
            break;
        }
        bool splitFlag = false;
        if (fCurrentColumn >= fPagePlaceData.columns.size()) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Index to place data (%d) is too big. Place Data size=%d",
                                 static_cast<int>(fCurrentColumn), static_cast<int>(fPagePlaceData.columns.size()));
            break;
        }
        const double placeEnd = freeSpaceEnd(fPagePlaceData.columns[fCurrentColumn], fPlaceLocation->y);
        const double minSplit = minimumSplitOn ? minimumFirstSplit(fActiveMountSplitInfo) : 0;
        const double endedAt = removeDoneItems(items, placeEnd, splitFlag, fixedFirst, minSplit);
        ++passes;
        if (items.empty()) {
            setLocationY(endedAt);
            balancing.previousColumnHandlingModel = balancing.columnHandlingModel;
            break;
        }

        const long oldPageIndex = fPagePlaceData.pageIndex;
        const double oldColumnLeft = fPagePlaceData.columns[fCurrentColumn].left;
        dtpKARNLogicEvent::it()->beforeRelocateMountItems(items, this);
        minimumSplitOn = keepsMinimumSplit(fActiveMountSplitInfo, minimumSplitOn);

        if (!advanceToNextColumn(endedAt) && balancing.balancingOn &&
            balancing.currentBalancePage == balancing.balanceStartPage) {
            balancing.outOfSpace = true;
            trackPaginatedItem(*fPlaceData, items);
            break;
        }

        const int pageCount = fTargetDocHelper != nullptr ? fTargetDocHelper->getNumPages() : 0;
        checkColumns();
        if (fTargetDocHelper != nullptr && fTargetDocHelper->getNumPages() != pageCount)
            dtpReportError::method(__FILE__, __LINE__, __func__,
                                   "Page skipped whilst placing items. Page already has mounted items so could not "
                                   "change column settings.");
        if (splitFlag) addContinuationNotesAfterSplit(items);
        moveItemsToNewLocation(items, fPlaceLocation->y, oldPageIndex, fPagePlaceData.bottom, oldColumnLeft);
        dtpKARNLogicEvent::it()->afterRelocateMountItems(items, this);

        if (balancing.balancingOn && balancing.columnHandlingModel == kBalancedColumns &&
            balancing.currentBalancePage == balancing.balanceStartPage) {
            for (unsigned long column = 0; column < fPagePlaceData.columns.size(); ++column)
                fPagePlaceData.setColumnBottom(column, balancing.balancePageBottom);
        }
        fixedFirst = false;
    }

    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    if (fTargetDocHelper != nullptr) fTargetDocHelper->setPageHeight(*fPlaceLocation, savedHeight);
    const bool allPlaced = items.empty();
    deleteItemList(items);
    if (outOfPasses) {
        // An object that settled nowhere (a module wider than every page) is refused whole,
        // whether or not a command sequence around the placement takes it back: the frames its
        // passes left (and the remainders of their splits) go first, while their pages are
        // there, then the new pages it went on taking for its remaining items.
        std::vector<std::unique_ptr<dtpPageItem>> placedFrames = splitRemainders(textFrames);
        for (const dtpPageItemIDData& copy : copies)
            if (dtpPageFactory::exists(copy))
                if (std::unique_ptr<dtpPageItem> frame = dtpPageFactory::getPageItem(copy, -1))
                    placedFrames.push_back(std::move(frame));
        // A frame inside another one placed goes with it.
        for (const std::unique_ptr<dtpPageItem>& frame : placedFrames)
            if (dtpPageFactory::exists(dtpPageFactory::getPageItemIDData(*frame))) frame->destroy();
        if (fTargetDocHelper != nullptr && fTargetDocHelper->getNumPages() > pagesBefore)
            fTargetDocHelper->deletePages(pagesBefore, -1, nullptr, 0);
        // The alert goes to the log as well, with the object.
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNModuleFitsNowhereKey",
                             entry.getObjectRef().objectID, dtpLog::Error);
        if (fTargetDocHelper != nullptr) fTargetDocHelper->refreshAllLayers();
        return false;
    }
    // Unplacing the object, and whatever finds its frames by its placement, finds the
    // remainders of its splits too.
    const std::vector<std::unique_ptr<dtpPageItem>> remainders = splitRemainders(textFrames);
    if (!remainders.empty()) {
        std::vector<dtpPageItem*> joining;
        for (const std::unique_ptr<dtpPageItem>& remainder : remainders) joining.push_back(remainder.get());
        fTargetDoc->markPlacedItems(entry, joining, versions);
    }
    if (fTargetDocHelper != nullptr) fTargetDocHelper->refreshAllLayers();
    return allPlaced;
}

bool dtpModularPlaceHandler::advanceToNextColumn(double y) {
    const dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    if (balancing.balancingOn) {
        const bool useFirstTop = balancing.currentBalancePage == 0;
        return getNextActiveColumnData(y, useFirstTop, useFirstTop ? balancing.balanceStartY : -1.0,
                                       balancing.currentBalancePage < balancing.balanceStartPage);
    }
    if (balancing.columnHandlingModel == kBalancedColumns && balancing.currentBalancePage == 0)
        return getNextActiveColumnData(y, true, balancing.balanceStartY, true);
    return getNextActiveColumnData(y, false, -1.0, true);
}

void dtpModularPlaceHandler::moveItemsToNewLocation(std::vector<dtpTemplateItem*>& items, double newTop,
                                                    long oldPageIndex, double adjustLimit, double oldColumnLeft) {
    dtpDiagnosticInfo block(L"Move Items to New Location");
    std::set<dtpPageItem*> pageItems;
    double smallestOffset = std::numeric_limits<double>::max();
    for (std::size_t index = 0; index < items.size(); ++index) {
        const dtpTemplateItem* item = items[index];
        if (item->getPageItem() != nullptr && item->getPageItem()->canMove()) {
            smallestOffset = std::min(smallestOffset, item->getLeft(0) - oldColumnLeft);
            item->addPageItem(pageItems);
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "moveItemsToNewLocation - item cannot be moved %d",
                                 static_cast<int>(index));
        }
    }

    bool pageChanged = false;
    if (!pageItems.empty() && fTargetDocHelper != nullptr) {
        const long pageIndex = fPagePlaceData.pageIndex;
        if (pageIndex != oldPageIndex) {
            fTargetDocHelper->moveItems(pageIndex, 0, 0, pageItems);
            pageChanged = true;
        }
        const double columnLeft = fCurrentColumn < fPagePlaceData.columns.size()
                                      ? fPagePlaceData.columns[fCurrentColumn].left
                                      : fPagePlaceData.left;
        double top = std::numeric_limits<double>::max();
        double leftOffset = std::numeric_limits<double>::max();
        for (const dtpPageItem* pageItem : pageItems) {
            double l = 0, t = 0, r = 0, b = 0;
            if (!pageItem->getLocation(l, t, r, b, false, false)) continue;
            top = std::min(top, t);
            leftOffset = std::min(leftOffset, l - columnLeft);
        }
        const double shiftY = newTop - top;
        const double shiftX = smallestOffset - leftOffset;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpModularPlaceHandler",
                             "moveItemsToNewLocation - page id %d, x shift: %f, y shift: %f, # items: %d\n",
                             static_cast<int>(pageIndex), shiftX, shiftY, static_cast<int>(pageItems.size()));
        const bool offsetsDiffer = std::abs(smallestOffset - leftOffset) > kSamePosition;
        if (offsetsDiffer || pageChanged || top != newTop)
            fTargetDocHelper->moveItems(pageIndex, shiftY, offsetsDiffer ? shiftX : 0, pageItems);
    }

    for (dtpTemplateItem* item : items) item->updateAfterMove(items);

    if (adjustLimit != std::numeric_limits<double>::max()) {
        const int passes = adjust(items, adjustLimit, false);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpModularPlaceHandler",
                             "   moveItemsToNewLocation - adjusted %d, limit %f\n", passes, adjustLimit);
        if (passes >= kAdjustNotSettled)
            dtpReportError::method(__FILE__, __LINE__, __func__, "moveItemsToNewLocation adjust loop didn't terminate");
    }

    if (pageChanged) {
        // The moved items are still to be placed: they must not count as used space.
        const long pageIndex = fPagePlaceData.pageIndex;
        fPagePlaceData = dtpPagePlaceData();
        std::vector<dtpPageItem*> moved(pageItems.begin(), pageItems.end());
        fTargetDocHelper->getColumnData(fPagePlaceData, static_cast<int>(pageIndex), true, moved);
    }
}
