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

bool dtpImageSearchModel::DisplayOrder(const ItemData& a, const ItemData& b) {
    const bool aClass = a.kind == kClassificationKind;
    const bool bClass = b.kind == kClassificationKind;
    if (aClass != bClass) return aClass;
    return a.detail.name < b.detail.name;
}

// The kind of each object is asked once, not at every comparison of the sort.
std::vector<dtpImageSearchModel::ItemData> dtpImageSearchModel::sortedItems(std::vector<dtpObjectDetail> details,
                                                                            bool browsing) {
    std::vector<ItemData> items;
    items.reserve(details.size());
    for (dtpObjectDetail& detail : details) {
        const int kind = dtpUIDBInterface::getObjectTypeKind(detail.object);
        if (browsing && kind != kAssetKind && kind != kClassificationKind) continue;
        ItemData item;
        item.detail = std::move(detail);
        item.kind = kind;
        items.push_back(std::move(item));
    }
    // The order is found on positions and each item moved once: an item is too large to be
    // moved at every step of the sort.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&items](size_t a, size_t b) { return DisplayOrder(items[a], items[b]); });
    std::vector<ItemData> sorted;
    sorted.reserve(items.size());
    for (const size_t i : order) sorted.push_back(std::move(items[i]));
    return sorted;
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
