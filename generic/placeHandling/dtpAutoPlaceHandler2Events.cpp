// What the placement tells the run through the logic events.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/PlacePositionData.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <algorithm>
#include <memory>

// Keeps the run's page, column and counters in step with the placement by reacting to events of
// the dtpKARNLogicEvent singleton. Handlers compare the place handler's page and column with
// fPageIndex and fColumn, then raise flags or restart counters. They share fMountPhase: a
// completed or split mount sets it to 2, the after-mount step sets it back to 0, and the
// fMountedOnDifferent flags are raised only while it is not 2. Under the balanced column model,
// splits and completions also add position records to fPlaceData, which later ones read to number
// and link their parts.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kAutopage = "dtpAutopage";
const char* const kBalancing = "columnBalancing";
// In these handlers, position records are kept and template columns applied only while
// columnHandlingModel has this value.
constexpr int kModelBalanced = 3;

// The position records of the current balance page; none while it names no record.
const std::vector<dtpPlaceData::PlacePositionData>* currentBalancePositions(const dtpPlaceData& request) {
    const dtpPlaceData::ColumnBalancingData& balancing = request.columnBalancing;
    const int page = balancing.currentBalancePage;
    // With two balance pages only 0 and 1 pass. The returned pointer leads into the request, so it
    // holds only until that vector changes.
    if (page < 0 || static_cast<std::size_t>(page) >= balancing.balancePages.size()) return nullptr;
    return &balancing.balancePages[static_cast<std::size_t>(page)].positions;
}

// The latest record of the current balance page that opens an item rather than continuing one.
const dtpPlaceData::PlacePositionData* latestOpeningPosition(const dtpPlaceData& request) {
    const std::vector<dtpPlaceData::PlacePositionData>* positions = currentBalancePositions(request);
    if (!positions) return nullptr;
    for (auto position = positions->rbegin(); position != positions->rend(); ++position) {
        if (!position->continuation) return &*position;
    }
    // Null also means that the page has records but that they all continue an item, so callers
    // need a fallback for both cases.
    return nullptr;
}

// Edges as getLocation fills them. A union of two boxes takes the smaller top and the larger
// bottom, since y grows downwards.
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Text, graphic and group items of the page's own spread, as whole items. Iterators keep the
// filter they are given, so it lives as long as the program.
const dtpPageItemFilter& pageUsageFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, false, false, false, false);
    return filter;
}

}  // namespace

void dtpAutoPlaceHandler2::update(Subject* subject) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // The handlers read their data from the singleton, so a notification from another subject is
    // dropped before the event is looked at.
    if (subject != events) return;
    switch (events->getEvent()) {
        case dtpKARNLogicEvent::AfterAddPageEvent:
            handleAfterAddPageEvent();
            break;
        case dtpKARNLogicEvent::AfterMountEvent:
            handleAfterMountEvent();
            break;
        case dtpKARNLogicEvent::CompletedMountItemsEvent:
            handleCompletedMountItemsEvent();
            break;
        case dtpKARNLogicEvent::AfterRelocateMountItemsEvent:
            handleAfterRelocateMountItemsEvent();
            break;
        case dtpKARNLogicEvent::SplitMountedItemEvent:
            handleSplitMountedItemEvent();
            break;
        case dtpKARNLogicEvent::BeforeCopyTemplateToDestinationEvent:
            handleBeforeCopyTemplateToDesinationEvent();
            break;
        default:
            break;
    }
}

void dtpAutoPlaceHandler2::handleAfterAddPageEvent() {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    // The last page is taken as the new one: 12 pages give index 11. The insertion further down
    // changes the count, so the index is fixed here.
    const int newPage = helper->getNumPages() - 1;
    applyPubTemplateToPage(newPage);
    if (fMountPhase == 0 || fMountPhase == 1) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage, "New page while not mounting %d (save %d)\n",
                             newPage, fSaveDocPositions.empty() ? 0 : 1);
        // A page that an object's own flow adds stays in that object's document.
        if (!fAddToAutopage && !fModuleContinues) {
            // Finds the nearest save position before the new page, so that cuts lie at least
            // fMinPages apart. With positions 4 and 8 and a minimum of 3, page 11 is added (11 - 8
            // = 3), while page 10 is added only if pagination has stopped. Without an earlier
            // position the distance counts from 0.
            long lastCut = 0;
            for (const long position : fSaveDocPositions) {
                if (position > 0 && position < newPage) lastCut = std::max(lastCut, position);
            }
            if (newPage - lastCut >= fCurrentSectionData.fMinPages || fPaginationStopped) addSaveDocPos(newPage);
        }
    }
    // An insertion run keeps a page after the inserted ones.
    if (!fParams.fBeforePageInternalID.empty()) {
        helper->insertPages(1, helper->getNumPages() - 1);
        // The count is read again, so the template goes to the page that is last after the
        // insertion.
        applyPubTemplateToPage(helper->getNumPages() - 1);
    }
}

void dtpAutoPlaceHandler2::handleAfterMountEvent() {
    // Reset before the handler check, so the phase ends even when there is no place handler.
    fMountPhase = 0;
    dtpPlaceHandler* handler = dtpKARNLogicEvent::it()->getPlaceHandler();
    if (!handler) return;
    if (fPlaceData.columnBalancing.columnHandlingModel == kModelBalanced) applyTemplateColumnsAfterMount();
    const bool balancing = fPlaceData.columnBalancing.balancingOn;
    // A copy, because the column walk and the page deletion work while destLocation is in use; it
    // is written back at the end, so no change they make to it outlasts this method.
    const dtpLocation placePoint = fPlaceData.destLocation;
    handler->getNextActiveColumnData(placePoint.y, false, -1.0, !balancing);
    const long pageIndex = handler->getPagePlaceData().pageIndex;
    const long column = static_cast<long>(handler->getCurrentColumn());
    if (pageIndex == fPageIndex) {
        if (column != fColumn) {
            fColumn = column;
            fNthInColumn = 0;
            // While balancing is on, a change of column does not count as a split.
            if (!balancing) fSplitInColumn = true;
        }
    } else {
        // Has to come first: the mount check and the deletion below both start from the new
        // fPageIndex.
        setDestDocPageID(static_cast<int>(pageIndex));
        fColumn = column;
        fNthInColumn = 0;
        fNthOnPage = 0;
        fSplitOnPage = true;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage, "New page after mount %d vs %d\n",
                             static_cast<int>(pageIndex), fPageIndex);
        // The column walk made pages that nothing was mounted on; an actual document keeps its
        // own pages.
        const bool actualPage = !fParams.fActualDocID.empty() && fMountRecord.fPages.count(fPageIndex) != 0;
        dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
        if (helper && !actualPage && !fMountRecord.hasMountsFrom(fPageIndex)) {
            helper->deletePages(fPageIndex, -1, nullptr, 0);
        }
    }
    fPlaceData.destLocation = placePoint;
}

void dtpAutoPlaceHandler2::handleCompletedMountItemsEvent() {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    const dtpKARNLogicEvent::TemplateItemList* items = events->getItemList();
    // Leaves fMountPhase as it was, so an empty list does not count as a completed mount.
    if (!items || items->empty()) return;
    for (const dtpTemplateItem* item : *items) {
        // A null entry goes on as a null page item, which recordMountedItem logs and skips, so the
        // remaining items are still recorded.
        recordMountedItem(item ? item->getPageItem() : nullptr, fPlaceData.columnBalancing.balancingOn);
    }
    if (fPlaceData.columnBalancing.columnHandlingModel == kModelBalanced) recordCompletedPosition(*items);
    if (dtpPlaceHandler* handler = events->getPlaceHandler()) {
        const long pageIndex = handler->getPagePlaceData().pageIndex;
        const long column = static_cast<long>(handler->getCurrentColumn());
        // Only the first completion of a mount is compared with the run's place. Once an earlier
        // completion or a split has set phase 2, a further change of page or column raises no flag
        // here.
        if (fMountPhase != 2) {
            if (pageIndex != fPageIndex) {
                // fPageIndex keeps the old page here; handleAfterMountEvent or a relocation moves
                // it and restarts the counters.
                fMountedOnDifferentPage = true;
                fLastChangePage = pageIndex;
            } else if (column != fColumn) {
                // Balancing moves mounts across the columns itself: a column it chose, or the
                // first one after a finished balance, is where the run goes on.
                if (fColumnBalanceControl.fBalancingFinished) {
                    // The flag is used up, so a finished balance excuses a single change of
                    // column.
                    fColumnBalanceControl.fBalancingFinished = false;
                    fColumn = column;
                } else if (fPlaceData.columnBalancing.balancingOn) {
                    fColumn = column;
                    fLastChangePage = pageIndex;
                } else {
                    fMountedOnDifferentColumn = true;
                    fLastChangePage = pageIndex;
                }
            }
        }
        if (!fCurrentSectionData.empty()) extendSectionsByPage(pageIndex);
    }
    // Set last, because the comparison above needs the phase from before this event.
    fMountPhase = 2;
}

void dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent() {
    dtpPlaceHandler* handler = dtpKARNLogicEvent::it()->getPlaceHandler();
    if (!handler) return;
    const long pageIndex = handler->getPagePlaceData().pageIndex;
    const long column = static_cast<long>(handler->getCurrentColumn());
    if (pageIndex == fPageIndex) {
        if (column == fColumn) return;
        fColumn = column;
        // Restarts at 1, not at 0 as in handleAfterMountEvent, because the relocated mount already
        // stands in the new column.
        fNthInColumn = 1;
        fLastChangePage = pageIndex;
        if (fMountPhase != 2 && !fPlaceData.columnBalancing.balancingOn) fMountedOnDifferentColumn = true;
        return;
    }
    setDestDocPageID(static_cast<int>(pageIndex));
    fColumn = column;
    fNthInColumn = 1;
    fNthOnPage = 1;
    if (fMountPhase != 2) {
        fMountedOnDifferentPage = true;
        // setDestDocPageID has already run, so this stores the new page and not the one that was
        // left.
        fLastChangePage = fPageIndex;
    }
}

void dtpAutoPlaceHandler2::handleSplitMountedItemEvent() {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    dtpPageItem* item = events->getPageItem();
    if (!item) return;
    // A completion event that follows finds phase 2 and skips its comparison of page and column.
    fMountPhase = 2;
    recordMountedItem(item, fPlaceData.columnBalancing.balancingOn);
    dtpPlaceHandler* handler = events->getPlaceHandler();
    if (handler && !fCurrentSectionData.empty()) extendSectionsByPage(handler->getPagePlaceData().pageIndex);
    if (fPlaceData.columnBalancing.columnHandlingModel == kModelBalanced) recordSplitPosition(*item);
}

void dtpAutoPlaceHandler2::recordSplitPosition(dtpPageItem& item) {
    Box box;
    item.getLocation(box.left, box.top, box.right, box.bottom, false, false);
    const dtpPlaceData::PlacePositionData* opening = latestOpeningPosition(fPlaceData);
    // An opening record with part number 2 makes this part 3, and one with -1 makes it 0, as does
    // having no opening record. The number is read before the new record is added, since adding
    // could move the vector's elements and leave the pointer dangling.
    const int partNumber = opening ? opening->partNumber + 1 : 0;
    dtpPlaceData::PlacePositionData position(box.left, box.top, box.right, box.bottom, partNumber, true, true,
                                             fPlaceData);
    position.pageItems.insert(dtpPageFactory::getPageItemIDData(item));
    // An item without a helper is filed under the run's current page, whereas
    // recordCompletedPosition leaves such items out.
    const long pageIndex = item.getPageItemHelper() ? item.getPageItemHelper()->getPageIndex() : fPageIndex;
    fPlaceData.addPlacePositionData(pageIndex, position);
}

// Merges the boxes of a mount's items into one record. The record is filed under the page of the
// first usable item, even if later items lie on other pages.
void dtpAutoPlaceHandler2::recordCompletedPosition(const dtpKARNLogicEvent::TemplateItemList& items) {
    const dtpPlaceData::PlacePositionData* opening = latestOpeningPosition(fPlaceData);
    // False while the current balance page has no opening record, or when the latest one carries
    // part number -1.
    const bool continuable = opening && opening->partNumber != -1;
    dtpPlaceData::PlacePositionData position(0, 0, 0, 0, 0, false, continuable, fPlaceData);
    Box box;
    long pageIndex = -1;
    for (const dtpTemplateItem* templateItem : items) {
        dtpPageItem* item = templateItem ? templateItem->getPageItem() : nullptr;
        if (!item || !item->getPageItemHelper()) continue;
        Box itemBox;
        item->getLocation(itemBox.left, itemBox.top, itemBox.right, itemBox.bottom, false, false);
        if (pageIndex < 0) {
            box = itemBox;
            pageIndex = item->getPageItemHelper()->getPageIndex();
        } else {
            // Boxes with edges 10, 20, 110, 60 and 130, 15, 230, 50 (left, top, right, bottom)
            // merge to 10, 15, 230, 60, which is stored with a width of 220.
            box.left = std::min(box.left, itemBox.left);
            box.top = std::min(box.top, itemBox.top);
            box.right = std::max(box.right, itemBox.right);
            box.bottom = std::max(box.bottom, itemBox.bottom);
        }
        position.pageItems.insert(dtpPageFactory::getPageItemIDData(*item));
    }
    // No item had a helper, so there is no place to record.
    if (pageIndex < 0) return;
    position.x = box.left;
    position.top = box.top;
    position.width = box.right - box.left;
    position.bottom = box.bottom;
    const std::vector<dtpPlaceData::PlacePositionData>* positions = currentBalancePositions(fPlaceData);
    // Only the very last record counts here, whether it opens or continues an item. It is read
    // before the add, as back() could otherwise be the new record itself.
    position.continuation = positions && !positions->empty() && positions->back().continuable;
    fPlaceData.addPlacePositionData(pageIndex, position);
}

// Gives the page at destLocation the template's columns, unless they already match or the page is
// used up.
void dtpAutoPlaceHandler2::applyTemplateColumnsAfterMount() {
    // Without the template's columns there is nothing to give the page.
    const dtpPagePlaceData& templateColumns = fPlaceData.fTemplateColumnModel;
    if (templateColumns.columns.empty()) return;
    dtpPagePlaceData page;
    if (!fDestDoc.getColumnData(page, fPlaceData.destLocation, false)) return;
    // Comes before the match and the test for remaining room, because both read the page data it
    // works on.
    applyBalanceBottom(page);
    if (templateColumns.columnModelMatches(page)) return;
    // With a bottom of 700 and a y of 699.9995 only 0.0005 is left, so the page counts as full. If
    // it also holds items, its columns stay; an empty page still gets the new ones.
    if (page.bottom - fPlaceData.destLocation.y <= 0.001 && pageHasPlacedItems(page.pageIndex)) return;
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    helper->setColumns(page.pageIndex, templateColumns);
    dtpTraceFlow::method(__FILE__, __LINE__, "handleAfterMountEvent", kBalancing, "CHANGE PAGE COLUMN MODEL -> (%d) columns",
                         static_cast<int>(templateColumns.columns.size()));
}

void dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent() {
    dtpPlaceHandler* handler = dtpKARNLogicEvent::it()->getPlaceHandler();
    if (!handler) return;
    dtpDocument* target = handler->getTargetDoc();
    dtpDocumentHelper* helper = target ? target->getDocumentHelper() : nullptr;
    const std::unique_ptr<dtpPageItemIterator> items =
        helper ? helper->createPageItemIteratorForNthPage(pageUsageFilter(),
                                                          static_cast<int>(handler->getPagePlaceData().pageIndex))
               : nullptr;
    // A missing target document, a missing helper and a failed creation all end up here as null.
    if (!items) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with iterator creation.\n");
        return;
    }
    // The copied template frames keep clear of what the page holds already.
    while (items->hasNext()) {
        // The iterator hands over ownership, and each item is destroyed at the end of its turn, so
        // the raw pointer is good only during the call.
        if (const std::unique_ptr<dtpPageItem> item = items->get()) handler->addCurrentPlaceUsage(item.get());
    }
}

void dtpAutoPlaceHandler2::recordMountedItem(dtpPageItem* pageItem, bool balancing) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    const int pageCount = helper ? helper->getNumPages() : 0;
    if (!pageItem) {
        dtpLogMessage::error(__FILE__, __LINE__, "recordItem", "Invalid page item in PageMountRecord::recordItem");
        return;
    }
    const bool otherObject = fMountRecord.recordItem(pageItem, pageItem->getPlaceDataHolder(), balancing, pageCount);
    // Another object's area only matters when an actual document is re-paginated.
    if (otherObject && !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0) {
        // Not cleared by any of these handlers: a single item of another object is enough to keep
        // it set.
        fOtherObjectInMountArea = true;
    }
    if (!pageItem->getPageItemHelper()) return;
    const long pageIndex = pageItem->getPageItemHelper()->getPageIndex();
    // A page that receives an item can no longer be a save position. This also moves the distance
    // test in handleAfterAddPageEvent: if 8 is dropped from 4 and 8, page 11 is measured from 4,
    // giving 7 instead of 3.
    const auto position = std::find(fSaveDocPositions.begin(), fSaveDocPositions.end(), pageIndex);
    if (position == fSaveDocPositions.end()) return;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage,
                         "Found save pos for recorded item page index %d, removing\n", static_cast<int>(pageIndex));
    fSaveDocPositions.erase(position);
}

void dtpAutoPlaceHandler2::extendSectionsByPage(long pageIndex) {
    // Entries that exist are left alone, even if they belong to an earlier section. With 3 entries
    // and page index 5, pages 3, 4 and 5 all get the current section, so skipped pages leave no
    // gap. Callers make sure that the section data is not empty.
    if (static_cast<long>(fSectionsByPage.size()) > pageIndex) return;
    const SectionPage section(fCurrentSectionData);
    while (static_cast<long>(fSectionsByPage.size()) <= pageIndex) fSectionsByPage.push_back(section);
}

void dtpAutoPlaceHandler2::setDestDocPageID(int pageIndex) {
    // The index changes even when there is no helper; fPageNumber then keeps its earlier value.
    fPageIndex = pageIndex;
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) {
        dtpLogMessage::warning(__FILE__, __LINE__, "setDestDocPageID", "setDestDocPage called with no dest doc %d\n",
                               pageIndex);
        return;
    }
    fPageNumber = helper->getPageNumber(pageIndex);
}
