// One mount response placed into the destination, and what the placement did with it: the
// logic events of the placement set the handler's change flags, from which each mount
// setting moves the state of the response on.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"

#include <algorithm>
#include <iterator>

// Places the settings of one response one after the other and reduces what happened to a single
// state, on which handleItemMount decides what comes next. Each usable setting is loaded by
// setPlaceData, placed by placeMountSetting, followed by any column balancing and then judged by
// nextMountPerformState together with the state so far. The steps communicate through handler
// members: the change and split flags, the page, column and counters, and the place request
// fPlaceData. A placement that fails has its items removed and those members put back, so the next
// setting starts as if it had not been tried. A restart wanted by the column balancing ends the
// run and hands its starting point back through the caller's references.
DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kAutopage = "dtpAutopage";
const char* const kBalancing = "columnBalancing";

// Indexed by the number of the state, so the order here has to follow MountPerformState; a state
// inserted in one place only would shift the texts in the trace.
const char* const kStateTexts[] = {
    "nothing mounted",
    "performed OK",
    "response split (page)",
    "mounted on different page",
    "mounted on different column",
    "response split (column)",
    "other object in mount area",
    "restart section mount from object",
};

}  // namespace

const char* dtpAutoPlaceHandler2::getMountPerformStateText(int state) {
    if (state < 0 || state >= static_cast<int>(std::size(kStateTexts))) return "default???";
    return kStateTexts[state];
}

// mountSource works in both directions: a non-empty value on entry skips settings until the one
// with that source is reached, and a balancing restart writes a new value on return. The two
// remount references are written only by such a restart.
dtpAutoPlaceHandler2::MountPerformState dtpAutoPlaceHandler2::performMountResponse(
    dtpMount::Response& response, const dtpKARNObjectRef& objectRef, unsigned long nthInSection,
    bool requestedPosition, std::wstring& remountFromSection, dtpKARNObjectRef& remountFromObject,
    std::wstring& mountSource, bool balancingAlreadyOn, double startX, double startY, double gap, bool firstPass) {
    fPlaceData.autopageMountObject = objectRef;
    fPlaceData.startAtPoint = balancingAlreadyOn;
    // With balancing already running, the object starts at a given point, which is first moved
    // below what the column already holds so that the object does not land on top of it.
    if (balancingAlreadyOn) keepPlaceLocationBelowUsedSpace(gap);
    fPlaceData.startOffsetX = startX;
    fPlaceData.startOffsetY = startY;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "Mount Object(%ls) fMountInfos.size(%d) mountSource(%ls)",
                         objectRef.objectID.c_str(), static_cast<int>(response.infos.size()),
                         fPlaceData.mountSource.c_str());
    fPlaceData.useContinuationNotes(fPubTemplate ? fPubTemplate->getDocumentHelper() : nullptr,
                                    response.continuationNotesSpread, response.continuationNotesPosition);

    // Lives for one run through the settings. A value from the previous object would let this
    // one's page change pass as a normal continuation.
    fModuleContinues = false;
    MountPerformState state = kNothingMounted;
    bool ownObjectMissing = false;
    bool firstInfo = true;
    const std::size_t count = response.infos.size();
    for (std::size_t index = 0; index < count; ++index) {
        dtpMount::Info& info = response.infos[index];
        if (dtpPlaceHandler::fActiveMountSplitInfo) dtpPlaceHandler::fActiveMountSplitInfo->mountInfo = &info;
        // Stays set for the rest of the response once a setting of a module names no object, even
        // if that setting is skipped by the mount type test below.
        if (fMountingModule && info.object.empty()) ownObjectMissing = true;
        if (info.mountType == 2) {
            fPlaceData.mountType = dtpPlaceData::SERVER_LAYOUT;
        } else if (info.mountType == 1) {
            fPlaceData.mountType = dtpPlaceData::SERVER_DOCUMENT;
        } else {
            continue;
        }
        fPlaceData.mountSource = info.mountObject.object.objectID;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing,
                             "performMountResponse got mountSource(%ls) looking for mountSource(%ls)",
                             fPlaceData.mountSource.c_str(), mountSource.c_str());
        // Settings before the wanted source are passed over without touching the state. Clearing
        // the name at the match lets all later settings through as well.
        if (!mountSource.empty()) {
            if (mountSource != fPlaceData.mountSource) continue;
            mountSource.clear();
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "Reached mount source looking for.");
        }
        // A section's own settings do not choose the spreads of its pages.
        if (!fCurrentSectionData.empty() && getPubLevel(objectRef.objectTypeID) != 1) {
            fCurrentSectionData.fLeftSpread = response.leftSpread;
            fCurrentSectionData.fRightSpread = response.rightSpread;
        }
        // May move the place location to another page to meet a position rule. The run limit is
        // therefore asked after this call, when the page that will really be used is known.
        setPlaceData(info, objectRef, requestedPosition, response.justify);
        // If the limit is met before the first usable setting, nothing has been placed and the
        // state says so. handleItemMount then returns false and the object is not counted as
        // mounted.
        if (firstInfo && runLimitReached()) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage,
                                 "performMountResponse %ls (mountedEnded before perform - nothing mounted)\n",
                                 response.toString().c_str());
            return kNothingMounted;
        }
        firstInfo = false;
        // From the second usable setting on, earlier ones may already stand in the document.
        // Reporting a page change sends handleItemMount to its cut or to a second request, both of
        // which begin by dealing with the whole object.
        if (firstPass && runLimitReached()) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage,
                                 "performMountResponse %ls (mountedEnded during perform - mounted on different page)\n",
                                 response.toString().c_str());
            return kMountedOnDifferentPage;
        }
        if (fCurrentSectionData.empty()) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Auto mount without a section %ls\n",
                                 objectRef.objectID.c_str());
        } else {
            fPlaceData.setSectionInfo(fCurrentSectionData.fSection, nthInSection);
        }
        // The scripts have to be in place before the placement, since its logic events are what
        // they react to.
        dtpKARNLogicEvent::it()->setEventHandlers(info.scripts);
        // These three belong to a single setting and start afresh here, unlike the flags for a
        // changed page or column, which handleItemMount clears once per pass.
        fSplitOnPage = false;
        fSplitInColumn = false;
        fOtherObjectInMountArea = false;
        // Remains true when the balancing check holds the placement back, so the setting still
        // goes through the state change below. Only a placement that failed and was undone is left
        // out of it.
        bool placed = true;
        if (checkForColumnBalancing()) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "PLACE OBJECT(%ls) at location(%f/%f)",
                                 objectRef.objectID.c_str(), fPlaceData.destLocation.x, fPlaceData.destLocation.y);
            placed = placeMountSetting(info.object.empty() ? objectRef : info.object);
        }
        balanceAfterPlacing();

        // The balancing wants to lay the section out again from an earlier object. A non-empty
        // remountFromObject makes handleObjectAutoPlace return 2, which ends the section's range
        // until it is entered again from that object.
        if (fColumnBalanceControl.fRestart) {
            ColumnBalanceControl& control = fColumnBalanceControl;
            remountFromSection = control.fRestartSectionID;
            remountFromObject = control.fRestartObject;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kBalancing, "FORCE REMOUNT FROM MOUNTSOURCE(%ls)",
                                 control.fRestartMountSource.c_str());
            mountSource = control.fRestartMountSource;
            control.fRestart = false;
            fPageIndex = static_cast<int>(control.fBalanceStartPageIndex);
            if (dtpDocumentHelper* helper = fDestDoc.getDocumentHelper()) {
                fPageNumber = helper->getPageNumber(fPageIndex);
            }
            // The balancing counts columns from 1 and fColumn from 0, so a start column of 2
            // becomes 1.
            fColumn = static_cast<long>(control.fBalanceFromColumn) - 1;
            state = kRestartSectionMountFromObject;
            break;
        }
        // A setting that placed nothing moves the state no more than a skipped one.
        if (!placed) continue;
        bool leave = false;
        // The last-setting argument uses the position in the whole response, and count includes
        // skipped settings. A response with one usable and one skipped setting therefore still
        // counts as two.
        state = nextMountPerformState(state, index + 1 == count, count, firstPass, ownObjectMissing, leave);
        if (leave) break;
    }
    fModuleContinues = false;
    return tracePerformMount(state, response);
}

// Returns true when the placement stands or when balancing will deal with it, and false when it
// failed and was undone. Everything the placement may move is copied first, because the events
// raised during placing change the handler's members directly.
bool dtpAutoPlaceHandler2::placeMountSetting(const dtpKARNObjectRef& object) {
    const dtpLocation start = fPlaceData.destLocation;
    const int pageIndex = fPageIndex;
    const long pageNumber = fPageNumber;
    const long column = fColumn;
    const int nthOnPage = fNthOnPage;
    const int nthInColumn = fNthInColumn;
    const bool onDifferentPage = fMountedOnDifferentPage;
    const bool onDifferentColumn = fMountedOnDifferentColumn;
    // Raised before the placement so that this object is already counted while it runs; the saved
    // values undo this on failure.
    ++fNthOnPage;
    ++fNthInColumn;
    fMountPhase = 1;
    // Both marks are taken right before the placement. Server failures and log entries from
    // earlier objects must not be blamed on this one.
    const dtpObjectRetrievalInterface::FailureMark serverFailures;
    const unsigned long failuresBefore = dtpLog::it().lastFailure.count;
    const bool placed = dtpPlaceHandler::place(fDestDoc, fPlaceData, L"");
    const dtpLog::Failure failure = dtpLog::it().lastFailure;
    // A layer that carries another version keeps the template out, and the placement says it
    // had nothing to place: the object is missing all the same.
    const bool layerMismatch = fPlaceData.layerMissmatchState == dtpPlaceData::LAYERS_MISMATCH;
    // An object whose values could not be read is never left on the page without them.
    const bool readFailed = serverFailures.failedSince();
    // Success needs all three: a placement reported as done, matching layers and no failed read. A
    // placement that reports success but could not read its values goes on to be removed.
    if (placed && !layerMismatch && !readFailed) return true;
    // Balanced columns stop a placement that runs out of their room; the balancing places it
    // again.
    const dtpPlaceData::ColumnBalancingData& balancing = fPlaceData.columnBalancing;
    // Counts as placed even though it stopped, so nothing is removed here and balanceAfterPlacing
    // gets to see outOfSpace. A failed read is excluded and is undone even while balancing.
    if (!placed && !readFailed && (balancing.balancingOn || balancing.outOfSpace)) return true;

    // What the failed placement left would stand in the next object's way.
    int firstPage = pageIndex;
    // The start point can lie on an earlier page than fPageIndex. With the index at 5 and the
    // point on page 3, the clean-up begins at page 3.
    if (dtpPagePlaceData columns; fDestDoc.getColumnData(columns, start, false)) {
        firstPage = std::min(firstPage, static_cast<int>(columns.pageIndex));
    }
    removeFailedPlacement(object, start, firstPage);
    // The members are put back after the removal, so the saved values are the ones that remain.
    // The next setting or object then starts at the same point, with the same counters, as this
    // one did.
    fPlaceData.destLocation = start;
    fPageIndex = pageIndex;
    fPageNumber = pageNumber;
    fColumn = column;
    fNthOnPage = nthOnPage;
    fNthInColumn = nthInColumn;
    fMountedOnDifferentPage = onDifferentPage;
    fMountedOnDifferentColumn = onDifferentColumn;
    fSplitOnPage = false;
    fSplitInColumn = false;
    fOtherObjectInMountArea = false;
    // The first matching cause wins: a failed read is named even if the layers did not match
    // either.
    std::wstring reason = readFailed      ? L"its values could not be read from the server"
                          : layerMismatch ? L"the document's layers carry another version than " +
                                                fVersionDetail.versionID + L" (layer mismatch)"
                                          : L"the placement failed";
    if (!fPlaceData.mountSource.empty()) reason += L" (template " + fPlaceData.mountSource + L")";
    // The step that gave up says why, in the last error or warning it logged.
    if (!readFailed && !layerMismatch && failure.count != failuresBefore) {
        std::wstring text = failure.text;
        while (!text.empty() && (text.back() == L'\n' || text.back() == L' ')) text.pop_back();
        // An alert logs its localisation key: the reason is its text.
        if (text.rfind(L"0xa7a00k", 0) == 0 && text.find(L' ') == std::wstring::npos)
            text = dtpKARNStringSupport::getLocalisedString(dtpKARNStringUtils::toUTF8(text).c_str());
        reason += L" in " + dtpKARNStringUtils::fromUTF8(failure.step) + L": " + text;
    }
    notePlacementFailure(object, reason);
    return false;
}

// Combines the state so far with the flags of the setting just placed. While nothing has been
// mounted yet, the flags are taken in a fixed order: page change, column change, object in the
// way, split. Later settings mostly keep a state that is no longer OK. leave asks the caller to
// stop, chiefly on the first pass, where the object is going to be asked for again anyway.
dtpAutoPlaceHandler2::MountPerformState dtpAutoPlaceHandler2::nextMountPerformState(MountPerformState state, bool last,
                                                                                    std::size_t count, bool firstPass,
                                                                                    bool ownObjectMissing,
                                                                                    bool& leave) {
    // A module without an object of its own goes on with the next setting where it stands.
    const auto noteModuleContinues = [&] {
        if (fMountingModule && ownObjectMissing) fModuleContinues = true;
    };
    // Read before noteModuleContinues can run, so it tells whether an earlier setting of the
    // module allowed going on, not the current one.
    const bool moduleContinues = fMountingModule && fModuleContinues;
    if (state == kNothingMounted) {
        if (fMountedOnDifferentPage) return kMountedOnDifferentPage;
        if (fMountedOnDifferentColumn) return kMountedOnDifferentColumn;
        if (fOtherObjectInMountArea) return kOtherObjectInMountArea;
        // With a single setting a split needs no second answer, because the same setting covers
        // both parts, and the result is kPerformedOK. From two settings on, the rest may need
        // other settings at its new place.
        if (count >= 2 && fSplitOnPage) {
            fLastChangePage = fPageIndex;
            leave = firstPass;
            return kResponseSplitPage;
        }
        if (count >= 2 && fSplitInColumn) {
            fLastChangePage = fPageIndex;
            // With exactly two settings the first pass stops here to ask again. With three or more
            // the remaining settings are still placed before the state is acted on.
            leave = firstPass && count == 2;
            return kResponseSplitColumn;
        }
        noteModuleContinues();
        return kPerformedOK;
    }
    // A split while placing the last setting is ignored, since no further setting is waiting to be
    // placed behind it. Otherwise this overrides even a column split noted earlier.
    if (fSplitOnPage && !last) {
        fLastChangePage = fPageIndex;
        leave = firstPass;
        return kResponseSplitPage;
    }
    if (fOtherObjectInMountArea) return kOtherObjectInMountArea;
    // Any other result stays as it is: a column split noted at the second setting is still
    // reported when the third one fits without trouble.
    if (state != kPerformedOK) return state;
    if (fMountedOnDifferentPage) {
        fLastChangePage = fPageIndex;
        if (moduleContinues) return kPerformedOK;
        leave = true;
        // A page change at a later setting is a split and not a move, because earlier settings of
        // the response already stand where the object began. A module that may continue stays OK
        // instead.
        return kResponseSplitPage;
    }
    if (fMountedOnDifferentColumn || (fSplitInColumn && !last)) {
        fLastChangePage = fPageIndex;
        return moduleContinues ? kPerformedOK : kResponseSplitColumn;
    }
    noteModuleContinues();
    return kPerformedOK;
}

// Moves the location down to the lowest used range plus the gap, never up. Ranges reaching the
// column's bottom are not counted. With a bottom of 800 and ranges ending at 300, 450 and 800, the
// end is 450; a gap of 12 moves a y of 400 to 462 and leaves a y of 500 alone. No page data or no
// column at that x leaves the location unchanged.
void dtpAutoPlaceHandler2::keepPlaceLocationBelowUsedSpace(double gap) {
    const dtpLocation saved = fPlaceData.destLocation;
    fPageColumns = dtpPagePlaceData();
    if (!fDestDoc.getColumnData(fPageColumns, saved, true)) return;
    const int column = findColumnAt(fPageColumns, saved.x);
    if (column < 0) return;
    const dtpColumnData& data = fPageColumns.columns[static_cast<std::size_t>(column)];
    double end = data.bottom;
    bool found = false;
    for (const dtpColumnData::UsedRange& range : data.usedRanges) {
        if (range.bottom < data.bottom && (!found || range.bottom > end)) {
            end = range.bottom;
            found = true;
        }
    }
    if (saved.y < end + gap) fPlaceData.destLocation = {saved.x, end + gap};
}

// Balancing before the mount matters here only if room ran out. Balancing after it is a one-time
// order, set by handleObjectAutoPlace for a section's last object and cleared once it has been
// dealt with. If the first case applies, that order stays set for a later call.
void dtpAutoPlaceHandler2::balanceAfterPlacing() {
    ColumnBalanceControl& control = fColumnBalanceControl;
    const bool outOfSpace = fPlaceData.columnBalancing.outOfSpace;
    // When the placement ran out of room while balancing, placing goes on where the balanced
    // run began.
    const auto restartAtBalanceStart = [&] {
        // The start of the balanced run is used only if the page data can be read and the
        // balancing has not failed for good; otherwise the location stays where placing stopped.
        if (initialisePageData() && !columnBalancingHasFailed(fDestDoc, fPlaceData, fPageColumns)) {
            fPlaceData.destLocation = {fPlaceData.columnBalancing.balanceStartX,
                                       fPlaceData.columnBalancing.balanceStartY};
            dtpTraceFlow::method(__FILE__, __LINE__, "preMountBalanceFailed", kBalancing,
                                 "preMountHasFailed, set place point to (%lf,%lf)", fPlaceData.destLocation.x,
                                 fPlaceData.destLocation.y);
        }
    };
    if (control.fPreMountBalance && outOfSpace) {
        restartAtBalanceStart();
    } else if (control.fPostMountBalance) {
        if (outOfSpace) {
            restartAtBalanceStart();
        } else {
            postMountBalance();
        }
        control.fPostMountBalance = false;
    }
}

dtpAutoPlaceHandler2::MountPerformState dtpAutoPlaceHandler2::tracePerformMount(
    MountPerformState state, const dtpMount::Response& response) const {
    // The level is asked first because turning a whole response into text is work worth doing only
    // when it is logged. The state passes through unchanged, so the caller can return the result
    // directly.
    if (dtpLog::it().isOn(dtpLog::Debug, kAutopage)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kAutopage, "performMountResponse %ls (%s)\n",
                             response.toString().c_str(), getMountPerformStateText(state));
    }
    return state;
}
