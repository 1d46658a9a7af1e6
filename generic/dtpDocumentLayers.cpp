// The document's side of layer versions: the layer action that moves the items of some
// layers to other versions in two passes over one batched read, and what the items report
// of the versions on their layers.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"

namespace {

// layerAction first reads the items to gather what has to be fetched and which versions will be
// replaced, prefetches the data in one go, then lets layerActionIteratorItems apply the new
// versions. Two shared objects link the steps: the retrieval interface holds the prefetched data,
// and dtpUpdateCounts remembers which items were already processed. Afterwards the document's
// drop-version list is rebuilt from what the first pass noted. getMountedLayerVersionData and
// canCreateOnLayer stand apart from this sequence.
constexpr const char* kLayerActionFlow = "layerAction";

// Top-level items, groups whole, also on the master spreads.
const dtpPageItemFilter& layerActionFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, true, false, false);
    return filter;
}

// The members of groups one by one, also on the master spreads.
const dtpPageItemFilter& mountedVersionsFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, true, false, false);
    return filter;
}

// The drop-version list as the items now carry it: each entry stays while an item on an
// unmapped layer still carries it, and is followed by the version it was moved to.
std::vector<std::wstring> rebuiltDropVersions(const std::vector<std::wstring>& dropVersions,
                                              const std::set<std::wstring>& stillUsed,
                                              const std::map<std::wstring, std::wstring>& movedTo) {
    // With the list v1, v2, v3, where v1 is still used, v1 moved to v4 and v2 moved to v5, the
    // result is v1, v4, v5. v3 is neither used nor moved and drops out.
    std::vector<std::wstring> rebuilt;
    for (const std::wstring& version : dropVersions) {
        if (stillUsed.count(version) != 0) rebuilt.push_back(version);
        const auto moved = movedTo.find(version);
        if (moved != movedTo.end()) rebuilt.push_back(moved->second);
    }
    return rebuilt;
}

}  // namespace

bool dtpDocument::layerAction(const dtpLayerMap& layers, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                              bool repeatAreas) {
    dtpKARNDocDataHolder docData(getDocDataHolder());
    std::set<std::wstring> stillUsed;
    std::map<std::wstring, std::wstring> movedTo;
    dtpQueryHolder holder;

    std::unique_ptr<dtpPageItemIterator> items =
        fHelper ? dtpPageFactory::createPageItemIterator(layerActionFilter(), this) : nullptr;
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item || !item->canModify()) continue;
        const dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        const auto layer = layers.find(item->getLayerName());
        if (layer == layers.end()) {
            // Versions on unmapped layers matter only for rebuilding the list, so they are not
            // gathered when it is empty.
            if (!docData.dropVersions.empty()) stillUsed.insert(data.versionSet.begin(), data.versionSet.end());
            continue;
        }
        item->getLayerActionQuery(holder, layer->second);
        const std::wstring& newVersion = layer->second.versionID;
        // The version set takes precedence; the master version object ID counts only when the set
        // is empty. A version keeps a single target, that of the last item read.
        if (!data.versionSet.empty()) {
            for (const std::wstring& version : data.versionSet) movedTo[version] = newVersion;
        } else if (!data.masterVersionObjectID.empty()) {
            movedTo[data.masterVersionObjectID] = newVersion;
        }
    }
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    // Has to come before the second pass, so that the items' reads can be served from one batch.
    retrieval->prefetchData(holder.getQueryRequests(), true);

    // The first iterator has run to its end, so the second pass needs a new one.
    items = fHelper ? dtpPageFactory::createPageItemIterator(layerActionFilter(), this) : nullptr;
    // Marks left from an earlier run would make layerActionIteratorItems skip items, so they are
    // cleared first.
    dtpUpdateCounts::it()->reset();
    // Values that are not updated need no table content and no repeat areas read.
    const bool updatesValues = rule != dtpPageItem::kDontUpdateValues;
    // Without a host adapter the iterator is null and the result is true, as there was nothing to
    // do.
    const bool acted = layerActionIteratorItems(items, layers, true, tryTableContent && updatesValues, rule,
                                                repeatAreas && updatesValues);
    // The prefetched data serves the second pass up to its last item, so it is cleared only here.
    retrieval->clearPrefetchCache(false);

    if (!docData.dropVersions.empty()) {
        docData.dropVersions = rebuiltDropVersions(docData.dropVersions, stillUsed, movedTo);
        setDocDataHolder(docData);
    }
    return acted;
}

bool dtpDocument::layerActionIteratorItems(std::unique_ptr<dtpPageItemIterator>& iterator, const dtpLayerMap& layers,
                                           bool topLevel, bool tryTableContent, dtpPageItem::DataUpdateRule rule,
                                           bool repeatAreas) {
    if (!iterator) return true;
    dtpUpdateCounts* counts = dtpUpdateCounts::it();
    bool acted = true;
    while (iterator->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        if (!item) continue;
        const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*item);
        dtpTraceFlow::method(__FILE__, __LINE__, "layerActionIteratorItems", kLayerActionFlow,
                             "Iterator item ID %ls - type %s\n", identity.toString().c_str(),
                             item->getPageItemType().c_str());
        // Parts are marked as processed below, so an item reached again after it was handled as a
        // part of an earlier one is not updated twice.
        if (counts->isItemProcessed(identity)) continue;
        // The identities are listed before anything is changed, and each part is fetched anew at
        // its turn. A missing or failing part turns the result false, but the remaining parts and
        // items are still handled.
        const std::vector<dtpPageItemIDData> parts = item->getPageItemDataList();
        for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
            const std::unique_ptr<dtpPageItem> partItem = dtpPageFactory::getPageItem(*part, -1);
            if (!partItem) {
                dtpLogMessage::error(__FILE__, __LINE__, "layerActionIteratorItems", "Null item part for %ls",
                                     part->toString().c_str());
                acted = false;
            } else {
                if (partItem->canModify() &&
                    !partItem->layerAction(layers, topLevel, tryTableContent, rule, repeatAreas)) {
                    dtpLogMessage::error(__FILE__, __LINE__, "layerActionIteratorItems", "Problem updating part %ls",
                                         part->toString().c_str());
                    acted = false;
                }
                // Also runs for a part that cannot be modified or whose update failed.
                partItem->resyncPageItem(nullptr);
                dtpTraceFlow::method(__FILE__, __LINE__, "layerActionIteratorItems", kLayerActionFlow,
                                     "  processed item ID %ls - type %s\n", part->toString().c_str(),
                                     partItem->getPageItemType().c_str());
            }
            // Marked whatever the outcome, so a part that failed is not tried again in this run.
            counts->addProcessedItem(*part);
        }
    }
    return acted;
}

// The items add to one shared map, which stays empty without a host adapter.
dtpLayerMap dtpDocument::getMountedLayerVersionData() {
    dtpLayerMap layers;
    const std::unique_ptr<dtpPageItemIterator> items =
        fHelper ? dtpPageFactory::createPageItemIterator(mountedVersionsFilter(), this) : nullptr;
    while (items && items->hasNext()) {
        if (const std::unique_ptr<dtpPageItem> item = items->get()) item->getMountedLayerVersionData(layers);
    }
    return layers;
}

// Without a host adapter the answer is false, whatever answerForMissing says.
bool dtpDocument::canCreateOnLayer(const std::wstring& layer, bool answerForMissing) const {
    return fHelper && fHelper->canCreateOnLayer(layer, answerForMissing);
}
