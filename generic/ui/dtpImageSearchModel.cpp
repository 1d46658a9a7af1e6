#include "generic/ui/dtpImageSearchModel.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpSearchParameters.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

#include <algorithm>

namespace {

constexpr double kTolerance = 1e-8;

}  // namespace

bool dtpImageSearchModel::Rect::contains(double x, double y) const {
    return x >= left - kTolerance && x <= right + kTolerance && y >= top - kTolerance && y <= bottom + kTolerance;
}

namespace {

// Classifications first, then by name: the order of DisplayOrder on an item's kind and name.
bool displayOrder(int aKind, const std::wstring& aName, int bKind, const std::wstring& bName) {
    const bool aClass = aKind == dtpImageSearchModel::kClassificationKind;
    const bool bClass = bKind == dtpImageSearchModel::kClassificationKind;
    if (aClass != bClass) return aClass;
    return aName < bName;
}

}  // namespace

bool dtpImageSearchModel::DisplayOrder(const ItemData& a, const ItemData& b) {
    return displayOrder(a.kind, a.detail.name, b.kind, b.detail.name);
}

// The kind of each object is asked once, not at every comparison of the sort. The order is
// found on the details' positions and each detail moved once, into its item's place: a
// detail is too large to be moved at every step of the sort or twice per item.
std::vector<dtpImageSearchModel::ItemData> dtpImageSearchModel::sortedItems(std::vector<dtpObjectDetail> details,
                                                                            bool browsing) {
    struct Kept {
        size_t position;
        int kind;
    };
    std::vector<Kept> kept;
    kept.reserve(details.size());
    for (size_t i = 0; i < details.size(); ++i) {
        const int kind = dtpUIDBInterface::getObjectTypeKind(details[i].object);
        if (browsing && kind != kAssetKind && kind != kClassificationKind) continue;
        kept.push_back({i, kind});
    }
    std::stable_sort(kept.begin(), kept.end(), [&details](const Kept& a, const Kept& b) {
        return displayOrder(a.kind, details[a.position].name, b.kind, details[b.position].name);
    });
    std::vector<ItemData> items(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        items[k].detail = std::move(details[kept[k].position]);
        items[k].kind = kept[k].kind;
    }
    return items;
}

void dtpImageSearchModel::search(const std::wstring& text, bool caseSensitive, bool freeText) {
    dtpSearchParameters parameters;
    parameters.searchTypes = {3, 2};
    parameters.searchString = text;
    parameters.caseSensitive = caseSensitive;
    parameters.firstResult = 0;
    parameters.resultCount = kSearchLimit;
    parameters.searchFreeText = freeText;
    parameters.searchUnder = fLocation.object;
    const dtpUIDBInterface::FailureMark mark;
    std::vector<dtpObjectDetail> results = dtpUIDBFacade::it()->search(parameters, false);
    // A search that got no answer found nothing: the grid keeps what it showed (the failure
    // was told where the call failed).
    if (mark.failedSince()) return;
    showObjects(sortedItems(std::move(results), false));
}

void dtpImageSearchModel::showClassification(const dtpObjectDetail& classification) {
    dtpObjectDetailRequest request = dtpUIDBFacade::it()->createObjectDetailRequest(classification.object);
    dtpObjectDetailSelector* root = request.setGetObjectDetails();
    if (root->getSelector(std::wstring()) == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "child set should always have a value");
        return;
    }
    std::vector<dtpObjectDetail> reply = dtpUIDBFacade::it()->getObjectList({request});
    if (reply.size() != 1) return;
    // The path shown above the grid belongs to the location: a browse whose path cannot be
    // read goes nowhere.
    std::wstring path = L"/";
    if (!classification.object.empty()) {
        const dtpUIDBInterface::FailureMark mark;
        const std::vector<std::vector<dtpObjectDetail>> paths = dtpUIDBInterface::getPathsToObject(
            dtpUIDBFacade::it()->createObjectDetailRequest(classification.object));
        if (mark.failedSince()) return;
        if (!paths.empty())
            for (const dtpObjectDetail& object : paths.front()) {
                if (path.size() > 1) path += L"/";
                path += object.name;
            }
    }
    std::vector<ItemData> children = sortedItems(reply.front().takeChildren(), true);
    fLocation = classification;
    fLocationPath = std::move(path);
    showObjects(std::move(children));
}

void dtpImageSearchModel::showObjects(std::vector<ItemData> items) {
    fItems = std::move(items);
    fLocations.clear();
    downloadPreviews();
    fSelection = -1;
    if (fListener == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
        return;
    }
    fListener->selectionChanged();
    fListener->dataChanged();
}

bool dtpImageSearchModel::downloadPreviews() {
    const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
    std::vector<dtpObjectDetailRequest> requests;
    std::vector<size_t> queued;
    requests.reserve(fItems.size());
    queued.reserve(fItems.size());
    for (size_t i = 0; i < fItems.size(); ++i) {
        ItemData& item = fItems[i];
        if (item.kind != kAssetKind) {
            item.iconName = item.detail.userTypeID;
            continue;
        }
        dtpObjectDetailRequest request(version.workspace, version.context, item.detail.object,
                                       dtpUIDBFacade::it()->getDisplayContextID(), L"", L"");
        dtpObjectDetailSelector* root = request.setGetObjectDetails();
        root->getAllAttr = true;
        root->getAllAsset = true;
        root->assetForm = 1;
        requests.push_back(std::move(request));
        queued.push_back(i);
    }
    if (requests.empty()) return true;
    std::vector<dtpObjectDetail> replies = dtpUIDBFacade::it()->getObjectList(requests);
    // No reply at all is a call that failed, which the bridge has told the user in its own
    // words; only an answer of the wrong length is the answer's fault.
    if (replies.empty()) return false;
    if (replies.size() != requests.size()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kKARNImageSearchUnexpectedReplyKey", dtpLog::Error);
        return false;
    }
    // The local copies are written together: their folders are made once, not per item.
    std::vector<const dtpAssetDetail*> previews;
    std::vector<size_t> previewed;
    previews.reserve(replies.size());
    previewed.reserve(replies.size());
    for (size_t k = 0; k < replies.size(); ++k) {
        ItemData& item = fItems[queued[k]];
        dtpObjectDetail& reply = replies[k];
        if (reply.assets.empty() || reply.assets.front().content.empty()) {
            item.iconName = item.detail.userTypeID;
            continue;
        }
        previews.push_back(&reply.assets.front());
        previewed.push_back(queued[k]);
        item.detail.attributeValues = std::move(reply.attributeValues);
    }
    std::vector<std::wstring> files =
        dtpKARNAssetUtils::getAssetDetailsIncID(version.context, version.workspace, previews, true);
    for (size_t k = 0; k < files.size(); ++k) fItems[previewed[k]].previewFile = std::move(files[k]);
    return true;
}

int32_t dtpImageSearchModel::itemAt(double x, double y) const {
    for (const auto& [rect, index] : fLocations)
        if (rect.contains(x, y)) return index;
    return -1;
}

dtpObjectDetail dtpImageSearchModel::getObject(int32_t index) const {
    if (index < 0 || index >= count()) return dtpObjectDetail();
    return fItems[static_cast<size_t>(index)].detail;
}

void dtpImageSearchModel::selectItem(int32_t index) {
    invalidateItem(fSelection);
    fSelection = index >= 0 && index < count() ? index : -1;
    invalidateItem(fSelection);
    if (fListener == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
        return;
    }
    fListener->selectionChanged();
}

void dtpImageSearchModel::invalidateItem(int32_t index) {
    if (index < 0) return;
    for (const auto& [rect, at] : fLocations) {
        if (at != index) continue;
        if (fListener == nullptr) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
            return;
        }
        fListener->invalidate(rect);
    }
}
