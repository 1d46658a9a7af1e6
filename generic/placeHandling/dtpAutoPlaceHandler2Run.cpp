/*
 * Carries out one autopage run on the destination document: it finds the starting point, performs
 * the mounts and decides where the pages are cut for saving. perform sets the order.
 * prepareToPerform deletes the unmounted items and fixes page, location and counts, performMounts
 * continues from there through the mount list, and decideSaveDocPositions turns the record of
 * mounted items into save positions. A run that adds to an autopage skips the preparation, the
 * cutting, the saving and the closing. The steps share fPageIndex, fMountRecord and
 * fSaveDocPositions, and a set fRunFailed keeps perform from saving to the server.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kBalancing = "columnBalancing";

// Where mounting goes on after the items already mounted: the last page holding one, on it
// the rightmost column holding one, and in that column the lowest bottom.
class ContinuationPoint {
public:
    // Taking items on page 2 as example: column 10 with bottom 300, then column 200 with bottom
    // 50, gives (200, 50), since a column further right wins even if its item ends higher. Another
    // item in column 200 with bottom 120 moves only y to 120. Items on page 1 are then ignored,
    // and the first one on page 3 replaces everything.
    void fold(int pageIndex, double columnLeft, double bottom) {
        if (!fFound || pageIndex > fPageIndex) {
            fFound = true;
            fPageIndex = pageIndex;
            fLocation = {columnLeft, bottom};
            return;
        }
        if (pageIndex < fPageIndex) return;
        // Left edges within 0.001 count as the same column, so rounding differences do not open a
        // new one. In that case x keeps its earlier value and y can only grow.
        if (columnLeft - fLocation.x > 0.001) {
            fLocation = {columnLeft, bottom};
        } else if (std::abs(columnLeft - fLocation.x) <= 0.001 && bottom > fLocation.y) {
            fLocation.y = bottom;
        }
    }
    bool found() const { return fFound; }
    int pageIndex() const { return fPageIndex; }
    const dtpLocation& location() const { return fLocation; }

private:
    bool fFound = false;
    int fPageIndex = 0;
    dtpLocation fLocation;
};

}  // namespace

// A save position is the number of pages before the cut, so it is also the index of the first page
// behind it. With 5 in front, page index 4 still goes on and 5 stops the run.
bool dtpAutoPlaceHandler2::runLimitReached() const {
    return (!fSaveDocPositions.empty() && fPageIndex >= fSaveDocPositions.front()) || fPaginationStopped;
}

// Gives the highest save position strictly below pageIndex, or 0 if there is none. With positions
// 4 and 9, a pageIndex of 9 gives 4 and 10 gives 9. The whole list is scanned, so its order does
// not matter here.
long dtpAutoPlaceHandler2::lastSaveDocPosBefore(long pageIndex) const {
    long previous = 0;
    for (const long position : fSaveDocPositions) {
        if (position < pageIndex) previous = std::max(previous, position);
    }
    return previous;
}

dtpPageItemFilter dtpAutoPlaceHandler2::mountedItemFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
}

std::wstring dtpAutoPlaceHandler2::perform() {
    const dtpDiagnosticInfo diagnostic(L"Auto Place2");
    // Counted before anything is mounted, so that entries added by this run can be told from those
    // already in the list.
    const std::size_t notPlacedBefore = fParams.fNotPlaced.size();
    if (!fPubTemplate) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem locating Publication Template for autopage");
        fRunFailed = true;
        return fParams.getResult();
    }
    // Every failed call of the run is accounted for, whichever step made it.
    const dtpObjectRetrievalInterface::FailureMark serverFailures;
    // An added run stays at the current fPageIndex and needs only the number of that page.
    // prepareToPerform would delete items and choose a new starting point.
    if (fAddToAutopage) {
        dtpSpaceUsageModel::PageInfo info;
        dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
        if (helper && helper->getPageInfo(info, fPageIndex)) {
            fPageNumber = info.pageNumber;
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with getting location of mount page");
        }
    } else {
        prepareToPerform(fParams.fFlowFromPageTop);
    }
    // Initialised here because performMounts can return without having handled a mount, and the
    // value is still passed on to the justification of the last page.
    dtpMount::JustifyOption justify{};
    performMounts(justify);
    reportNotPlaced(notPlacedBefore);
    if (!fRunFailed && serverFailures.failedSince()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "A server call of the run failed");
        fRunFailed = true;
    }

    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Dest document is invalid after autopage\n");
        return fParams.getResult();
    }
    int pageCount = helper->getNumPages();
    // fPageIndex may lie behind the last page: with 3 pages and index 3, page 2 is used.
    const int lastPage = std::min(pageCount - 1, fPageIndex);
    if (!fSectionsByPage.empty() && fSectionsByPage.size() <= static_cast<std::size_t>(pageCount)) {
        justifyMountedPage(lastPage, justify);
    }
    // Has to come before getResult, since it may move fFirstPage, which the answer reports.
    if (!fAddToAutopage) decideSaveDocPositions(pageCount);

    dtpKARNLogicEvent::it()->afterAutopage(fDestDoc, lastPage);
    if (!fAddToAutopage) {
        // A run that met a server failure leaves the server's sections as they were.
        if (fRunFailed) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "The run failed: nothing is saved to the server");
        } else {
            handleSaveDocToDB();
        }
        fDestDoc.close(dtpLog::it().getDynamicConfigSetting("dtpAutopage:writeback").empty());
    }
    return fParams.getResult();
}

// Only a plain run, with no page to insert before, no ApplyChangesCommand and no reflow boundary,
// deletes trailing empty pages and looks for an earlier cut. In the other cases just the final
// position at the page count is considered.
void dtpAutoPlaceHandler2::decideSaveDocPositions(int pageCount) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    const bool plainRun = fParams.fBeforePageInternalID.empty() && fParams.fActionType != L"ApplyChangesCommand" &&
                          fParams.fReflowBoundaryPage == 0;
    if (plainRun) {
        const int minPages = fCurrentSectionData.fMinPages;
        if (!fCurrentSectionData.empty() && !fSectionEndPageAdded) {
            // The count is replaced because the comparisons below must not include deleted pages.
            pageCount = fMountRecord.deleteTrailingEmptyPages(minPages, helper);
        }
        const int unsplit = fMountRecord.getNextUnsplitPage(fPageIndex);
        if (unsplit < pageCount - 1) {
            const long previous = lastSaveDocPosBefore(unsplit + 1);
            // A later page holding mounted items belongs to the same document.
            const bool mountedLater = fMountRecord.hasMountsFrom(unsplit + 1);
            // With unsplit 5 and a previous position of 4, the cut at 6 would leave a document of
            // 2 pages. That is enough for a minimum of 2 but not of 3, unless pagination was
            // stopped, which lifts the minimum. The test for later mounts applies in both cases.
            if ((unsplit + 1 - previous >= minPages || fPaginationStopped) && !mountedLater) {
                addSaveDocPos(unsplit + 1);
            }
        }
    }
    // The test for an empty list has to come first, because back() must not be called on one.
    if (fSaveDocPositions.empty() || fSaveDocPositions.back() < pageCount - 1) addSaveDocPos(pageCount);
    // A following run starts with the page after the last one saved.
    const long lastSaved = fSaveDocPositions.back();
    // Position 6 means that page index 5 was saved last; if that page has number 14, the next run
    // starts at 15. Position 0 has no page before it and would give index -1.
    if (lastSaved > 0) fParams.fFirstPage = helper->getPageNumber(static_cast<int>(lastSaved - 1)) + 1;
}

// A single walk collects the items to unmount and records those that stay. The start is then the
// spot of the unmounted items, else the point after the items already mounted, else the top of the
// first column. flowFromPageTop goes straight to the last choice.
void dtpAutoPlaceHandler2::prepareToPerform(bool flowFromPageTop) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    const int pageCount = helper->getNumPages();
    if (!fParams.fActualDocID.empty()) {
        // The index access alone creates the entry, so that pages without any mounted item are in
        // the record too.
        for (int page = 0; page < pageCount; ++page) fMountRecord.fPages[page];
    }
    const dtpPageItemFilter filter = mountedItemFilter();
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &fDestDoc);
    if (!items) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with iterator creation.\n");
        return;
    }
    bool unmountFound = false;
    ContinuationPoint continuation;
    std::set<int> announcedPages;
    std::set<std::wstring> versions;
    // Unmounted items are deleted once the walk is over, so that the iteration never meets a
    // deleted item.
    std::vector<std::unique_ptr<dtpPageItem>> unmounted;
    while (items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (!item || !item->getPageItemHelper()) continue;
        const dtpKARNPlaceDataHolder holder = item->getPlaceDataHolder();
        const auto section = fParams.fUnmounts.find(holder.sectionID);
        // Section and object must both match, so the same object mounted by another section stays.
        if (section != fParams.fUnmounts.end() && section->second.count(holder.mountObject) != 0) {
            const int pageIndex = items->getPageIndex();
            // Announced once per page, however many of its items go. As deletion waits until after
            // the walk, the page still holds all of them at this moment.
            if (announcedPages.insert(pageIndex).second) dtpKARNLogicEvent::it()->beforeUnmount(fDestDoc, pageIndex);
            // unmountFound is changed nowhere else, so the choice of the start below depends on
            // this call. Once it is true, the continuation point is no longer fed, because it is
            // used only if nothing was unmounted.
            fItemColumnLocation.setFromItemTop(item.get(), unmountFound, fPageIndex, fPlaceData.destLocation);
            versions.insert(item->getKARNPageItemData().versionSet.begin(),
                            item->getKARNPageItemData().versionSet.end());
            unmounted.push_back(std::move(item));
            continue;
        }
        // Items without a section do not move the continuation point, but they are still recorded
        // below.
        if (!unmountFound && !holder.sectionID.empty()) {
            int pageIndex = 0;
            double top = 0;
            double left = 0;
            double bottom = 0;
            if (fItemColumnLocation.calcColumnLocation(item.get(), pageIndex, top, left, bottom)) {
                continuation.fold(pageIndex, left, bottom);
            }
        }
        // Reached only by items that stay, so the counts taken from the record at the end leave
        // out the unmounted ones.
        fMountRecord.recordItem(item.get(), holder, fPlaceData.columnBalancing.balancingOn, pageCount);
    }
    for (const std::unique_ptr<dtpPageItem>& item : unmounted) item->destroy();

    const bool continueAfterMounted = !flowFromPageTop && !unmountFound && continuation.found();
    dtpSpaceUsageModel::PageInfo info;
    // The page is looked up before fPageIndex takes over the continuation page, so a failure here
    // does not move the run to that page.
    if (!helper->getPageInfo(info, continueAfterMounted ? continuation.pageIndex() : fPageIndex)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with getting location of mount page");
        return;
    }
    fPageNumber = info.pageNumber;
    dtpLocation& location = fPlaceData.destLocation;
    if (unmountFound && !flowFromPageTop) {
        fDestDoc.tidyTags();
        // The start is kept inside the page's columns.
        if (!info.columns.empty()) {
            const auto& first = info.columns.front();
            // With columns from 50 to 250 and from 270 to 470, an x of 30 becomes 50 and an x of
            // 500 becomes 270, the left edge of the last column. y is measured against the first
            // column: outside its top and bottom it goes back to the top.
            if (location.x < first.left) {
                location.x = first.left;
            } else if (location.x > info.columns.back().right) {
                location.x = info.columns.back().left;
            }
            if (location.y < first.top || location.y > first.bottom) location.y = first.top;
        }
    } else if (continueAfterMounted) {
        fPageIndex = continuation.pageIndex();
        location = continuation.location();
    } else if (!info.columns.empty()) {
        location = {info.columns.front().left, info.columns.front().top};
    }
    // Needs the final page and location, so it has to follow the branches above.
    fMountRecord.getCounts(fPageIndex, location.x, location.y, fNthOnPage, fNthInColumn);
    takeVersionsOfUnmountedItems(versions);
}

// The versions of the unmounted items replace the current ones, so that the remounted content uses
// the same versions. Without any, the current versions stay. Both lists are filled in the same
// order, with each ID once.
void dtpAutoPlaceHandler2::takeVersionsOfUnmountedItems(const std::set<std::wstring>& versions) {
    if (versions.empty()) return;
    fVersions.clear();
    fPlaceData.versionObjectIDs.clear();
    fPlaceData.clearVersionDetail();
    for (const std::wstring& id : versions) {
        fVersions.push_back(dtpVersionInterface::it()->getVersionDetail(id));
        fPlaceData.addVersionObjectID(id);
    }
}

// Works through the mounts in order, but can jump back when a section range has to be mounted
// again. justify is handed to the mount handlers and is used by perform after the loop.
void dtpAutoPlaceHandler2::performMounts(dtpMount::JustifyOption& justify) {
    fPaginationStopped = false;
    fSectionEndPageAdded = false;
    std::wstring remountSection;
    dtpKARNObjectRef remountObject;
    std::wstring remountMountSource;
    auto mount = fParams.fMounts.begin();
    // The limit is checked between mounts; this loop does not interrupt one that has begun.
    while (mount != fParams.fMounts.end() && !runLimitReached()) {
        const dtpKARNObjectRef section = mount->fMode == Params::Mount::kObjectAutoPlace
                                             ? mount->fMountObject
                                             : dtpKARNObjectRef::Factory::createPublicationSection(mount->fSectionID);
        // The minimum pages stay those of the last mount response.
        const int minPages = fCurrentSectionData.fMinPages;
        fCurrentSectionData = SectionData(fVersionDetail, section, mount->fMode);
        if (fCurrentSectionData.fReadFailed) {
            // Without its list the run cannot tell what belongs where.
            fRunFailed = true;
            return;
        }
        fCurrentSectionData.fMinPages = minPages;
        fCurrentSectionData.fFirstPage = fParams.fFirstPage;
        switch (mount->fMode) {
            case Params::Mount::kSectionRange: {
                // Cleared so that a name found after the call comes from this call; a leftover one
                // could cause a needless jump. remountObject and remountMountSource are not
                // cleared and carry over into the next pass, including one after a jump.
                remountSection.clear();
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                                     "handleSectionRangeMount(section(%ls)) remountFromSection(%ls) "
                                     "remountFromObject(%ls) remountFromMountSource(%ls)",
                                     mount->fSectionID.c_str(), remountSection.c_str(),
                                     remountObject.objectID.c_str(), remountMountSource.c_str());
                const bool completed = handleSectionRangeMount(
                    *mount, justify, remountSection, remountObject, remountMountSource, mount->fBalancingAlreadyOn,
                    mount->fStartNodeXCoord, mount->fStartNodeYCoord, mount->fStartNodeNewPage, mount->fStartNodeGap,
                    mount->fBalanceAfterPlace, mount->fSpecifyPlacePosition, mount->fSectionTreeEnd);
                // An incomplete mount that names no section is not repeated; the loop goes on with
                // the next one.
                if (!completed && !remountSection.empty()) {
                    // The walk goes on with the first mount of the section to remount from.
                    auto restart = fParams.fMounts.begin();
                    // With mounts A, B, C and a request for A while at C, the walk resumes at A
                    // and handles B and C again. If no mount has that section, restart reaches the
                    // end and the outer loop finishes.
                    while (restart != fParams.fMounts.end() && !runLimitReached() &&
                           restart->fSectionID != remountSection) {
                        ++restart;
                    }
                    mount = restart;
                    // Skips the increment below, which would pass over the mount just found.
                    continue;
                }
                break;
            }
            case Params::Mount::kObjectAtPosition:
                handleObjectPosMount(*mount);
                break;
            case Params::Mount::kObjectAutoPlace:
                setMountPosition(*mount, false);
                handleObjectAutoPlace(mount->fMountObject, 1, 1, justify, remountSection, mount->fStartNodeXCoord,
                                      mount->fStartNodeYCoord, mount->fStartNodeGap, remountObject,
                                      remountMountSource, mount->fMode, mount->fBalancingAlreadyOn,
                                      mount->fStartNodeNewPage, mount->fBalanceAfterPlace,
                                      mount->fSpecifyPlacePosition, mount->fSectionTreeEnd);
                break;
            // An unknown mode is logged and passed over, and the remaining mounts are still
            // handled.
            default:
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Mount mode invalid (%d) - how?\n",
                                     static_cast<int>(mount->fMode));
                break;
        }
        ++mount;
    }
}
