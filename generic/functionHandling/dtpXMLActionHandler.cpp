#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

namespace {

// The action number of a placement in the record.
constexpr int kPlaceAction = 1;

bool recordingMessages() {
    dtpLog& log = dtpLog::it();
    return log.isOn(dtpLog::MsgRecord, "commsState") && !log.isPlayBackRunning();
}

}  // namespace

bool dtpXMLActionHandler::performPlace(dtpDocument& document, dtpPlaceData& placeData, std::wstring layerName) {
    if (recordingMessages()) recordPlace(document, placeData);

    const dtpObjectRetrievalInterface::FailureMark serverFailures;
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(
        dtpObjectDetailRequest(placeData.versionDetail, placeData.getObjectRef()), true);
    if (serverFailures.failedSince()) {
        // Unread, a module would be placed as a plain object.
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls could not be read from the server, it is not placed",
                             placeData.getObjectRef().toString().c_str());
        return false;
    }
    // Named under another type, the object is not the one asked for, module or not.
    if (dtpPlaceHandler::refusedAsAnotherType(detail, placeData.getObjectRef())) {
        ++placeData.itemCursor;
        return false;
    }
    if (dtpDBInterface::it()->isOK(detail) && detail.isModule && document.getDocumentHelper() != nullptr) {
        const bool mounted = mountModule(document, placeData, detail.object);
        // The caller's loop moves on either way.
        ++placeData.itemCursor;
        return mounted;
    }
    return dtpPlaceHandler::place(document, placeData, std::move(layerName));
}

void dtpXMLActionHandler::recordPlace(dtpDocument& document, const dtpPlaceData& placeData) {
    dtpDBInterface::it()->notify();
    dtpLog& log = dtpLog::it();
    log.logActionInstruction(kPlaceAction);
    log.logActionParameters(placeData.toXMLElement().toString(dtpXMLElement::Hierarchy));
    if (log.recordingActive) {
        // The first placement after a login keeps the document as it was, for the replay to
        // start from.
        if (dtpDocumentHelper* helper = document.getDocumentHelper())
            log.logCurrentDocument(*helper, static_cast<unsigned>(log.responseCounter));
        log.recordingActive = false;
        log.downloadCounter = 1;
    }
    // The replay asks for it as well, so the recorded replies stay in step. Nothing goes on with
    // this answer (the placement reads what it needs itself), so its refusal is the record's and
    // the log's alone: no failure of the placement, never told, and nothing kept in the cache.
    if (!placeData.versionObjectIDs.empty()) {
        const dtpFailedCallsHeld logged;
        const dtpFailedRequests::FirstAsk unnumbered;
        dtpVersionInterface::it()->getVersionDetail(placeData.versionObjectIDs.front());
    }
}

bool dtpXMLActionHandler::mountModule(dtpDocument& document, const dtpPlaceData& placeData,
                                      const dtpKARNObjectRef& module) {
    dtpAutoPlaceHandler2::Params params(L"<autopage2 V=\"" + dtpXMLElement::toEntity(placeData.versionDetail.versionID) +
                                        L"\"/>");
    dtpDocumentHelper& helper = *document.getDocumentHelper();
    const int pageNumber = helper.getPageNumberAtLocation(placeData.destLocation);
    // A module flows over pages from the one it starts on: off every page it has none.
    if (pageNumber < 0 || helper.getPageIndex(pageNumber) < 0) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "%ls is not placed: the location (%g, %g) lies outside every page",
                               module.toString().c_str(), placeData.destLocation.x, placeData.destLocation.y);
        return false;
    }
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace;
    mount.fMountNth = 0;
    mount.fUntilNth = -1;
    mount.fMountObject = module;
    mount.fPageNumber = pageNumber;
    mount.fMountX = placeData.destLocation.x;
    mount.fMountY = placeData.destLocation.y;
    params.fMounts.push_back(mount);
    dtpAutoPlaceHandler2 run(params, true, &document, helper.getPageIndex(pageNumber));
    run.perform();
    return !run.failed();
}
