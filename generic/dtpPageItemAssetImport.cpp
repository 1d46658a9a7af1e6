// The asset frame's content: which assets of its object it must show, fetched from the
// server and mounted by the graphic-frame adapter, and the relinking of its graphics to
// fresh local copies.

#include "generic/dtpPageItemAsset.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"

#include <set>
#include <vector>

DTP_LOG_AS_PART_OF("dtpPageItemAsset.cpp");

namespace {

void countAssetUpdate() {
    dtpUpdateCounts::it()->incrementCount(dtpUpdateCounts::Assets);
}

}  // namespace

dtpAttribID dtpPageItemAsset::ownAssetContent() {
    return dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
}

int dtpPageItemAsset::importAssetData(bool clearFirst, bool reimportAll, bool refit, DataUpdateRule rule) {
    dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr || !fAssetHelper) return -1;
    dtpKARNPageItemDataHolder record(getKARNPageItemData());
    if (record.object.empty() && record.attribID.empty()) return 0;
    if (rule == kDontUpdateValues) {
        fAssetHelper->updateKARNPageItemData(record);
        return 0;
    }

    const bool hasAttribute = !record.attribID.empty();
    dtpAttribID attribute = ownAssetContent();
    if (hasAttribute) {
        attribute = record.attribID;
        attribute.clearChildrenSource();
    }
    const dtpKARNObjectRef& selector = hasAttribute ? record.object : record.referenceObject;
    // A copy: the answer lives in the retrieval cache, which later reads may change.
    const std::vector<dtpAssetDetail> details =
        dtpObjectRetrievalInterface::it()->getAssetDetail(record.getContextID(), record.getWorkspaceID(),
                                                         record.object, attribute, selector,
                                                         record.getMasterVersionObjectID());
    // Assets the server could not be asked for are no reason to take the frame's away.
    if (dtpObjectRetrievalInterface::it()->lastReadFailed()) return -1;
    // An asset object shows all of its files, whatever their reference types.
    const bool takeAll = dtpDBInterface::it()->getObjectTypeKind(record.object) == dtpDBInterface::AssetKind;
    const std::vector<dtpAssetDetail> list = buildMountAssetList(details, record.attribID, takeAll);

    if (clearFirst) {
        fAssetHelper->clear();
        if (list.empty()) countAssetUpdate();
    }
    if (list.empty()) {
        if (fAssetHelper->clear() || clearFirst) countAssetUpdate();
        return 0;
    }

    const bool mounted = fAssetHelper->mountAssets(list, record, helper, reimportAll, refit);
    const int result = mounted ? dtpKARNUtils::asInt(list.size()) : -1;
    fAssetHelper->updateKARNPageItemData(record);
    return result;
}

void dtpPageItemAsset::resetAssetPath(bool onlyWhenMissing) {
    if (getPageItemHelper() == nullptr || !fAssetHelper) return;
    const dtpKARNPageItemDataHolder record(getKARNPageItemData());
    if (record.object.empty() && record.attribID.empty()) return;

    const std::set<dtpAssetDetail> current = fAssetHelper->getBasicAssetDetails(onlyWhenMissing);
    if (onlyWhenMissing) {
        bool missing = false;
        for (const dtpAssetDetail& detail : current) {
            // Asked with link state, a detail's flag says whether the link's file was found
            // and its text names the link.
            if (detail.flag) continue;
            missing = true;
            dtpLogMessage::info(__FILE__, __LINE__, "resetAssetPath", "Image %ls not found. Relinking.",
                                detail.text.c_str());
        }
        if (!missing) return;
    }

    // Every graphic of the frame is relinked, the found ones too: one read for all of them.
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(current.size());
    for (const dtpAssetDetail& detail : current) {
        dtpObjectDetailRequest request(record.getWorkspaceID(), record.getContextID(), detail.object,
                                       record.getContextID(), record.getMasterVersionObjectID(), L"");
        dtpObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->assetForm = dtpObjectRetrievalInterface::it()->getImageType();
        selector->getAllAsset = true;
        requests.push_back(std::move(request));
    }
    std::vector<dtpAssetDetail> fresh;
    for (const dtpObjectDetail& object : dtpObjectRetrievalInterface::it()->getObjectDetail(requests)) {
        fresh.insert(fresh.end(), object.assets.begin(), object.assets.end());
    }
    for (const dtpAssetDetail& detail : fresh) dtpRelinkAssetHandler::it()->addImageToProcess(detail.object);
    fAssetHelper->resetAssetPath(fresh);
}
