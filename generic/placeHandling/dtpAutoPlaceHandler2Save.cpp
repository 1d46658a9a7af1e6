/*
 * Saves an auto-paginated destination to the server as several documents, cut at a queue of page
 * positions. Each pass takes the front cut, saves the pages before it and, while further cuts
 * remain, removes those pages from the destination. The remaining cuts, the page index and the
 * section list are then shifted by the same number of pages, so page 0 and the front section again
 * describe the next range. One flag runs through the passes: the first server write may go back
 * into an existing document, and later ones create documents under a section.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

namespace {

const char* const kFlow = "dtpAutopage";

bool writeBackSuppressed() { return !dtpLog::it().getDynamicConfigSetting("dtpAutopage:writeback").empty(); }

}  // namespace

void dtpAutoPlaceHandler2::addSaveDocPos(long pageIndex) {
    // Cuts must be added in ascending order, because each pass subtracts the front cut from the
    // others. A repeated cut would shift to 0 and stand for a range without pages, so duplicates
    // are dropped.
    if (std::find(fSaveDocPositions.begin(), fSaveDocPositions.end(), pageIndex) == fSaveDocPositions.end()) {
        fSaveDocPositions.push_back(pageIndex);
    }
}

void dtpAutoPlaceHandler2::handleSaveDocToDB() {
    bool reflowIntoActual = !fParams.fActualDocID.empty() && !fParams.fActualDocMissing;
    // Worked out before the loop because the first server write clears reflowIntoActual, while the
    // ranges after it still need to know that this was a reflow.
    const bool updateFirstPage = reflowIntoActual && fParams.fReflowBoundaryPage > 0;
    fDestDoc.tidyTags();
    // Each range but the last is taken off the destination once saved; the positions are used up.
    while (!fSaveDocPositions.empty() && saveDocRange(reflowIntoActual, updateFirstPage)) {
    }
}

bool dtpAutoPlaceHandler2::saveDocRange(bool& reflowIntoActual, bool updateFirstPage) {
    const long first = fSaveDocPositions.front();
    dtpDocumentHelper* destination = fDestDoc.getDocumentHelper();
    // The last range is saved from the destination itself; the others from copies of it.
    std::unique_ptr<dtpDocument> copy;
    dtpDocument* working = &fDestDoc;
    int newPageNumber = 1;
    // While a reflow is pending even a sole range goes through a copy, so trimming and renaming do
    // not touch the destination.
    if (reflowIntoActual || fSaveDocPositions.size() > 1) {
        dtpDocumentHelper* copied = nullptr;
        if (destination) {
            destination->saveDocument();
            // Read before any page is deleted: the page at the cut becomes the destination's first
            // page. With pages numbered 10 to 15 and a cut at 4, the number is 14; a cut at or
            // past the end leaves it at 1.
            if (first < destination->getNumPages()) newPageNumber = destination->getPageNumber(static_cast<int>(first));
            copied = destination->openCopy();
        }
        copy = std::make_unique<dtpDocument>(copied);
        working = copy.get();
    }
    dtpDocumentHelper* helper = working->getDocumentHelper();
    if (!helper) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem saving document - no document helper\n");
    } else {
        if (helper->deletePages(static_cast<int>(first), -1, nullptr, 0)) working->tidyTags();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "begin save as\n");
        // The front section names the document because sections are popped together with their
        // pages. Page number "12" and a section name "Sport" give "12-Sport".
        const std::wstring name =
            helper->getPageNumberStr(0) + L"-" +
            (fSectionsByPage.empty() ? std::wstring(L"EmptySection")
                                     : dtpKARNAssetUtils::sanitizeDocName(fSectionsByPage.front().fName));
        const bool isDestination = working == &fDestDoc;
        if (!helper->saveDocumentAs(name, true)) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to save document as %ls\n", name.c_str());
            if (!isDestination) working->close(false);
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "completed save as, now save to DB\n");
            if (writeBackSuppressed()) {
                dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "suppressed write of %ls\n", name.c_str());
            } else {
                saveRangeToServer(*working, reflowIntoActual, updateFirstPage);
                if (!isDestination) working->close(true);
            }
        }
    }
    if (fSaveDocPositions.size() < 2) {
        fSaveDocPositions.clear();
        return false;
    }
    if (destination) destination->deletePages(0, static_cast<int>(first), &fPlaceData.destLocation, newPageNumber);
    // Cuts {4, 9} with page index 10 become {0, 5} and page index 6; popping the used 0 leaves
    // {5}, counted from the new first page.
    fPageIndex -= static_cast<int>(first);
    // Every later cut moves up by the pages taken away, whether or not a section is known for
    // each of them.
    for (long& position : fSaveDocPositions) position -= first;
    for (long page = 0; page < first && !fSectionsByPage.empty(); ++page) fSectionsByPage.pop_front();
    fSaveDocPositions.pop_front();
    return true;
}

void dtpAutoPlaceHandler2::saveRangeToServer(dtpDocument& working, bool& reflowIntoActual, bool updateFirstPage) {
    dtpDocumentHelper* helper = working.getDocumentHelper();
    const std::vector<dtpPagePlanState> ownPlans;
    if (reflowIntoActual) {
        // The first range goes back into the actual document it was re-paginated from.
        reflowIntoActual = false;
        working.saveToKARNDB(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, helper->getKARNDocData().object,
                             fVersionDetail.context, ownPlans, fParams.fBeforePageInternalID, false);
        return;
    }
    // A new document needs a parent, so the front section must exist and carry an ID; otherwise
    // nothing is written.
    if (fSectionsByPage.empty() || fSectionsByPage.front().fDocSectionID.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Autopage - cannot save doc to db, no section to store into\n");
        return;
    }
    const dtpKARNObjectRef section =
        dtpKARNObjectRef::Factory::createPublicationSection(fSectionsByPage.front().fDocSectionID);
    // This is a local copy, so it must be set back on the helper. The old object reference is
    // dropped before the save, and the reference read further down is the one the document holds
    // afterwards.
    dtpKARNDocDataHolder data = helper->getKARNDocData();
    data.object = dtpKARNObjectRef();
    data.parentObject = section;
    helper->setKARNDocData(data);
    working.saveToKARNDB(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section, fVersionDetail.context, ownPlans,
                         fParams.fBeforePageInternalID, true);
    // Reached only by ranges stored as new documents. Each one overwrites these two parameters, so
    // the last one saved stands.
    if (updateFirstPage) {
        fParams.fFirstPage = helper->getPageNumber(0);
        fParams.fActualDocID = helper->getKARNDocData().object.objectID;
    }
}
