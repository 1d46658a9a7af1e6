// The three mount modes of the run and the exchange with the server about each object: the
// page-mount settings request built from the run's counters, the normalised answer, and one
// mount setting loaded into the place request.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"

#include <algorithm>
#include <limits>

// Takes objects from a section range or from a fixed position, asks the server for their mount
// settings and passes the answer to handleItemMount. For a range, handleSectionRangeMount calls
// handleObjectAutoPlace per object, and its result tells whether to go on, pass over or restart. A
// request is a snapshot of the page, column and counters, so these have to be right before
// initMountRequest runs. getMountResponse brings the answer into the ranges the placement relies
// on and stores the section's part of it in fCurrentSectionData. setPlaceData finally loads a
// single setting into fPlaceData, carrying the gap of the previous mount over to the next.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kAutopage = "dtpAutopage";
const char* const kBalancing = "columnBalancing";

// Points per millimetre where no document can convert.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

}  // namespace

// Inside a section the request carries the index of the object and, except in kObjectAutoPlace
// mode, the section itself. Outside one, an object that is itself a section is sent as its own
// section with index 0, and other objects go without one.
dtpMount::Request dtpAutoPlaceHandler2::initMountRequest(const dtpKARNObjectRef& objectRef, int nth,
                                                         Params::Mount::Mode mode) const {
    dtpMount::Request request;
    request.object = objectRef;
    request.version = fVersionDetail;
    request.processID = fParams.fProcessInternalID;
    // Before a destination document exists fPageNumber has no page to stand for, so the first page
    // of the section, or else of the run, is sent.
    if (fDestDoc.getDocumentHelper()) {
        request.pageNumber = fPageNumber;
    } else {
        request.pageNumber = fCurrentSectionData.empty() ? fParams.fFirstPage : fCurrentSectionData.fFirstPage;
    }
    request.nthOnPage = fNthOnPage;
    request.column = static_cast<int>(fColumn);
    request.nthInColumn = fNthInColumn;
    if (fCurrentSectionData.empty()) {
        if (objectRef.objectTypeID == fSectionTypeID) {
            request.section = objectRef;
            request.nthInSection = 0;
        }
    } else {
        request.nthInSection = nth;
        if (mode != Params::Mount::kObjectAutoPlace) request.section = fCurrentSectionData.fSection;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                         "initMountRequest Object(%ls) NthOnPage(%d) fColumn(%d) NthInColumn(%d) NthInSection(%d)",
                         objectRef.objectID.c_str(), request.nthOnPage, request.column, request.nthInColumn,
                         request.nthInSection);
    // The server sees what went wrong since the previous request.
    request.previousErrorMessages = L"<autopage2>" + dtpLog::it().getAutopageLogsForAppServer(true) + L"</autopage2>";
    return request;
}

// Keeps a handle on each cached template a response names, so that later objects using the same
// template find it held. The key joins ID and type, as objects of different types may share an ID.
// A template not found in the cache is not noted and is looked for again when a later response
// names it.
void dtpAutoPlaceHandler2::holdMountTemplates(const dtpMount::Response& response) {
    for (const dtpMount::Info& info : response.infos) {
        const dtpKARNObjectRef& object = info.mountObject.object;
        if (object.empty()) continue;
        const std::wstring key = object.objectID + L"\n" + object.objectTypeID;
        if (fMountTemplates.count(key) != 0) continue;
        dtpCachedDocHelper* helper = DocumentCache::it().find(info.mountObject, dtpCachedDoc::Factory::TEMPLATE);
        if (helper != nullptr) fMountTemplates.emplace(key, dtpCachedDoc::Factory::getCachedDoc(helper));
    }
}

// The request is a copy, so a caller can go on using its own. The answer is changed in place:
// spreads are made valid, the minimum page count is raised and split sizes are converted and
// limited, which means that what callers compare or place is the normalised form.
void dtpAutoPlaceHandler2::getMountResponse(dtpMount::Request request, dtpMount::Response& response) {
    dtpCachedDoc::Factory::openMountSettings(request, fVersionDetail.context, response);
    holdMountTemplates(response);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage, "dtpMount %ls,\n         %ls\n",
                         request.toString().c_str(), response.toString().c_str());

    dtpDocumentHelper* pubTemplate = fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr;
    const int spreads = pubTemplate ? pubTemplate->getNumSpreads() : 0;
    // Numbers outside the template's spreads fall back to the first: with 4 spreads, 0 and 5 both
    // become 1. Without a template the count is 0, so every number becomes 1.
    const auto spreadOfTemplate = [spreads](int spread) { return spread < 1 || spread > spreads ? 1 : spread; };
    response.leftSpread = spreadOfTemplate(response.leftSpread);
    response.rightSpread = spreadOfTemplate(response.rightSpread);
    fCurrentSectionData.fLeftSpread = response.leftSpread;
    fCurrentSectionData.fRightSpread = response.rightSpread;
    // cutsBefore compares the distance between cuts with this value, so fewer than two pages are
    // not enough even if the server answers 0 or 1.
    fCurrentSectionData.fMinPages = std::max(response.minPages, 2);
    fCurrentSectionData.fDocSectionID = response.docSectionID;
    response.continuationNotesSpread = spreadOfTemplate(response.continuationNotesSpread);

    // The split sizes come in millimetres; no part may ask for more than half a column of the
    // template page the object is asked for.
    bool limitSought = false;
    double limit = -1;
    for (dtpMount::Info& info : response.infos) {
        if (info.minFirstSplitSize <= 0 && info.minLastSplitSize <= 0) continue;
        // The limit depends on the request and not on the setting, so it is worked out once, at
        // the first setting that has a split size. Responses without split sizes never read the
        // template page.
        if (!limitSought) {
            limitSought = true;
            if (pubTemplate) {
                // Even page numbers are left pages, so a request for page 12 is measured against
                // the left spread.
                const bool left = request.pageNumber % 2 == 0;
                const int page = pubTemplate->getPageIndex(left ? response.leftSpread : response.rightSpread, left,
                                                           false);
                dtpPagePlaceData columns;
                if (pubTemplate->getColumnData(columns, page, false, {}) && !columns.columns.empty()) {
                    const dtpColumnData& first = columns.columns.front();
                    // A column from 100 to 700 gives a limit of 300, and a minimum size of 400
                    // points is cut down to 300.
                    limit = (first.bottom - first.top) * 0.5;
                }
            }
        }
        // A limit of 0 or more can only come from a template that was found, which is why
        // pubTemplate is used below without another check.
        if (limit < 0) continue;
        info.minFirstSplitSize = pubTemplate->convertMillimetresToPoints(info.minFirstSplitSize);
        info.minLastSplitSize = pubTemplate->convertMillimetresToPoints(info.minLastSplitSize);
        if (info.minFirstSplitSize > limit) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Min first split size too large, constraining to %f points", limit);
            info.minFirstSplitSize = limit;
        }
        if (info.minLastSplitSize > limit) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Min last split size too large, constraining to %f points", limit);
            info.minLastSplitSize = limit;
        }
    }
}

// Sets the page, location, counters and column for a mount at a given point. An unknown page
// number or a missing document leaves the state as it was. With relative set, the point is
// measured from the page's margins and the position is marked as fixed.
void dtpAutoPlaceHandler2::setMountPosition(const Params::Mount& mount, bool relative) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    const int pageIndex = pageIndexOfNumber(*helper, mount.fPageNumber);
    if (pageIndex < 0) return;
    fPageIndex = pageIndex;
    dtpSpaceUsageModel::PageInfo info;
    if (!helper->getPageInfo(info, pageIndex)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with getting location of mount page");
        return;
    }
    dtpLocation location{mount.fMountX, mount.fMountY};
    if (relative) {
        location.x += info.margin.left;
        location.y += info.margin.top;
    }
    fPlaceData.setDestLocation(location);
    fPlaceData.useFreeSpace = false;
    fPlaceData.fixedPosition = relative;
    // The counters are taken from the mounts already recorded at this point, so the server is
    // asked for the right place in the order and not for an empty page.
    fMountRecord.getCounts(fPageIndex, location.x, location.y, fNthOnPage, fNthInColumn);
    for (std::size_t column = 0; column < info.columns.size(); ++column) {
        // Takes the first column whose right edge lies beyond the point: with right edges at 200
        // and 400, an x of 250 gives column 1. A point right of all columns leaves fColumn
        // unchanged.
        if (info.columns[column].right > location.x) {
            fColumn = static_cast<long>(column);
            break;
        }
    }
}

// Loads one setting for the placement that follows. A requested position is left as
// setMountPosition made it; otherwise positions 1 to 7 move the location to a matching page and
// fix it, and any other value lets the object flow.
void dtpAutoPlaceHandler2::setPlaceData(const dtpMount::Info& info, const dtpKARNObjectRef& objectRef,
                                        bool requestedPosition, dtpMount::JustifyOption justify) {
    fPlaceData.clearItemList();
    fPlaceData.appendItem(info.object.empty() ? objectRef : info.object);
    fPlaceData.overrideDefaultTemplate = true;
    if (!requestedPosition) {
        if (info.position >= 1 && info.position <= 7) {
            const int before = fPageIndex;
            ensurePlaceLocation(info.position);
            // The page left behind is finished.
            if (fPageIndex != before) justifyMountedPage(before, justify);
            fPlaceData.fixedPosition = true;
        } else {
            fPlaceData.fixedPosition = false;
        }
    }

    // -1.0 stands for no mount yet, when there is no previous gap to adjust. The adjustment has to
    // be worked out before fPreviousMountGap is replaced below.
    if (fPreviousMountGap != -1.0) {
        double adjust = 0;
        switch (info.gapMethod) {
            case 0:
                adjust = info.overrideGap;
                break;
            case 1:
                // Method 1 can only narrow the gap, method 2 only widen it. After a gap of 5, an
                // override of 3 gives -2 with method 1 and 0 with method 2; an override of 7 gives
                // 0 and 2.
                adjust = info.overrideGap < fPreviousMountGap ? info.overrideGap - fPreviousMountGap : 0;
                break;
            case 2:
                adjust = info.overrideGap > fPreviousMountGap ? info.overrideGap - fPreviousMountGap : 0;
                break;
            default:
                break;
        }
        fPlaceData.preMountGapAdjust = millimetresToPoints(adjust);
    }
    if (info.gap > 0) {
        fPlaceData.multiPlaceGap = millimetresToPoints(info.gap);
        // Kept in the unit of the response, since the next setting's override is compared with it
        // before conversion.
        fPreviousMountGap = info.gap;
    } else {
        const double preference = dtpKARNUtils::getKARNAppDataHolder(false).multiGap;
        fPlaceData.multiPlaceGap = preference;
        fPreviousMountGap = preference;
    }
    fPlaceData.columnBalancing.columnHandlingModel = info.columnHandling;
    fPlaceData.columnBalancing.balanceGapMillimetres = info.balanceGap;
}

double dtpAutoPlaceHandler2::millimetresToPoints(double millimetres) const {
    if (dtpDocumentHelper* helper = fDestDoc.getDocumentHelper()) return helper->convertMillimetresToPoints(millimetres);
    if (fPubTemplate && fPubTemplate->getDocumentHelper()) {
        return fPubTemplate->getDocumentHelper()->convertMillimetresToPoints(millimetres);
    }
    // Reached only when neither the destination nor the template can convert; 10 millimetres then
    // give about 28.35 points.
    return millimetres * kPointsPerMillimetre;
}

int dtpAutoPlaceHandler2::pageIndexOfNumber(const dtpDocumentHelper& helper, int pageNumber) {
    // The adapter counts from the first page's number without looking at the page count.
    const int pageIndex = helper.getPageIndex(pageNumber);
    // In a document of 10 pages whose first page is number 5, number 20 would give index 15, which
    // is turned into -1.
    return pageIndex >= 0 && pageIndex < helper.getNumPages() ? pageIndex : -1;
}

// The tolerance is applied on the left edge only, and the right edge belongs to no column. A point
// in the space between columns or outside them gives -1, which callers have to check before using
// it as an index.
int dtpAutoPlaceHandler2::findColumnAt(const dtpPagePlaceData& page, double x) {
    for (std::size_t column = 0; column < page.columns.size(); ++column) {
        const dtpColumnData& data = page.columns[column];
        if (x + LEFT_COLUMN_COORDINATE_OFFSET >= data.left && x < data.right) return static_cast<int>(column);
    }
    return -1;
}

// Mounts the section's objects from mount.fMountNth, or from the object a restart named, up to the
// end of the range. mount.fMountNth is kept up to date as the place to resume from. The result is
// false when a restart is wanted or its object is not in the section, and true otherwise, also
// when the run limit stopped the range early.
bool dtpAutoPlaceHandler2::handleSectionRangeMount(Params::Mount& mount, dtpMount::JustifyOption& justify,
                                                   std::wstring& remountFromSection,
                                                   dtpKARNObjectRef& remountFromObject,
                                                   std::wstring& remountFromMountSource, bool balancingAlreadyOn,
                                                   double startX, double startY, bool startNodeNewPage, double gap,
                                                   bool balanceAfterPlace, bool specifyPlacePosition,
                                                   bool sectionTreeEnd) {
    const std::vector<dtpKARNObjectRef>& objects = fCurrentSectionData.fObjects;
    std::size_t start = 0;
    if (remountFromObject.empty()) {
        // Balanced columns are laid out again from the section's first object.
        start = fPlaceData.columnBalancing.balancingOn ? 0 : static_cast<std::size_t>(std::max(mount.fMountNth, 0));
        mount.fMountNth = static_cast<int>(start);
    } else {
        const auto found = std::find(objects.begin(), objects.end(), remountFromObject);
        if (found == objects.end()) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Remount object %ls not found\n",
                                 remountFromObject.toString().c_str());
            return false;
        }
        // Cleared before mounting begins, because handleObjectAutoPlace reads a non-empty value as
        // a new restart; the old one would stop the range again at its first object.
        remountFromObject = dtpKARNObjectRef();
        start = static_cast<std::size_t>(found - objects.begin());
        mount.fMountNth = static_cast<int>(start);
        // The restart has moved the page and location back, so the page number, column and
        // counters are derived again before the first request reads them.
        resumeAtPlaceLocation();
    }

    // The range ends before fUntilNth; -1 (as unsigned, the largest) means the whole section.
    // An empty section leaves nothing to mount.
    const std::size_t end = std::min(static_cast<std::size_t>(static_cast<unsigned int>(mount.fUntilNth)),
                                     objects.size());
    // Number of the range's last object, or -1 for an empty one. It marks the object that
    // handleItemMount exempts from the reflow boundary.
    const int last = static_cast<int>(end) - 1;
    for (std::size_t i = start; i < end; ++i) {
        // Asked before every object. fMountNth then still names the first object not dealt with,
        // so a later run can take up from there.
        if (runLimitReached()) return true;
        if (balancingAlreadyOn && fNthOnPage == 0) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                                 "WE ARE IN THE MIDDLE OF A REFLOW, CAN'T BE FIRST ITEM ON PAGE!!!!, OBJECT(%ls)",
                                 fPlaceData.autopageMountObject.objectID.c_str());
            ++fNthOnPage;
            ++fNthInColumn;
        }
        const int nth = static_cast<int>(i);
        // Compared after the call to tell an object that failed for good from one that was only
        // taken back, such as at a cut; both come back with result 1.
        const int failuresBefore = fPlacementFailures;
        const int result = handleObjectAutoPlace(
            objects[i], nth, last, justify, remountFromSection, startX, startY, gap, remountFromObject,
            remountFromMountSource, mount.fMode, balancingAlreadyOn, startNodeNewPage,
            balanceAfterPlace && i + 1 == objects.size(), specifyPlacePosition, sectionTreeEnd && nth == last);
        // Leaves at once, with the remount references still filled in for the next entry into this
        // method.
        if (result == 2) return false;
        // An object reported as not placed is passed over: mounting it again would only fail
        // again.
        if (result == 0 || (result == 1 && fPlacementFailures > failuresBefore)) {
            mount.fMountNth = nth + 1;
        }
        if (result == 0) {
            // The special start applies to the first object that gets mounted. After result 1 the
            // options stay on, so the next object inherits the start point.
            balancingAlreadyOn = false;
            startNodeNewPage = false;
            specifyPlacePosition = false;
        }
    }
    return true;
}

// Rebuilds the counters from the location after a restart. They come out as 0 or 1, not as true
// counts: with a column top of 50, a y of 40 gives 0 in the column and a y of 50 or more gives 1.
// The page counter is 0 only at the very start of the first column.
void dtpAutoPlaceHandler2::resumeAtPlaceLocation() {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    fPageNumber = helper->getPageNumber(fPageIndex);
    dtpPagePlaceData page;
    if (!helper->getBasicPagePlaceData(page, fPageIndex) || page.columns.empty()) return;
    const dtpLocation& location = fPlaceData.destLocation;
    int column = findColumnAt(page, location.x);
    if (column < 0) {
        dtpTraceFlow::method(__FILE__, __LINE__, "getColumnAtPoint", kBalancing,
                             "CAN'T CALCULATE COLUMN OF POINT ON PAGE!!!!");
        column = 0;
    }
    fColumn = column;
    fNthInColumn = dtpPageItem::significantlyGreater(page.columns.front().top, location.y) ? 0 : 1;
    fNthOnPage = column == 0 && fNthInColumn == 0 ? 0 : 1;
}

// Mounts one object at a fixed point on a given page. The page is checked before any state is
// changed, so a bad number leaves the run's position alone.
void dtpAutoPlaceHandler2::handleObjectPosMount(const Params::Mount& mount) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Bad mount mode %d\n", static_cast<int>(mount.fMode));
        return;
    }
    if (pageIndexOfNumber(*helper, mount.fPageNumber) < 0) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Page number not found %d\n", mount.fPageNumber);
        return;
    }
    const bool useFreeSpace = fPlaceData.useFreeSpace;
    // Comes before the request is built, since initMountRequest copies the column and counters set
    // here.
    setMountPosition(mount, true);
    dtpMount::Request request = initMountRequest(mount.fMountObject, mount.fMountNth, mount.fMode);
    dtpSpaceUsageModel::PageInfo info;
    if (helper->getPageInfo(info, fPageIndex)) request.pageNumber = info.pageNumber;
    dtpMount::Response response;
    getMountResponse(request, response);
    std::wstring noSection;
    dtpKARNObjectRef noObject;
    std::wstring noMountSource;
    // Passed as last object with a requested position, so position rules do not move it and an end
    // beyond the reflow boundary starts no reflow. The empty remount values only satisfy the
    // signature and are dropped afterwards.
    handleItemMount(response, request, true, true, noSection, noObject, noMountSource, false, 0, 0, false, 0, false);
    // setMountPosition switched this off for the fixed point; later objects that flow need the
    // earlier setting again.
    fPlaceData.useFreeSpace = useFreeSpace;
}

// Mounts one object where the run stands. Returns 0 when it is done, 1 when handleItemMount did
// not count it as mounted and 2 when balancing wants a restart from remountFromObject. justify is
// handed back only with result 0.
int dtpAutoPlaceHandler2::handleObjectAutoPlace(const dtpKARNObjectRef& objectRef, int nth, int lastNth,
                                                dtpMount::JustifyOption& justify, std::wstring& remountFromSection,
                                                double startX, double startY, double gap,
                                                dtpKARNObjectRef& remountFromObject,
                                                std::wstring& remountFromMountSource, Params::Mount::Mode mode,
                                                bool balancingAlreadyOn, bool startNodeNewPage,
                                                bool balanceAfterPlace, bool specifyPlacePosition,
                                                bool sectionTreeEnd) {
    // Has to be set before the mount, because balanceAfterPlacing looks at it right after each
    // placement.
    if (balanceAfterPlace) fColumnBalanceControl.fPostMountBalance = true;
    const dtpObjectDetailRequest detailRequest(fVersionDetail.workspace, fVersionDetail.context, objectRef,
                                               fVersionDetail.context, fVersionDetail.versionID, L"");
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(detailRequest, true);
    if (dtpDBInterface::it()->isOK(detail)) fMountingModule = detail.isModule;

    dtpMount::Request request = initMountRequest(objectRef, nth, mode);
    dtpMount::Response response;
    getMountResponse(request, response);
    if (!handleItemMount(response, request, false, nth == lastNth, remountFromSection, remountFromObject,
                         remountFromMountSource, balancingAlreadyOn, startX, startY, startNodeNewPage, gap,
                         specifyPlacePosition)) {
        return 1;
    }
    if (!remountFromObject.empty()) return 2;
    justify = response.justify;
    if (sectionTreeEnd && response.endOfSectionPageSide != 0) endSectionOnPageSide(response.endOfSectionPageSide);
    return 0;
}

// Inserts one page when the section ends on the wrong side and moves the run's position onto it.
// With side 1 and a current right page a page is added; on a left page nothing changes. If the
// location or the new page has no column data, the position stays where it is.
void dtpAutoPlaceHandler2::endSectionOnPageSide(int side) {
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    dtpPagePlaceData columns;
    if (!helper || !fDestDoc.getColumnData(columns, fPlaceData.destLocation, false)) return;
    // Side 1 wants the section to end on a left page, any other side on a right page: the
    // page after the current one then takes what follows.
    const bool wrongSide = side == 1 ? !columns.leftPage : columns.leftPage;
    if (!wrongSide) return;
    insertPages(fPageIndex, 1);
    dtpPagePlaceData next;
    if (!helper->getColumnData(next, fPageIndex + 1, false, {}) || next.columns.empty()) return;
    // The counters, column and page are moved together with the location. The next request is
    // built from all of them and would otherwise describe the page before the added one.
    fNthInColumn = 0;
    fColumn = 0;
    setDestDocPageID(static_cast<int>(next.pageIndex));
    fNthOnPage = 0;
    // At the bottom of its first column the added page counts as full.
    fPlaceData.destLocation = {next.columns.front().left, next.columns.front().bottom - 0.001};
    fSectionEndPageAdded = true;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage, "added page %d\n", fPageIndex);
}
