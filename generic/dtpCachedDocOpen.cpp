// How the rest of the system gets documents of the document cache: a server object's document,
// the template a place request names, the publication templates of plans and versions, the
// server's presentation templates and the templates of its page-mount settings. Every request
// lists the versions the cache holds, so a document is written to a file only when the reply
// carries its content; the server binding then goes into the document's own data.

#include "generic/dtpCachedDoc.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"

#include <memory>
#include <mutex>
#include <vector>

// Turns server replies and template names into cache entries with one counted use, which
// getCachedDoc wraps so that deleting the wrapper gives the use back. An asset that arrives with
// content is stored, opened and bound to its server object through saveDBDataToCachedDoc; one
// without content stands for a version the cache already holds. Plain object requests handle both
// cases in Factory::open, while presentations, version templates and mount settings go through
// takeOver. An adapter that is not wrapped has to be released with its serial, as the loop over
// the server rules does.
DTP_LOG_AS_PART_OF("dtpCachedDoc.cpp");

namespace {

const char* const kCategory = "dtpCachedDoc";
using OpenMode = dtpCachedDoc::Factory::OpenMode;

// Writes the server binding of the asset into the document's data and saves the document,
// both only when the binding changed.
void saveDBDataToCachedDoc(dtpCachedDocHelper* helper, const dtpAssetDetail& asset, const dtpContextID& context,
                           const dtpWorkspaceID& workspace) {
    // getDocumentHelper makes a new adapter that the caller owns, so it is deleted here on every
    // way out, while the helper itself stays the cache's.
    const std::unique_ptr<dtpDocumentHelper> document(helper->getDocumentHelper());
    if (!document) return;
    // The record is a local copy: changes to it reach the document only through setKARNDocData at
    // the end.
    dtpKARNDocDataHolder record = document->getKARNDocData();
    bool changed = false;
    // The parent is looked up only when the object differs. A new version of the same object keeps
    // the parent already on record and needs no path request.
    if (record.object != asset.object) {
        record.object = asset.object;
        const dtpObjectDetailRequest request(workspace, context, asset.object, context, L"", L"");
        const std::vector<std::vector<dtpObjectDetail>> paths =
            dtpObjectRetrievalInterface::it()->getPathsToObject(request);
        // Paths run from the root down to the object itself.
        if (!paths.empty() && paths.front().size() >= 2) {
            // The object is the last entry and its parent the one before: for root, publication,
            // document the size is 3 and index 1 gives the publication. Without the size test, a
            // path of one entry would make the unsigned index wrap around.
            record.parentObject = paths.front()[paths.front().size() - 2].object;
        }
        changed = true;
    }
    // Tested apart from the object, since the version can change alone: going from version 4 to 5
    // of one object skips the path lookup but still saves.
    if (record.version != asset.objectVersion) {
        record.version = asset.objectVersion;
        changed = true;
    }
    if (!changed) return;
    // The data goes in before the save, so that the file carries the binding as well as the open
    // document.
    document->setKARNDocData(record);
    document->saveDocument();
}

// The file the mode writes the downloaded content to; empty for a mode that writes none.
std::wstring writeDownload(const dtpAssetDetail& asset, const dtpKARNObjectRef& object, OpenMode mode) {
    switch (mode) {
    case dtpCachedDoc::Factory::TEMPLATE: return dtpKARNAssetUtils::getTemplateDetail(asset, object);
    case dtpCachedDoc::Factory::SCRIPT_DOCUMENT: return dtpKARNAssetUtils::getDocumentDetail(asset);
    case dtpCachedDoc::Factory::TEMP_DOCUMENT: return dtpKARNAssetUtils::getDocumentDetail(asset, object);
    }
    // Reached only for a value outside the three modes. Factory::open takes the empty path as a
    // failed download and does not try to open it.
    return std::wstring();
}

// Tidies and takes the asset over under the cache's lock, which the binding's save and the
// wrapping do not need.
dtpCachedDocHelper* takeOver(const dtpKARNObjectRef& ref, const dtpAssetDetail& asset) {
    std::scoped_lock lock(DocumentCache::mutex());
    DocumentCache::it().tidyCache();
    // The entry is always filed as TEMPLATE. The callers that ask through getObjectDetailWithCache
    // pass the same mode, so the request and the entry speak of the same group of cached
    // documents.
    return DocumentCache::handleAssetDetail(ref, asset, dtpCachedDoc::Factory::TEMPLATE);
}

// Takes the common service result, so object details and mount responses can both be tested with
// it.
bool isOK(const dtpServiceResult& result) { return dtpDBInterface::it()->isOK(result); }

// Turns the plain name of a place request into an object reference, so that a named server
// document opens the same way as any other object.
dtpKARNObjectRef serverDocument(const std::wstring& name) {
    return dtpKARNObjectRef::Factory::createAssetObjectRef(name, dtpKARNObjectRef::Factory::DTPDocument);
}

}  // namespace

dtpCachedDoc* dtpCachedDoc::Factory::open(const dtpContextID& context, const dtpWorkspaceID&,
                                          const dtpKARNObjectRef& object, OpenMode mode) {
    dtpPerformance::Item timing(dtpPerformance::FunctionState, "open", object.toString());
    timing.addInfo(static_cast<int>(mode));

    const dtpWorkspaceID& workspace = dtpDBInterface::getMainWorkspaceID();
    dtpObjectDetailRequest request(workspace, context, object, context, L"", L"");
    DocumentCache& cache = DocumentCache::it();
    // While a RefreshSuppress lives this can already give the document. It is asked first, so that
    // a hit costs neither the flush of scheduled commands nor a server request.
    if (dtpCachedDocHelper* suppressed = cache.getCachedDocHelper(request, mode)) return getCachedDoc(suppressed);

    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    root->assetForm = 3;
    root->getAllAsset = true;
    dtpKARNUtils::flushScheduledCommands();
    const dtpObjectDetail reply = cache.getObjectDetailWithCache(request, mode);
    // Neither a failed call nor a reply with no asset or several raises an alert here; the caller
    // just gets null.
    if (!isOK(reply) || reply.assets.size() != 1) return nullptr;

    const dtpAssetDetail& asset = reply.assets.front();
    dtpCachedDocHelper* helper = nullptr;
    if (!asset.content.empty()) {
        // The older entry goes before the new content is written. A SCRIPT_DOCUMENT file bears the
        // asset's own name, so a newer version can land on the very path the older document was
        // opened from.
        cache.remove(asset, mode);
        const std::wstring path = writeDownload(asset, reply.object, mode);
        // An empty path and a file that does not open both leave the helper null and end in the
        // same error log and alert below.
        helper = path.empty() ? nullptr : cache.open(mode, path, true, true);
        if (helper != nullptr) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "dtpCached doc %ls downloaded\n",
                                 asset.toString().c_str());
            // Only a fresh download needs the binding; a document found in the cache below is
            // handed on as it is.
            saveDBDataToCachedDoc(helper, asset, context, workspace);
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Open downloaded document failed - bad document? %ls/%ls\n",
                                 object.objectID.c_str(), object.objectTypeID.c_str());
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNDownloadedDocumentNotOpenedKey",
                                 object.objectID + L" (" + object.objectTypeID + L")", dtpLog::Error);
        }
    } else {
        // No content means that the server counts on a version the request listed as cached. If
        // the cache cannot find it, there is nothing to open, and the user is told so.
        helper = cache.find(asset, mode);
        if (helper != nullptr) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "dtpCached doc %ls found cache\n",
                                 asset.toString().c_str());
        } else {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Open downloaded document failed - No content or cache problem? %ls/%ls\n",
                                 object.objectID.c_str(), object.objectTypeID.c_str());
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNDocumentWithoutContentKey",
                                 object.objectID + L" (" + object.objectTypeID + L")", dtpLog::Error);
        }
    }
    // The use counted for the helper passes to the wrapper, whose destructor gives it back.
    return helper != nullptr ? getCachedDoc(helper) : nullptr;
}

// Tries the sources in a fixed order: a server layout named in the request, then the server's
// presentation unless the settings or the request rule it out, then the request's own template by
// mount type. Null means that none of them gave a document.
dtpCachedDoc* dtpCachedDoc::Factory::open(dtpPlaceData& request, dtpDocument& destination) {
    if (request.mountType == dtpPlaceData::SERVER_LAYOUT && !request.mountSource.empty()) {
        return open(request.versionDetail.context, request.workspace, serverDocument(request.mountSource), TEMPLATE);
    }
    const dtpKARNAppDataHolder settings = dtpKARNUtils::getKARNAppDataHolder(false);
    if (settings.presentationSource != dtpKARNAppDataHolder::USE_LOCAL && !request.overrideDefaultTemplate) {
        if (dtpCachedDocHelper* helper = openServerPresentation(request, settings.presentationSource, destination)) {
            const std::unique_ptr<dtpDocumentHelper> document(helper->getDocumentHelper());
            if (document) {
                // Anything but a product template is mounted as the server layout it is.
                const dtpKARNDocDataHolder& record = document->getKARNDocData();
                if (record.dataLevel != dtpKARNDocDataHolder::PRODUCT_TEMPLATE) {
                    // The request now names the document that was really opened. Opening the same
                    // request again would therefore take the first branch and fetch this object
                    // directly, without asking for a presentation.
                    request.mountSource = record.object.objectID;
                    request.mountType = dtpPlaceData::SERVER_LAYOUT;
                }
            }
            return getCachedDoc(helper);
        }
    }
    // Tested only now because a server presentation needs no template name; the ways that follow
    // all do.
    if (request.mountSource.empty()) return nullptr;
    dtpKARNUtils::flushScheduledCommands();
    // A SERVER_LAYOUT request does not get this far: with a name it returned at the top, without
    // one just above.
    switch (request.mountType) {
    case dtpPlaceData::TEMPLATE_FILE: {
        // A local template comes from the configured template folder. It has no server asset
        // behind it, so no binding is saved.
        dtpCachedDocHelper* helper =
            DocumentCache::it().open(TEMPLATE, settings.templatePath, request.mountSource, false);
        return helper != nullptr ? getCachedDoc(helper) : nullptr;
    }
    case dtpPlaceData::SERVER_DOCUMENT:
        return open(request.versionDetail.context, request.workspace, serverDocument(request.mountSource), TEMPLATE);
    default: return nullptr;
    }
}

dtpCachedDocHelper* dtpCachedDoc::openServerPresentation(dtpPlaceData& request,
                                                         dtpKARNAppDataHolder::PresentationSource source,
                                                         dtpDocument& destination) {
    DocumentCache& cache = DocumentCache::it();
    const dtpWorkspaceID& mainWorkspace = dtpDBInterface::getMainWorkspaceID();
    if (source == dtpKARNAppDataHolder::USE_SERVER_RULES) {
        dtpMount::Request mount;
        mount.object = request.getObjectRef();
        mount.version = request.versionDetail;
        // The page number is filled in only when the destination has an adapter; otherwise the
        // request keeps its initial value.
        if (dtpDocumentHelper* document = destination.getDocumentHelper()) {
            mount.pageNumber = document->getPageNumberAtLocation(request.destLocation);
        }
        const dtpMount::Response reply = cache.getMountSettings(mount);
        dtpCachedDocHelper* result = nullptr;
        std::uint64_t resultSerial = 0;
        for (const dtpMount::Info& info : reply.infos) {
            // A setting of an object of its own, or one that mounts nothing, is not this one's.
            if (!info.object.empty() || info.mountType == 3) continue;
            const dtpAssetDetail& asset = info.mountObject;
            dtpCachedDocHelper* helper = takeOver(asset.object, asset);
            // The serial is read while the use just taken still holds the entry. A later release
            // needs it to tell this entry from another whose adapter lies at the same address.
            const std::uint64_t serial = helper != nullptr ? cache.serialOf(helper) : 0;
            if (helper != nullptr && !asset.content.empty()) {
                saveDBDataToCachedDoc(helper, asset, request.versionDetail.context, mainWorkspace);
            }
            // Only the last setting's document is handed on: the use taken for the one before
            // goes back, or the cache would keep that document open for ever.
            if (result != nullptr) cache.release(result, resultSerial);
            result = helper;
            resultSerial = serial;
        }
        return result;
    }
    if (source == dtpKARNAppDataHolder::USE_SERVER_DEFAULT) {
        dtpObjectDetailRequest detailRequest(request.versionDetail, request.getObjectRef());
        // Replaces the workspace that came with the request's version, so that this request too
        // names the login's main one.
        detailRequest.workspace = mainWorkspace;
        detailRequest.setGetObjectDetails()->getDefaultTemplate = true;
        const dtpObjectDetail reply = cache.getObjectDetailWithCache(detailRequest, Factory::TEMPLATE);
        // A good reply may still name no default template; then the caller falls back to the
        // request's own template.
        if (!isOK(reply) || reply.defaultTemplate.object.empty()) return nullptr;
        const dtpAssetDetail& asset = reply.defaultTemplate;
        dtpCachedDocHelper* helper = takeOver(asset.object, asset);
        if (helper != nullptr && !asset.content.empty()) {
            saveDBDataToCachedDoc(helper, asset, reply.context, reply.workspace);
        }
        return helper;
    }
    return nullptr;
}

dtpCachedDoc* dtpCachedDoc::Factory::openPlanPublicationTemplate(const dtpContextID& context,
                                                                 const dtpWorkspaceID& workspace,
                                                                 const dtpKARNObjectRef& plan) {
    const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context, plan, context, L"", L"");
    // Goes to the retrieval interface directly, since only the plan's details are wanted and no
    // document comes with them. One request is sent, so anything but one reply counts as failure.
    const std::vector<dtpObjectDetail> replies =
        dtpObjectRetrievalInterface::it()->getObjectDetail(std::vector<dtpObjectDetailRequest>{request});
    if (replies.size() != 1 || replies.front().pagePlan.publicationTemplate.empty()) return nullptr;
    return open(context, workspace, replies.front().pagePlan.publicationTemplate, TEMPLATE);
}

dtpCachedDoc* dtpCachedDoc::Factory::openPublicationTemplateFromVersion(const dtpContextID& context,
                                                                        const dtpWorkspaceID&,
                                                                        const dtpKARNObjectRef& version) {
    // Set before the first server call, so that failedSince at the end covers both the path lookup
    // and the detail request.
    const dtpObjectRetrievalInterface::FailureMark failures;
    const dtpWorkspaceID& workspace = dtpDBInterface::getMainWorkspaceID();
    const std::vector<std::vector<dtpObjectDetail>> paths = dtpObjectRetrievalInterface::it()->getPathsToObject(
        dtpObjectDetailRequest(workspace, context, version, context, L"", L""));
    if (!paths.empty() && paths.front().size() >= 2) {
        // The publication is the version's parent, the last entry but one of the path. The
        // reference points into paths, which outlives its use.
        const dtpKARNObjectRef& publication = paths.front()[paths.front().size() - 2].object;
        dtpObjectDetailRequest request(workspace, context, publication, context, L"", L"");
        dtpObjectDetailSelector* root = request.setGetObjectDetails();
        root->assetForm = 3;
        // Narrows the reply to the publication template, which is why exactly one asset is
        // expected below.
        root->assetSelectors.insert(
            dtpAssetSelector(dtpAttribID::Factory::createPublicationTemplate(), dtpKARNObjectRef(), L""));
        const dtpObjectDetail reply = DocumentCache::it().getObjectDetailWithCache(request, TEMPLATE);
        if (isOK(reply) && reply.assets.size() == 1) {
            const dtpAssetDetail& asset = reply.assets.front();
            // The reference passed on is the publication that replied, while the binding saved in
            // the document names the asset's own object.
            if (dtpCachedDocHelper* helper = takeOver(reply.object, asset)) {
                if (!asset.content.empty()) saveDBDataToCachedDoc(helper, asset, context, workspace);
                return getCachedDoc(helper);
            }
        }
    }
    // Each failure above falls through to here, whether the path was too short, the reply unusable
    // or the document did not open.
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Open Publication Template from Version failed - bad document? %ls/%ls\n",
                         version.objectID.c_str(), version.objectTypeID.c_str());
    // A failed call told why already; otherwise the version's template is named in words.
    if (!failures.failedSince())
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNVersionTemplateNotOpenedKey",
                             version.objectID + L" (" + version.objectTypeID + L")", dtpLog::Error);
    return nullptr;
}

void dtpCachedDoc::Factory::openMountSettings(const dtpMount::Request& request, const dtpContextID& context,
                                              dtpMount::Response& response) {
    // The response is filled before the test, so the caller can read the result of a failed call
    // from it.
    response = DocumentCache::it().getMountSettings(request);
    if (!isOK(response) || response.infos.empty()) return;
    const dtpWorkspaceID& workspace = dtpDBInterface::getMainWorkspaceID();
    for (dtpMount::Info& info : response.infos) {
        const dtpAssetDetail& asset = info.mountObject;
        // A setting without a mount object has no template to open.
        if (asset.object.empty()) continue;
        dtpCachedDocHelper* helper = takeOver(asset.object, asset);
        // The setting stays in the response without a document; the remaining ones are still
        // opened.
        if (helper == nullptr) continue;
        if (!asset.content.empty()) saveDBDataToCachedDoc(helper, asset, context, workspace);
        // Unlike the server rules, which keep one document, each setting here keeps its own. The
        // deleter ends the wrapper, and with it the use of the cache entry.
        info.attachCachedDoc(getCachedDoc(helper), [](dtpCachedDoc* document) { delete document; });
    }
}
