// Which server object a save writes, and the checks before it: the server's preparation of the
// write, the structure point the document belongs to and the revision it was saved from.

#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"

#include <set>

DTP_LOG_AS_PART_OF("dtpSaveDocToDBHandler.cpp");

namespace {

const char* const kVersionMismatchKey = "0xa7a00kKARNDocVersionMissmatch";
const std::wstring kPublicationUserType = L"Publication";
const char* const kNoDatabase = "Error, failed to communicate with database";
const char* const kOtherStructurePoint =
    "Error, Saving document to different structure point than from which it was created";

// Fills the arguments the lookups here have in common. A version is passed only when the object
// asked for is itself a version.
dtpObjectDetailRequest requestFor(const dtpWorkspaceID& workspace, const dtpContextID& context,
                                  const dtpKARNObjectRef& object, const std::wstring& version = L"") {
    return dtpObjectDetailRequest(workspace, context, object, dtpContextID(), version, L"");
}

// What the log monitoring collected, or the word that nothing was.
std::wstring monitoredText() {
    std::wstring text;
    for (const dtpLog::LogMessage& message : dtpLog::it().monitoredMessages) text += message.text;
    return text.empty() ? L"Error, nothing logged?" : text;
}

}  // namespace

// Settles which object the save writes and has the server prepare it. On true, fWriteDetail holds
// the accepted preparation and fDocData names the same object, parent, context and workspace. On
// false the save must not go on; errorText may be null.
bool dtpSaveDocToDBHandler::validateDocumentWrite(std::wstring* errorText) {
    dtpObjectWriteDetail request(L"");
    request.context = fContext;
    request.workspace = dtpDBInterface::getMainWorkspaceID();
    // This has to run before the branch below, because it can set or clear fDocData.object, which
    // decides between rewriting an object and making a new one.
    request.name = adoptExistingDocument();

    // The known object is rewritten when no section is chosen or the chosen one is its parent. A
    // document kept under A and saved into section B takes the other branch and becomes a new
    // object under B.
    if (!fDocData.object.empty() && (fSection.empty() || fSection == fDocData.parentObject)) {
        request.object = fDocData.object;
        request.parent = fDocData.parentObject;
    } else {
        const dtpKARNObjectRef& parent = !fSection.empty() ? fSection : fDocData.parentObject;
        if (parent.empty()) {
            dtpReportError::method(__FILE__, __LINE__, __func__,
                                   "dtpDocument::saveToKARNDB add called without a parent object\n");
            return false;
        }
        request.object = fNewObjectRef;
        request.parent = parent;
    }
    // Checked before the server is asked to prepare anything, so a document of another structure
    // point ends the save here.
    if (fValidateStructurePoint && !verifyDocumentStructurePoint(errorText, request.parent)) return false;

    // The counter is read before the calls so that a later difference tells a call that failed
    // from a server that answered with a refusal.
    const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
    if (!fGoneObject.empty() && request.object == fNewObjectRef) {
        // Written under that id once without an answer: the server still holds the id for this
        // save, so the retry writes there and never makes a second object. A server that knows
        // no such id hands a new one as for any new document.
        dtpObjectWriteDetail again = request;
        again.object = fGoneObject;
        const dtpObjectWriteDetail kept = dtpObjectWriteInterface::preDocumentWrite(again, fNewObjectRef.objectTypeID);
        if (dtpDBInterface::it()->failedCalls() != failedBefore) return false;
        if (dtpDBInterface::it()->isOK(kept)) {
            request = again;
            fWriteDetail = kept;
        }
    }
    // Skipped only when the retry above was accepted, as request.object is then fGoneObject. After
    // a refused retry the request still carries fNewObjectRef, so this call asks for a new object.
    if (request.object != fGoneObject || fGoneObject.empty())
        fWriteDetail = dtpObjectWriteInterface::preDocumentWrite(request, fNewObjectRef.objectTypeID);
    // Copied on success too, so the text being filled does not mean that the validation failed;
    // the return value tells that.
    if (errorText != nullptr) *errorText = fWriteDetail.status;
    if (!dtpDBInterface::it()->isOK(fWriteDetail)) {
        // A call that could not ask the server told its own reason: the server refused nothing.
        if (dtpDBInterface::it()->failedCalls() != failedBefore) return false;
        reportRefusal("validating", fWriteDetail.status);
        return false;
    }

    const bool checked = fCheckMode == AskUser || fCheckMode == BlockSave;
    // Revisions are compared only when the server is about to write the very object the document
    // data names. Opened at revision 3 with 5 now on the server, the save is questioned or
    // blocked; with 3 on both sides it passes. For a different object the comparison would mean
    // nothing.
    if (checked && fDocData.object == fWriteDetail.object && fWriteDetail.currentRevision != fDocData.version) {
        // In words: the question shows it, and a blocked save's error is the log's line.
        const std::wstring message =
            dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDocRevisionOpenedKey") + L" " + fDocData.version +
            L"; " + dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDocRevisionOnServerKey") + L" " +
            fWriteDetail.currentRevision;
        dtpLog& log = dtpLog::it();
        // Monitoring may already be running for someone else, for instance a script's log request.
        // It is started here only if it was off, and stopped below only if it was started here, so
        // that the other collection goes on.
        const bool wasMonitoring = log.monitoring;
        if (!wasMonitoring) log.startLogMonitoring();
        bool blocked = true;
        if (fCheckMode == BlockSave) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls %ls\n",
                                 dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDocChangedSaveBlockedKey").c_str(),
                                 message.c_str());
        } else {
            // A yes to the question lets the save continue over the newer revision, hence the
            // negation.
            blocked = !dtpShowQuestion::method(__FILE__, __LINE__, __func__, kVersionMismatchKey, message);
        }
        if (!wasMonitoring) log.stopLogMonitoring(false);
        if (blocked) {
            if (errorText != nullptr) *errorText = monitoredText();
            return false;
        }
    }

    // When the server confirmed everything the document already records, there is nothing to store
    // and the document data stays untouched.
    if (fWriteDetail.object == fDocData.object && fWriteDetail.parent == fDocData.parentObject &&
        fWriteDetail.context.compare(fDocData.context) == 0 && fWriteDetail.workspace.compare(fDocData.workspace) == 0 &&
        fDocData.dataLevel == fDataChoice) {
        return true;
    }
    // The server may have answered with another id than the one requested, as for a new document,
    // so its answer is taken over and not the request. The recorded version is left as it was.
    fDocData.dataLevel = fDataChoice;
    fDocData.object = fWriteDetail.object;
    fDocData.parentObject = fWriteDetail.parent;
    fDocData.context = fWriteDetail.context;
    fDocData.workspace = fWriteDetail.workspace;
    storeDocData();
    return true;
}

// Decides whether the document goes on as its known object, becomes a new one or takes over one of
// the same name in the section, and answers the name to write. Apart from that name the result
// lies in fDocData and fGoneObject, which validateDocumentWrite reads next.
std::wstring dtpSaveDocToDBHandler::adoptExistingDocument() {
    const std::wstring documentName = fDocumentHelper->getDocumentName();
    // Only the last extension goes: "Cover.v2.indd" gives "Cover.v2". A name without a dot stays
    // whole, since substr accepts npos as the length.
    const std::wstring baseName = documentName.substr(0, documentName.rfind(L'.'));
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();

    if (!fDocData.object.empty() && fSection == fDocData.parentObject) {
        const dtpObjectDetail existing =
            retrieval->getObjectDetail(requestFor(dtpDBInterface::getMainWorkspaceID(), fContext, fDocData.object), false);
        const bool found = dtpDBInterface::it()->isOK(existing) && !existing.object.empty();
        // The object is kept if its name still matches, or whatever its name if fAdopt is off; the
        // server's name is then the one written. With fAdopt on, an object "Cover" and a document
        // "Cover-2.indd" part ways here.
        if (found && (existing.name == baseName || !fAdopt)) return existing.name + FILE_EXT;
        // Renamed since its last save (or gone): the document becomes a new object.
        if (!found) fGoneObject = fDocData.object;
        fDocData.object = dtpKARNObjectRef();
        storeDocData();
    } else if (fDocData.object.empty() && !fSection.empty() && !fAdopt) {
        dtpObjectDetailRequest request = requestFor(dtpDBInterface::getMainWorkspaceID(), fContext, fSection);
        request.setGetChildren();
        // A section read refused once is asked again: a section read as empty would have the save
        // make a second object beside the document of that name already there.
        dtpObjectDetail section;
        dtpFailedRequests::readAskingAgainOnce([&] { section = retrieval->getObjectDetail(request, true); });
        const bool documentType = fNewObjectRef.objectTypeID == dtpKARNStringSupport::DOCUMENT_STR;
        for (const dtpObjectDetail& child : section.getChildren()) {
            // When a plain document is being saved, a child typed as an InDesign document counts
            // as the same type. For other types the ids have to be equal.
            const bool sameType = child.userTypeID == fNewObjectRef.objectTypeID ||
                                  (documentType && child.userTypeID == dtpKARNStringSupport::INDESIGN_DOCUMENT);
            if (child.name != baseName || !sameType) continue;
            // With the section recorded as parent, validateDocumentWrite sees a known object in
            // its own section and rewrites it. The first match wins.
            fDocData.object = child.object;
            fDocData.parentObject = fSection;
            fDocData.dataLevel = fDataChoice;
            storeDocData();
            break;
        }
    }
    return fDocumentHelper->getDocumentName();
}

// Looks for the new parent on the server path of a planned page or, if no page is planned, of the
// one publication the layers use. Where neither gives a usable path the answer is true: only a
// path that was found can stop the save.
bool dtpSaveDocToDBHandler::verifyDocumentStructurePoint(std::wstring* errorText, const dtpKARNObjectRef& parent) {
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    const dtpDocumentNS::PageToPlanMap pageToPlan = fDocument.getPageToPlanMap();
    bool planned = false;
    for (const auto& [page, plan] : pageToPlan) planned = planned || !plan.empty();
    if (planned) {
        for (const auto& [page, plan] : pageToPlan) {
            const dtpKARNObjectRef plannedPage =
                dtpKARNObjectRef::Factory::createAssetObjectRef(plan, dtpKARNObjectRef::Factory::PlannedPage);
            const std::vector<std::vector<dtpObjectDetail>> paths =
                retrieval->getPathsToObject(requestFor(fDocData.workspace, fDocData.context, plannedPage));
            // The first page with a path of at least two steps decides for the whole document;
            // later pages are not looked at. Shorter paths are passed over.
            if (!paths.empty() && paths.front().size() >= 2) return pathHoldsParent(paths.front(), parent, errorText);
        }
        return true;
    }

    std::set<dtpKARNObjectRef> publications;
    for (const auto& [layer, versions] : fDocument.getLayerVersionUsage(-1)) {
        for (const std::wstring& version : versions) publications.insert(getPublicationForVersion(version));
    }
    // The set merges duplicates, so versions from A and A leave one entry and the check goes on,
    // while A and B leave two and it is skipped. A version without a publication adds an empty
    // reference, which counts as an entry too.
    if (publications.size() != 1) return true;
    const std::vector<std::vector<dtpObjectDetail>> paths =
        retrieval->getPathsToObject(requestFor(fDocData.workspace, fDocData.context, *publications.begin()));
    if (!paths.empty() && !paths.front().empty()) return pathHoldsParent(paths.front(), parent, errorText);
    return true;
}

// The parent may stand at any step of the path, not just the last. The path must not be empty, as
// its first entry is read for the status; both calls check the size beforehand.
bool dtpSaveDocToDBHandler::pathHoldsParent(const std::vector<dtpObjectDetail>& path, const dtpKARNObjectRef& parent,
                                            std::wstring* errorText) const {
    const char* problem = kOtherStructurePoint;
    if (!dtpDBInterface::it()->isOK(path.front())) {
        problem = kNoDatabase;
    } else {
        for (const dtpObjectDetail& step : path) {
            if (step.object == parent) return true;
        }
    }
    dtpReportError::method(__FILE__, __LINE__, __func__, "%s", problem);
    // The messages are plain ASCII, so the pointer range can be widened character by character.
    if (errorText != nullptr) *errorText = std::wstring(problem, problem + std::char_traits<char>::length(problem));
    return false;
}

// Answers the publication directly above the version, or an empty reference when the version has
// no path, more than one, or a parent of another user type.
dtpKARNObjectRef dtpSaveDocToDBHandler::getPublicationForVersion(const std::wstring& versionID) {
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::it()->getPathsToObject(
        requestFor(dtpDBInterface::getMainWorkspaceID(), fContext,
                   dtpKARNObjectRef::Factory::createVersionObjectRef(versionID), versionID));
    if (paths.size() != 1 || paths.front().size() < 2) return dtpKARNObjectRef();
    // The entry before the last: in a path of four steps that is index 2. The size check above
    // keeps the subtraction from wrapping around.
    const dtpObjectDetail& publication = paths.front()[paths.front().size() - 2];
    return publication.userTypeID == kPublicationUserType ? publication.object : dtpKARNObjectRef();
}
