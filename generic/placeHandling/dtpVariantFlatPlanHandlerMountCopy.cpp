// Duplicating a mounted variant's items onto another variant's layers: the layers that receive the
// copies, the items collected per layer and the copies re-versioned page by page.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpVersionDetail.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <map>
#include <memory>
#include <vector>

using MountVariantHandler = dtpVariantFlatPlanHandler::MountVariantHandler;

namespace {

LayerVersionDetails versionOf(const dtpVersionDetail& version) {
    return LayerVersionDetails(version.versionID, version.context, version.workspace);
}

// Whatever the copy leaves in the set is released with it.
class ReleasedItems {
public:
    ReleasedItems() = default;
    // Runs on each way out of the scope, so a failed or cut-short copy does not leak the items
    // gathered so far. After a full copy the set is already empty, because itemsByPage has taken
    // the items over.
    ~ReleasedItems() { dtpPlaceHandler::releasePageItemSet(items); }
    // Two holders of the same pointers would release them twice.
    ReleasedItems(const ReleasedItems&) = delete;
    ReleasedItems& operator=(const ReleasedItems&) = delete;
    std::set<dtpPageItem*> items;
};

// The items by page index, each page's in the order the page holds them, so that copies made one
// after the other stack as their originals do. The set is emptied; the caller owns them.
std::map<long, std::vector<dtpPageItem*>> itemsByPage(dtpDocumentHelper& helper, std::set<dtpPageItem*>& items) {
    std::map<long, std::map<dtpPageItemIDData, dtpPageItem*>> pages;
    for (dtpPageItem* item : items) {
        const long page = item->getPageItemHelper()->getPageIndex();
        // A host item met twice is copied once.
        if (!pages[page].try_emplace(dtpPageFactory::getPageItemIDData(*item), item).second) delete item;
    }
    // Ownership has moved to the page maps. Pointers left in the set would be released a second
    // time by ReleasedItems after the copy loop has deleted them.
    items.clear();
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    std::map<long, std::vector<dtpPageItem*>> ordered;
    for (auto& [page, byID] : pages) {
        std::vector<dtpPageItem*>& list = ordered[page];
        if (std::unique_ptr<dtpPageItemIterator> iterator =
                helper.createPageItemIteratorForNthPage(filter, static_cast<int>(page))) {
            while (iterator->hasNext()) {
                const std::unique_ptr<dtpPageItem> item = iterator->get();
                if (!item) continue;
                // The walk creates new item objects, so they are matched by ID data, not by
                // pointer. The object put in the list is the collected one, and the walk's own is
                // dropped.
                const auto found = byID.find(dtpPageFactory::getPageItemIDData(*item));
                if (found == byID.end()) continue;
                list.push_back(found->second);
                // An entry leaves the map once listed, so an item met again is not listed twice,
                // which would copy and delete it twice. What remains afterwards is what the walk
                // missed.
                byID.erase(found);
            }
        }
        // Whatever the page walk did not meet keeps its place at the end.
        for (const auto& [id, item] : byID) list.push_back(item);
    }
    return ordered;
}

}  // namespace

// Copies every base layer, including those whose name lacks the base name; getDestLayerName
// prefixes these. If either variant has no name, no destination layer can be formed and fResult
// stays as the caller set it. An empty cellID stands for all cells.
void MountVariantHandler::duplicateBaseVariant(const std::wstring& cellID) {
    const std::wstring baseName = getBaseVariantName();
    const std::wstring mountName = fOwner.getMountVariantName();
    if (baseName.empty() || mountName.empty()) return;
    copyLayersToVariant(fBaseLayers, baseName, mountName, cellID, false, true);
}

// Builds a handler for the source just to obtain its variant name. Unlike the base copy, layers
// whose name lacks that name are passed over, so layers the sibling shares with others are not
// duplicated.
void MountVariantHandler::duplicateSiblingVariant(const dtpPagePlan::Variant& source, const std::wstring& cellID,
                                                  const dtpPagePlan::Variant& /*target*/) {
    // It takes over the adaptor slot and empties it when it goes.
    const dtpVariantFlatPlanHandler sibling(fOwner.fPlan, source.versionObjectID);
    const std::wstring sourceName = sibling.getMountVariantName();
    const std::wstring mountName = fOwner.getMountVariantName();
    if (sourceName.empty() || mountName.empty()) return;
    copyLayersToVariant(fSourceLayers, sourceName, mountName, cellID, true, false);
}

// Works in two passes: first the destination layers are prepared and the items of all source
// layers collected, then everything is copied together. The price layers follow, and visibility is
// put back last.
void MountVariantHandler::copyLayersToVariant(const std::set<std::wstring>& layers, const std::wstring& sourceName,
                                              const std::wstring& mountName, const std::wstring& cellID,
                                              bool onlyNamedLayers, bool fromBase) {
    dtpDocumentHelper* helper = fDocument.getDocumentHelper();
    if (helper == nullptr) return;
    const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(fOwner.fMountVariantID);
    // Both sets are read before processLayerItems starts hiding layers. The second is the state to
    // restore at the end, extended by the layers created here.
    std::set<std::wstring> allLayers = helper->getLayers(false);
    std::set<std::wstring> visible = helper->getLayers(true);
    ReleasedItems collected;
    std::set<dtpPageItem*>& items = collected.items;
    // Set to true at this point and turned false by a failed layer creation or a version mismatch.
    // Either one ends the loop at its next pass and keeps copyItemsToVariantLayers from touching
    // the document's items.
    fResult = true;
    for (const std::wstring& layer : layers) {
        if (!fResult) break;
        if (onlyNamedLayers && layer.find(sourceName) == std::wstring::npos) continue;
        const std::wstring dest = getDestLayerName(layer, sourceName, mountName);
        if (allLayers.count(dest) == 0) {
            if (helper->createLayer(dest)) {
                allLayers.insert(dest);
                visible.insert(dest);
            } else {
                fResult = false;
            }
        }
        // The first map tells the copy which layer each source layer goes to; the second, keyed by
        // destination, gives the version its copies are assigned. Both have to be complete before
        // copyItemsToVariantLayers runs.
        fCopyLayerMap[layer].insert(dest);
        fLayerVersionData[dest] = versionOf(version);
        processLayerItems(dest, layer, items, cellID, fOwner.fMountVariantID);
    }
    // One call for all layers, because itemsByPage restores the stacking order across them.
    // Copying layer by layer would lose how items of different layers overlap.
    copyItemsToVariantLayers(items);
    // Has to follow the copy above, as it clears the layer maps that copy depends on.
    duplicatePriceVariant(cellID, visible, fromBase);
    // Each processLayerItems call leaves just its two layers visible, so without this the user
    // would be left with the last pair.
    helper->setVisibleLayers(visible);
}

// Repeats the layer copy for each price variant of the mount variant, with the source's first
// price variant as the original every time. Nothing happens if either side has no price variants.
void MountVariantHandler::duplicatePriceVariant(const std::wstring& cellID, std::set<std::wstring>& visibleLayers,
                                                bool fromBase) {
    const std::wstring sourcePrice = getFirstPriceName(fromBase);
    const auto mount = fOwner.fVariants.find(fOwner.fMountVariantID);
    if (sourcePrice.empty() || mount == fOwner.fVariants.end() || mount->second.priceVariants.empty()) return;
    dtpDocumentHelper* helper = fDocument.getDocumentHelper();
    if (helper == nullptr) return;
    for (const dtpPagePlan::Variant& price : mount->second.priceVariants) {
        const std::wstring priceName = dtpVariantFlatPlanHandler::getVariantName(price);
        if (priceName.empty()) continue;
        const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(price.versionObjectID);
        std::set<std::wstring> allLayers = helper->getLayers(false);
        // A fixed list to loop over while allLayers grows. Otherwise a destination created in this
        // loop could be visited as a source itself.
        const std::set<std::wstring> layers = allLayers;
        // Drops the mappings of the plan variant or the previous price variant. Leftovers would
        // send copies to layers of the wrong version.
        fLayerVersionData.clear();
        fCopyLayerMap.clear();
        ReleasedItems collected;
        std::set<dtpPageItem*>& items = collected.items;
        for (const std::wstring& layer : layers) {
            // Takes layers that begin with the source price name; the name further inside a layer
            // name does not count. With "PriceA", the layer "PriceA_Text" matches and "Old PriceA"
            // does not.
            if (layer.compare(0, sourcePrice.size(), sourcePrice) != 0) continue;
            const std::wstring dest = getDestLayerName(layer, sourcePrice, priceName);
            if (allLayers.count(dest) == 0 && helper->createLayer(dest)) {
                allLayers.insert(dest);
                visibleLayers.insert(dest);
            }
            fCopyLayerMap[layer].insert(dest);
            fLayerVersionData[dest] = versionOf(version);
            // Passes the price variant's own version, since that is the one items already on the
            // price layer must carry to pass the mismatch check.
            processLayerItems(dest, layer, items, cellID, price.versionObjectID);
        }
        copyItemsToVariantLayers(items);
    }
}

// Sorts the items of one layer pair: those on the source layer are added to the set for copying,
// and earlier copies on the destination layer go to fReplaced. Nothing is changed on the page yet,
// so a failure found on a later layer still leaves the old copies in place.
void MountVariantHandler::processLayerItems(const std::wstring& destLayer, const std::wstring& sourceLayer,
                                            std::set<dtpPageItem*>& items, const std::wstring& cellID,
                                            const std::wstring& versionID) {
    dtpDocumentHelper* helper = fDocument.getDocumentHelper();
    if (helper == nullptr) return;
    // Visibility stays narrowed on return; copyLayersToVariant restores it after the last layer.
    helper->setVisibleLayers({sourceLayer, destLayer});
    // Only visible items take part, so the walk meets the items of these two layers alone.
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, true, true, false, false, false);
    const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &fDocument);
    if (!iterator) return;
    const std::wstring& planID = fOwner.fPlan.object.objectID;
    // The plan items that the copy carries over: those of its cell (every cell for an empty ID)
    // that are neither the base's alone nor mounted for the variant itself.
    const auto copied = [&](const dtpKARNPlaceDataHolder& record) {
        const std::wstring& itemCell = record.cell.cellID;
        return record.plannedPageID == planID && fCellsToSkip.count(itemCell) == 0 &&
               fCellsToMount.count(itemCell) == 0 && (cellID.empty() || cellID == itemCell);
    };
    while (iterator->hasNext()) {
        std::unique_ptr<dtpPageItem> item = iterator->get();
        if (!item || !item->getPageItemHelper()) continue;
        if (item->getLayerName() == destLayer) {
            const std::wstring master = item->getKARNPageItemData().getMasterVersionObjectID();
            // An item of another version on the destination layer means the layer belongs to
            // something else, so the whole copy is given up instead of mixing versions. Items
            // without a master version are tolerated.
            if (!master.empty() && master != versionID) {
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerMismatchKey", dtpLog::Error);
                fResult = false;
                return;
            }
            if (copied(item->getPlaceDataHolder())) {
                const dtpPageItemIDData id = dtpPageFactory::getPageItemIDData(*item);
                // Copies from an earlier run are noted for removal, so that repeating the copy
                // replaces them instead of stacking a second set on top. Keying by ID data means
                // an item met twice is destroyed once.
                fReplaced.try_emplace(id, std::move(item));
            }
            continue;
        }
        // The set owns the raw pointer from here on, and the caller's ReleasedItems frees it if
        // the copy does not get that far.
        if (copied(item->getPlaceDataHolder())) items.insert(item.release());
    }
}

// Replaces earlier copies with new ones. The old copies are destroyed even if there is nothing new
// to copy, so content that vanished from the source also vanishes from the variant.
void MountVariantHandler::copyItemsToVariantLayers(std::set<dtpPageItem*>& items) {
    std::map<dtpPageItemIDData, std::unique_ptr<dtpPageItem>> replaced;
    // Emptied before the failure check, so that items noted in a failed run cannot be destroyed by
    // a later call on the same handler.
    replaced.swap(fReplaced);
    if (!fResult) return;
    for (const auto& [id, item] : replaced) item->destroy();
    if (items.empty()) return;
    dtpDocumentHelper* helper = fDocument.getDocumentHelper();
    if (helper == nullptr) return;
    const dtpPageItemFilter tables =
        dtpPageItemFilter::withFlags(false, false, false, true, false, false, true, false, false, false);
    for (const auto& [page, group] : itemsByPage(*helper, items)) {
        std::vector<dtpPageItem*> copies;
        for (dtpPageItem* original : group) {
            // Copied one by one: a copy does not carry its original's place record, and without it
            // the variant's copies could never be found again by plan and cell to be removed or
            // unmounted.
            std::vector<dtpPageItem*> made;
            helper->copyToDestination(page, 0, 0, {original}, helper, fCopyLayerMap, made);
            const dtpKARNPlaceDataHolder record = original->getPlaceDataHolder();
            // An original without a plan has no record worth passing on, and one that produced no
            // copy has nothing to mark.
            if (!made.empty() && !record.plannedPageID.empty()) {
                dtpPlaceData request;
                record.setPlaceData(request, {});
                helper->markPlacedItems(request, made, {}, record.deltaX, record.deltaY);
            }
            copies.insert(copies.end(), made.begin(), made.end());
            // Each original is freed here, after its place record has been read, since itemsByPage
            // passed ownership to this loop.
            delete original;
        }
        dtpUpdateCounts::it()->reset();
        // Handles the page's copies from last to first. Each pass takes ownership of one copy
        // object, so it is freed on the early continue as well.
        for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
            std::unique_ptr<dtpPageItem> owned(*copy);
            owned->layerAction(fLayerVersionData, false, true, dtpPageItem::kKeepMatchingValues, false);
            // Tables sit inside text, so a copy without text has none to visit. For the others the
            // layer action on the frame is repeated on each table, so that both get the variant's
            // version.
            if (owned->getPageItemTextHelper() == nullptr) continue;
            if (std::unique_ptr<dtpPageItemIterator> children =
                    dtpPageFactory::createChildIterator(tables, owned.get())) {
                while (children->hasNext())
                    if (const std::unique_ptr<dtpPageItem> child = children->get())
                        child->layerAction(fLayerVersionData, false, true, dtpPageItem::kKeepMatchingValues, false);
            }
        }
    }
}
