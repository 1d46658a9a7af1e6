// Documents and templates kept on the server as the content of a server object: opening
// one in the host, bound to its object, and opening the document that holds an actual page.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"

#include <vector>

namespace {

// The key carries the user-interface plug-in's prefix: its text lives there.
constexpr const char* kInvalidDocToOpenKey = "0xa7b00kKARNInvalidDocToOpen";
// Every asset of the object, content included.
constexpr int kAssetFormWithContent = 3;

using Paths = std::vector<std::vector<dtpObjectDetail>>;

dtpObjectDetailRequest requestFor(const dtpContextID& context, const dtpKARNObjectRef& object) {
    return dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), context, object, dtpContextID(), L"", L"");
}

bool isTemplate(const dtpObjectDetail& detail) {
    return detail.userTypeID == dtpKARNObjectRef::Factory::createTemplateType().objectTypeID ||
           detail.userTypeID == dtpKARNObjectRef::Factory::createPageTemplateDocType().objectTypeID;
}

// The parent the object's paths give: the stored one when some path passes through it,
// else the one of the last path that has a parent; the stored one when none has.
dtpKARNObjectRef parentFromPaths(const Paths& paths, const dtpKARNObjectRef& stored) {
    dtpKARNObjectRef parent = stored;
    for (const std::vector<dtpObjectDetail>& path : paths) {
        if (path.size() < 2) continue;
        const dtpKARNObjectRef& candidate = path[path.size() - 2].object;
        if (candidate == stored) return stored;
        parent = candidate;
    }
    return parent;
}

}  // namespace

void dtpDocument::openDBDocument(const dtpKARNObjectRef& object, const dtpContextID& context) {
    if (!fHelper) return;
    dtpObjectDetailRequest request = requestFor(context, object);
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = kAssetFormWithContent;
    selector->getAllAsset = true;
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    if (detail.assets.size() != 1) return;
    const dtpAssetDetail& asset = detail.assets.front();
    if (asset.name.empty() || asset.content.empty() || !dtpKARNAssetUtils::isSafeFileName(asset.name)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, kInvalidDocToOpenKey, dtpLog::Error);
        return;
    }

    const std::wstring path = isTemplate(detail) ? dtpKARNAssetUtils::getTemplateDetail(asset)
                                                 : dtpKARNAssetUtils::getDocumentDetail(asset.name);
    // A document the host already has open keeps its binding as it is.
    if (fHelper->adoptOpenDocument(path)) {
        fHelper->openWindow();
        return;
    }
    dtpKARNAssetUtils::writeData(path, asset.content, false);
    if (!fHelper->open(path, false)) return;

    const dtpKARNDocDataHolder untouched = fHelper->getKARNDocData();
    dtpKARNDocDataHolder bound = untouched;
    const Paths paths = dtpObjectRetrievalInterface::it()->getPathsToObject(request);
    bound.context = detail.context;
    bound.object = object;
    bound.version = asset.objectVersion;
    bound.parentObject = parentFromPaths(paths, bound.parentObject);
    if (!(bound == untouched)) fHelper->setKARNDocData(bound);
}

void dtpDocument::openDBDocumentForActualPage(const dtpObjectDetail& page) {
    const Paths paths = dtpObjectRetrievalInterface::it()->getPathsToObject(requestFor(page.context, page.object));
    // The actual page's parent is the document that holds it.
    if (paths.empty() || paths.front().size() < 2) return;
    const std::vector<dtpObjectDetail>& path = paths.front();
    openDBDocument(path[path.size() - 2].object, page.context);
    if (fHelper && fHelper->isValid()) importNotes();
}
