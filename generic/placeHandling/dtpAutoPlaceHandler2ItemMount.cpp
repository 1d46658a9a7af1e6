// The mount of one object: its mount response is placed in a command sequence of its own and,
// by what the placement did, kept, asked for again on the next page or column, laid out
// again after two inserted pages (a reflow of an existing document), or undone where the
// output document is cut before it.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/functionHandling/dtpJustifyPageHandler.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"

#include <algorithm>

// Drives a loop in which performMountResponse places the current response and the returned state
// decides whether the result is kept or the loop goes round again. What the object needs for a
// second try (page, column, location and page count at entry) is saved before the first placement,
// and rollbackDocument takes the document back before the next one. The re-request for another
// page or column is made from pass 0 or 1 and leads to pass 2, where a further split or change of
// place is accepted as it stands. The helpers below the loop decide about cuts, test position
// rules, remove mounted items by the object, section and index they carry, and align a page that
// has been left.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

// Every reflow inserts two pages and moves the boundary on by two; an object that always
// ends beyond it would reflow for ever.
constexpr int kMaxReflowsPerObject = 100;

}  // namespace

// Returns false when the object is not to count as mounted: a bad response, a cut before the next
// page, a failed second answer, or a state of kNothingMounted. handleObjectAutoPlace turns false
// into its result 1. The request is changed in place when the object is asked for again, so the
// caller's request no longer describes the first place afterwards.
bool dtpAutoPlaceHandler2::handleItemMount(dtpMount::Response& response, dtpMount::Request& request,
                                           bool requestedPosition, bool isLast, std::wstring& remountFromSection,
                                           dtpKARNObjectRef& remountFromObject, std::wstring& mountSource,
                                           bool balancingAlreadyOn, double startX, double startY,
                                           bool startNodeNewPage, double gap, bool specifyPlacePosition) {
    if (!dtpDBInterface::it()->isOK(response)) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Mount status not OK - %ls", response.status.c_str());
        notePlacementFailure(request.object, L"Mount status not OK - " + response.status);
        return false;
    }
    // A response whose single setting has mount type 3 asks for no placement. It counts as done,
    // and returning here keeps it from creating the destination document or a command sequence.
    if (response.infos.size() == 1 && response.infos.front().mountType == 3) return true;
    // Has to come before the document helper is fetched, because the start values and the page
    // count at entry are read through that helper.
    createDocFromPubTemplate();

    dtpPlaceHandler::AutopageMountSplitInfo splitInfo(dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicAutopageCommandKey", true));
    dtpPlaceHandler::fActiveMountSplitInfo = &splitInfo;

    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (specifyPlacePosition) {
        fPlaceData.destLocation = {startX, startY};
        dtpPagePlaceData columns;
        // A start node that wants a new page moves the page index on by one, but the location
        // stays at the given point. With a point on page index 4, fPageIndex becomes 5 while
        // destLocation still lies on page 4.
        if (startNodeNewPage && helper && fDestDoc.getColumnData(columns, fPlaceData.destLocation, false)) {
            fPageIndex = static_cast<int>(columns.pageIndex) + 1;
        }
    }
    // These values are the state a retry goes back to. They are taken after the given start point
    // has been applied and before the first placement moves the members, so reflow, the column
    // retry and the failed second answer begin from the same place.
    const int startPage = fPageIndex;
    const long startColumn = fColumn;
    const dtpLocation startLocation = fPlaceData.destLocation;
    const int pageCountAtEntry = helper ? helper->getNumPages() : 0;
    // The object's items lie on its start page or later, or on the page of a given start point.
    int firstMountPage = startPage;
    // Takes the lower of the two pages, so that a rollback also finds items on the page of the
    // start point. With fPageIndex 5 and a point on page 4 the removal starts at page 4; starting
    // at 5 would leave items behind.
    if (dtpPagePlaceData columns; helper && fDestDoc.getColumnData(columns, startLocation, false)) {
        firstMountPage = std::min(firstMountPage, static_cast<int>(columns.pageIndex));
    }
    // The boundary is a page number as printed, not an index. Indexes therefore go through
    // pageNumberOf before they are compared with it, and a boundary of 0 or less switches the
    // reflow handling off.
    const bool reflowMode = !fParams.fActualDocID.empty() && fParams.fReflowBoundaryPage > 0;
    const auto pageNumberOf = [&](int pageIndex) { return helper ? helper->getPageNumber(pageIndex) : 0; };

    // The first response stays the caller's; a re-request's answer is held here.
    dtpMount::Response* current = &response;
    dtpMount::Response reRequested;
    // 0 is the first placement, 1 the placement after a reflow, 2 the placement after the object
    // was asked for again. Only pass 0 is handed to performMountResponse as the first pass, which
    // lets it stop early at a split.
    int pass = 0;
    int reflows = 0;

    // The common way out of the loop once a result stands. The afterAutopage event is raised only
    // if the placement has gone past the start page, and kNothingMounted is the one state reported
    // as false.
    const auto finish = [&](MountPerformState state) {
        if (fPageIndex > startPage) dtpKARNLogicEvent::it()->afterAutopage(fDestDoc, startPage);
        fMountPhase = 0;
        return state != kNothingMounted;
    };
    // Undoes the mount and lays the object out again from its start after two new pages.
    const auto reflow = [&] {
        if (reflows == kMaxReflowsPerObject) {
            dtpLogMessage::error(__FILE__, __LINE__, "handleItemMount",
                                 "Object %ls still ends beyond reflow boundary page %d after %d reflows\n",
                                 request.object.objectID.c_str(), fParams.fReflowBoundaryPage, reflows);
            return false;
        }
        ++reflows;
        // The rollback compares with the page count at entry, so it must run before the two pages
        // are inserted. The other way round, the new pages could be taken for surplus ones and
        // deleted again at once.
        rollbackDocument(pageCountAtEntry, request, firstMountPage);
        // Pages behind the insertion move on by two, and the boundary moves with them: a boundary
        // of 8 becomes 10. Without this the next pass would measure against the wrong page.
        fParams.fReflowBoundaryPage += 2;
        fMountPhase = 0;
        fPageIndex = startPage;
        fPlaceData.destLocation = startLocation;
        pass = 1;
        insertPages(startPage, 2);
        return true;
    };

    for (;;) {
        // Position rule of the first setting, used below to tell whether the start point already
        // met it. A response without settings gives the default value.
        const dtpMount::Position position =
            current->infos.empty() ? dtpMount::Position{} : current->infos.front().position;
        // Cleared once for each pass and not for each setting, so a page or column change during
        // one setting is still seen when performMountResponse judges the next. A flag left from
        // the previous pass would be read as a change made by this one.
        fMountedOnDifferentPage = false;
        fMountedOnDifferentColumn = false;
        const MountPerformState state =
            performMountResponse(*current, request.object, static_cast<unsigned long>(request.nthInSection),
                                 requestedPosition, remountFromSection, remountFromObject, mountSource,
                                 balancingAlreadyOn, startX, startY, gap, pass == 0);
        bool reRequest = false;
        switch (state) {
            case kNothingMounted:
            case kPerformedOK:
                // With boundary page 8, an object that starts on 7 and ends on 9 is laid out
                // again, since 9 is greater than 8; one that ends on 8 is kept. The last object is
                // exempt, because nothing after it has to fit before the boundary.
                if (reflowMode && fPageIndex != startPage && !isLast &&
                    pageNumberOf(fPageIndex) > fParams.fReflowBoundaryPage) {
                    if (reflow()) continue;
                    return finish(state);
                }
                if (fPageIndex > startPage) justifyMountedPage(startPage, response.justify);
                return finish(state);
            case kMountedOnDifferentPage:
                // The object has gone over to a later page. If the output may be cut there, the
                // mount is undone, the cut position is noted and false is returned, so
                // handleSectionRangeMount does not move its restart number past this object.
                if (cutsBefore(startPage, request)) {
                    rollbackDocument(pageCountAtEntry, request, firstMountPage);
                    if (helper && helper->getNumPages() >= 3) helper->deletePages(startPage + 1, -1, nullptr, 0);
                    // Must follow the rollback, which empties fSaveDocPositions; a position added
                    // earlier would be lost.
                    addSaveDocPos(startPage + 1);
                    justifyMountedPage(startPage, response.justify);
                    if (!fCurrentSectionData.empty()) extendSectionsByPage(startPage);
                    return false;
                }
                [[fallthrough]];
            case kResponseSplitPage:
                // The start point already satisfies the setting's position rule, so the split
                // result is kept instead of being asked for again on the next page.
                if (position > 0 && fixedPositionMatch(position, startLocation)) {
                    dtpLogMessage::warning(
                        __FILE__, __LINE__, __func__,
                        "Responses split, but rules specific position.  No further process for this mount\n");
                    return finish(state);
                }
                // On the first pass an object that splits on the boundary page itself gets two new
                // pages behind it to run into, instead of being asked for again with the next
                // page's settings.
                if (pass == 0 && reflowMode && pageNumberOf(startPage) == fParams.fReflowBoundaryPage) {
                    if (reflow()) continue;
                    return finish(state);
                }
                if (pass == 2) return finish(state);
                reRequest = true;
                break;
            case kMountedOnDifferentColumn:
            case kResponseSplitColumn:
                if (pass == 2) return finish(state);
                reRequest = true;
                break;
            // An object standing in the way is answered with new pages in reflow mode. Otherwise,
            // or once the reflow limit is reached, the placement is kept as it is.
            case kOtherObjectInMountArea:
                if (reflowMode) {
                    if (reflow()) continue;
                }
                return finish(state);
            default:
                return finish(state);
        }
        if (!reRequest) return finish(state);

        // Asked again for the next page, or for the next column of the start page.
        const bool nextColumn = state == kMountedOnDifferentColumn || state == kResponseSplitColumn;
        // An object that started in column 0 is asked for again as the first one in column 1 of
        // the same page. In the page case the page number goes up by one and both counters restart
        // at 0, so the server answers for an empty page.
        if (nextColumn) {
            request.nthInColumn = 0;
            request.column = static_cast<int>(startColumn) + 1;
            fPageIndex = startPage;
        } else {
            request.pageNumber += 1;
            request.nthInColumn = 0;
            request.nthOnPage = 0;
            request.column = static_cast<int>(fColumn);
        }
        fLastChangePage = startPage;
        dtpMount::Response answer;
        // This call also overwrites the spreads, the minimum page count and the document section
        // of fCurrentSectionData with those of the new answer.
        getMountResponse(request, answer);
        if (!dtpDBInterface::it()->isOK(answer)) {
            // Without settings for the new place the object has none: it is taken out, and
            // the next object starts where this one was to start.
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Mount status not OK - %ls", answer.status.c_str());
            rollbackDocument(pageCountAtEntry, request, firstMountPage);
            fPageIndex = startPage;
            fPageNumber = pageNumberOf(startPage);
            fColumn = startColumn;
            fPlaceData.destLocation = startLocation;
            if (helper) fMountRecord.getCounts(fPageIndex, startLocation.x, startLocation.y, fNthOnPage, fNthInColumn);
            notePlacementFailure(request.object, L"Mount status not OK when asked again - " + answer.status);
            fMountPhase = 0;
            return false;
        }
        // Equal answers mean that the new place has the same settings as the old one, so a second
        // placement has nothing to add. Split states are left out of the shortcut: there part of
        // the object still stands at the old place.
        if (state != kResponseSplitPage && state != kResponseSplitColumn && answer == response) {
            // Answered alike: the object stays where the placement took it.
            if (state == kMountedOnDifferentColumn) return finish(state);
            if (state == kMountedOnDifferentPage) {
                justifyMountedPage(startPage, response.justify);
                return finish(state);
            }
        }
        // From here on the object is placed anew, so its items are removed first. The start page
        // is aligned after that, when it holds no more than what stays on it.
        rollbackDocument(pageCountAtEntry, request, firstMountPage);
        if (state == kResponseSplitPage || state == kMountedOnDifferentPage) {
            justifyMountedPage(startPage, response.justify);
        }
        // The rollback may just have deleted the two pages of a reflow as surplus. With 5 pages at
        // entry and start page 4, the reflow makes 7 and the rollback can return to 5, so the
        // pages are inserted once more.
        if (pass == 1 && !fMountRecord.hasMountsFrom(startPage + 1)) insertPages(startPage, 2);
        // After a split the column is set from the saved start. When the whole object moved to
        // another column, fColumn keeps the value that the placement left.
        if (state == kResponseSplitColumn) {
            fColumn = startColumn + 1;
            fNthInColumn = 0;
        }
        dtpSpaceUsageModel::PageInfo info;
        if (!helper || !helper->getPageInfo(info, startPage)) {
            pass = 3;
            dtpReportError::method(__FILE__, __LINE__, __func__, "failed to find page %d", startPage);
            return finish(state);
        }
        // The index stays on the start page while the page number is already the one asked for,
        // because in the page case the placement itself flows over to the next page.
        fPageIndex = startPage;
        fPageNumber = request.pageNumber;
        dtpLocation location = fPlaceData.destLocation;
        if (nextColumn) {
            fNthInColumn = 0;
            if (fColumn >= 0 && static_cast<std::size_t>(fColumn) < info.columns.size()) {
                // The new start is the left edge of the column at the top margin. If the page has
                // no such column, the error is logged and the location stays where the last
                // placement left it.
                location = {info.columns[static_cast<std::size_t>(fColumn)].left, info.margin.top};
            } else {
                dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                     "Column does not exist on the page: column - %d, page - %d, num columns - %d",
                                     static_cast<int>(fColumn), startPage, static_cast<int>(info.columns.size()));
            }
        } else {
            fNthOnPage = 0;
            fNthInColumn = 0;
            // At the foot of the page's last column the next placement flows onto the next
            // page by itself.
            if (!info.columns.empty()) location = {info.columns.back().left, info.margin.bottom - 0.002};
        }
        pass = 2;
        fPlaceData.destLocation = location;
        // The answer is local to this turn of the loop, so it is moved into reRequested, which
        // outlives the turn and which current may point to.
        reRequested = std::move(answer);
        current = &reRequested;
    }
}

// Tells whether the output can be cut behind startPage. A cut noted last at that page is enough;
// when not adding to an autopage, so is a stopped pagination or enough pages since the previous
// cut. With startPage 3, a previous cut at 2 and fMinPages 2, 4 - 2 reaches 2 and the cut is
// allowed. Mounts of another section or index on later pages forbid it in either case.
bool dtpAutoPlaceHandler2::cutsBefore(int startPage, const dtpMount::Request& request) const {
    const long next = startPage + 1;
    const bool lastCutThere = !fSaveDocPositions.empty() && fSaveDocPositions.back() == next;
    bool enough = lastCutThere;
    if (!fAddToAutopage) {
        enough = enough || next - lastSaveDocPosBefore(next) >= fCurrentSectionData.fMinPages || fPaginationStopped;
    }
    return enough && !fMountRecord.isDifferentSectionNthMountedLater(startPage, request.section,
                                                                     static_cast<unsigned long>(request.nthInSection));
}

// The location must first be at the top of the page: not significantly below the first column's
// top, and between the left edge of the first column and the right edge of the last. Positions 3
// to 7 then add the page side or the first page, for example 7 needs page index 0 and a right
// page. The remaining values up to 7 are met by the top alone.
bool dtpAutoPlaceHandler2::fixedPositionMatch(dtpMount::Position position, const dtpLocation& location) const {
    if (position > 7) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Unknow position %d", static_cast<int>(position));
        return false;
    }
    dtpPagePlaceData page;
    if (!fDestDoc.getColumnData(page, location, false) || page.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No page data found for location %f/%f\n", location.x,
                             location.y);
        return false;
    }
    const dtpColumnData& first = page.columns.front();
    const bool atTop = !dtpPageItem::significantlyGreater(location.y, first.top) &&
                       !dtpPageItem::significantlyGreater(first.left, location.x) &&
                       location.x < page.columns.back().right;
    if (!atTop) return false;
    const bool firstPage = page.pageIndex == 0;
    switch (static_cast<int>(position)) {
        case 3:
            return page.leftPage;
        case 4:
            return !page.leftPage;
        case 5:
            return firstPage;
        case 6:
            return firstPage && page.leftPage;
        case 7:
            return firstPage && !page.leftPage;
        default:
            return true;
    }
}

// Walks the pages from firstPage to the end and deletes the mounted items whose place data the
// predicate accepts. A negative firstPage is taken as 0, and without a document nothing happens.
void dtpAutoPlaceHandler2::removeMountedItems(int firstPage,
                                              const std::function<bool(const dtpKARNPlaceDataHolder&)>& belongs) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    std::vector<std::unique_ptr<dtpPageItem>> mounted;
    const int pageCount = helper->getNumPages();
    // The iterators keep the filter.
    const dtpPageItemFilter filter = mountedItemFilter();
    for (int page = std::max(firstPage, 0); page < pageCount; ++page) {
        const std::unique_ptr<dtpPageItemIterator> items = helper->createPageItemIteratorForNthPage(filter, page);
        if (!items) continue;
        while (items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || !item->getPageItemHelper()) continue;
            if (belongs(item->getPlaceDataHolder())) mounted.push_back(std::move(item));
        }
    }
    // Deleted once the walk is over, so that the iteration never meets a deleted item.
    for (const std::unique_ptr<dtpPageItem>& item : mounted) {
        // Both calls are given the item itself, so they come before destroy() ends it.
        fMountRecord.rollbackItem(item.get(), false);
        fMountRecord.rollbackItem(item.get(), true);
        item->destroy();
    }
}

// Takes back the mount of exactly this object, section and index in the section, so the same
// object mounted in another section or at another index stays. Pages past the earlier count are
// deleted only if the mount record has nothing on them.
void dtpAutoPlaceHandler2::rollbackDocument(int pageCountBefore, const dtpMount::Request& request, int firstPage) {
    if (dtpDocumentHelper* helper = fDestDoc.getDocumentHelper()) {
        if (pageCountBefore < helper->getNumPages() && !fMountRecord.hasMountsFrom(pageCountBefore)) {
            helper->deletePages(pageCountBefore, -1, nullptr, 0);
        }
        removeMountedItems(firstPage, [&request](const dtpKARNPlaceDataHolder& holder) {
            return holder.mountObject == request.object && holder.sectionID == request.section.objectID &&
                   holder.sectionIndex == request.nthInSection;
        });
    }
    // Cut positions are dropped as a whole and the section list is shortened to the pages that are
    // left. A caller that wants a cut has to add it after this call.
    fSaveDocPositions.clear();
    const std::size_t pages = fDestDoc.getDocumentHelper() ? fDestDoc.getDocumentHelper()->getNumPages() : 0;
    while (fSectionsByPage.size() > pages) fSectionsByPage.pop_back();
}

void dtpAutoPlaceHandler2::justifyMountedPage(int pageIndex, dtpMount::JustifyOption justify) {
    if (justify == 0) return;
    // Balanced columns have their own vertical layout.
    if (fPlaceData.columnBalancing.columnHandlingModel == 3) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "Vertical alignment pagination rule ignored because column balancing activated.");
        return;
    }
    dtpJustifyPageHandler::justifyPage(fDestDoc, pageIndex, justify);
}
