/*
 * Finds free room in the columns of a destination document for one placed item, and collects,
 * filters or frees the page items that placements handle. The column model, the index of the
 * current column and the place position move together: initPlaceColumnData sets them from the
 * position, getNextActiveColumnData walks on from there, and getNextColumnData replaces the model
 * when its columns run out. Usage added to the model after a placement lets the next walk pass
 * below it.
 */
#include "generic/placeHandling/dtpPlaceHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"

#include <cstddef>

namespace {

// Free space of this much or less below the position leaves a column full.
constexpr double kMinimumFreeSpace = 0.001;
// Positions this close count as inside a used range.
constexpr double kRangeTolerance = 0.00001;
// The column walk gives up when this many rounds did not find room.
constexpr unsigned long kMaxWalkRounds = 100;
constexpr int kBalancedColumns = 3;

}  // namespace

// The position is the request's own destLocation, so the request must outlive the handler. The
// snap and free-space flags are copied, and later changes to them in the request have no effect
// here.
dtpPlaceHandler::dtpPlaceHandler(dtpDocument& templateDoc, dtpDocument& targetDoc, dtpPlaceData& request)
    : fPlaceLocation(&request.destLocation),
      fSnapToColumn(request.snapToColumn),
      fUseFreeSpace(request.useFreeSpace),
      fTemplateDoc(&templateDoc),
      fTargetDoc(&targetDoc),
      fTargetDocHelper(targetDoc.getDocumentHelper()),
      fPlaceData(&request) {}

dtpPlaceHandler::~dtpPlaceHandler() {
    // The prefetch of nothing clears what this handler's prefetch left behind.
    std::vector<dtpTemplateItem*> none;
    prefetchData(none);
}

std::size_t dtpPlaceHandler::findColumnAt(const dtpPagePlaceData& model, double x) {
    // Counts on columns running from left to right. With right edges at 100 and 220, x = 100 gives
    // 0, x = 110 in the gap gives 1, and x = 300 gives 2, the size.
    std::size_t index = 0;
    while (index < model.columns.size() && model.columns[index].right < x) ++index;
    return index;
}

void dtpPlaceHandler::applyBalanceBottom(const dtpPlaceData& request, dtpPagePlaceData& model) {
    const dtpPlaceData::ColumnBalancingData& balancing = request.columnBalancing;
    if (!balancing.balancingOn || balancing.columnHandlingModel != kBalancedColumns) return;
    if (balancing.currentBalancePage != balancing.balanceStartPage || model.columns.empty()) return;
    for (std::size_t index = 0; index < model.columns.size(); ++index)
        model.setColumnBottom(index, balancing.balancePageBottom);
}

bool dtpPlaceHandler::initPlaceColumnData() {
    fPagePlaceData.clear();
    if (fTargetDoc->getDocumentHelper() == nullptr || fTemplateDoc->getDocumentHelper() == nullptr) return false;
    if (!fTargetDoc->getColumnData(fPagePlaceData, *fPlaceLocation, fUseFreeSpace)) return false;
    const std::size_t column = findColumnAt(fPagePlaceData, fPlaceLocation->x);
    if (column == fPagePlaceData.columns.size()) {
        // The earlier failures leave the index untouched, so this value tells a position beyond
        // the columns from a page whose columns could not be read.
        fCurrentColumn = kNoColumnAtPosition;
        return false;
    }
    if (fSnapToColumn) fPlaceLocation->x = fPagePlaceData.columns[column].left;
    fCurrentColumn = column;
    return true;
}

bool dtpPlaceHandler::getNextColumnData() {
    dtpPlaceData::ColumnBalancingData& balancing = fPlaceData->columnBalancing;
    // Handed over first, as the call below overwrites the model of the page being left.
    if (balancing.columnHandlingModel == kBalancedColumns) fPlaceData->setCurrentPageDetails(fPagePlaceData);
    bool pageCreated = false;
    const bool found = fTargetDoc->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, pageCreated);
    if (found) {
        // With firstBalancePage 4, a move to page index 6 gives 2, which replaces a current
        // balance page of 1 but not one of 2 or more.
        const long balancePage = fPagePlaceData.pageIndex - balancing.firstBalancePage;
        if (balancePage > balancing.currentBalancePage) {
            fPlaceData->setCurrentBalancePage(static_cast<int>(balancePage));
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "columnBalancing",
                                 "dtpPlaceHandler::getNextColumnData Increment current balance page");
        }
    }
    // Comes after the update of the balance page, since that number decides whether the bottoms
    // are cut.
    applyBalanceBottom(*fPlaceData, fPagePlaceData);
    return found;
}

bool dtpPlaceHandler::getNextActiveColumnData(double y, bool useFirstTop, double firstTop, bool mayAdvancePage) {
    for (unsigned long round = 1;;) {
        if (fCurrentColumn < fPagePlaceData.columns.size()) {
            const dtpColumnData& column = fPagePlaceData.columns[fCurrentColumn];
            // The last range first: later usage lies below earlier usage.
            for (auto range = column.usedRanges.rbegin(); range != column.usedRanges.rend(); ++range) {
                // The tolerance takes in the edges: with a used range from 180 to 260, y = 180 and
                // y = 200 both move to 260.
                if (range->top < y + kRangeTolerance && range->bottom + kRangeTolerance > y) {
                    y = range->bottom;
                    break;
                }
            }
            fPlaceLocation->y = y;
            // A bottom of 700 with y at 699.9995 leaves 0.0005, so that column counts as full and
            // the walk goes on.
            if (column.bottom - y > kMinimumFreeSpace) return true;
        }

        ++fCurrentColumn;
        if (fCurrentColumn < fPagePlaceData.columns.size()) {
            const dtpColumnData& next = fPagePlaceData.columns[fCurrentColumn];
            fPlaceLocation->x = next.left;
            // firstTop holds for the further columns of the starting page only; the first page
            // change turns it off.
            fPlaceLocation->y = useFirstTop ? firstTop : next.top;
            y = fPlaceLocation->y;
        } else {
            if (!mayAdvancePage) return false;
            // A model without columns is no column run to go on with.
            if (!getNextColumnData() || fPagePlaceData.columns.empty()) break;
            fCurrentColumn = 0;
            // Taken while the new model holds no usage added by this handler yet.
            fPlaceData->fInitialPageColumnModel = fPagePlaceData;
            useFirstTop = false;
            fPlaceLocation->x = fPagePlaceData.columns.front().left;
            fPlaceLocation->y = fPagePlaceData.columns.front().top;
            y = fPlaceLocation->y;
        }
        if (fTargetDocHelper != nullptr) fTargetDocHelper->adjustLocationSpread(*fPlaceLocation, fPagePlaceData.pageIndex);
        if (++round >= kMaxWalkRounds) break;
    }
    // Both breaks end here, a failed page advance as well as too many rounds. The answer is true
    // even so, which means callers have to compare the column index with kColumnWalkFailed before
    // using the position.
    dtpReportError::method(__FILE__, __LINE__, __func__, "took > 100 loops....  Something is wrong here.\n");
    fCurrentColumn = kColumnWalkFailed;
    return true;
}

void dtpPlaceHandler::setLocationY(double y) {
    fPlaceLocation->y = y;
}

void dtpPlaceHandler::addCurrentPlaceUsage(const dtpPageItem* item) {
    fPagePlaceData.addToUsage(item);
}

void dtpPlaceHandler::deleteItemList(std::vector<dtpTemplateItem*>& items) {
    for (auto item = items.rbegin(); item != items.rend(); ++item) delete *item;
    items.clear();
}

void dtpPlaceHandler::releasePageItemSet(std::set<dtpPageItem*>& items) {
    for (dtpPageItem* item : items) delete item;
    // No pointer to a deleted object stays behind for a caller to trip over.
    items.clear();
}

std::set<dtpPageItem*> dtpPlaceHandler::getItemsOnPage(const dtpDocumentHelper* document, int pageIndex,
                                                       const dtpPageItemFilter& filter) {
    std::set<dtpPageItem*> items;
    const std::unique_ptr<dtpPageItemIterator> iterator =
        document ? document->createPageItemIteratorForNthPage(filter, pageIndex) : nullptr;
    if (!iterator) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with iterator creation.\n");
        return items;
    }
    while (iterator->hasNext()) {
        // Ownership passes to the set, which releasePageItemSet can free later.
        if (std::unique_ptr<dtpPageItem> item = iterator->get()) items.insert(item.release());
    }
    return items;
}

void dtpPlaceHandler::removeContinuationNotes(std::set<dtpPageItem*>& items, bool deleteThem) {
    // The loop head does not advance: erase hands back the next iterator, and only the branch that
    // keeps an item steps on by itself.
    for (auto each = items.begin(); each != items.end();) {
        const dtpKARNPageItemDataHolder::FrameType type = (*each)->getKARNPageItemData().frameType;
        if (type < dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT ||
            type > dtpKARNPageItemDataHolder::CONTINUATION_AFTER_SPLIT) {
            ++each;
            continue;
        }
        if (deleteThem) (*each)->destroy();
        // Deleted before the erase, which takes away the set's pointer to the object.
        delete *each;
        each = items.erase(each);
    }
}
