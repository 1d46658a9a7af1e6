// The handler's reads of template data and the resolution of placed items to a template
// section.

#include "generic/placeHandling/dtpPlaceHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"

#include <map>

// Gathers the data queries of a template's items into one holder and hands them over together, and
// separately applies items already placed to a template section. Resolving starts from a set of
// items, picks a request by each item's layer and goes on to the item's children. A cache of items
// still to be applied is filled before the applying starts.
DTP_LOG_AS_PART_OF("dtpPlaceHandler.cpp");

namespace {

// The item is still to be applied in this application of the request.
void enterInCache(dtpPageItem::TemplateCache& cache, dtpPageItem& item) {
    // Items with an equal key share one entry, which then points at the last of them. The pointer
    // is borrowed, so the item has to outlive the use of the cache.
    dtpPageItem::CachedApplyToTemplateData& entry = cache[dtpPageFactory::getPageItemIDData(item)];
    entry.needsResult = true;
    entry.pageItem = &item;
}

}  // namespace

void dtpPlaceHandler::prefetchData(std::vector<dtpTemplateItem*>& items) {
    dtpQueryHolder holder(*fPlaceData);
    holder.setPlacedObject(fPlaceData->getObjectRef());
    prefetchData(holder, items);
    dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
}

// Walks depth first: an item adds its queries, then its children add theirs, and doneChildren
// closes the item on the same holder. An item without a page item is skipped together with its
// children.
void dtpPlaceHandler::prefetchData(dtpQueryHolder& holder, std::vector<dtpTemplateItem*> items) {
    for (dtpTemplateItem* item : items) {
        dtpPageItem* pageItem = item != nullptr ? item->getPageItem() : nullptr;
        if (pageItem == nullptr) continue;
        pageItem->addDBQueryTo(holder);
        prefetchData(holder, item->getChildren());
        pageItem->doneChildren(holder);
    }
}

// The cache is taken by value, so the children entered here don't reach the caller's cache or the
// next item of the set.
void dtpPlaceHandler::resolveToSection(dtpPageItem* item, const dtpPlaceData& request,
                                       dtpPageItem::TemplateCache cache) {
    if (item == nullptr) return;
    item->applyToTemplate(request, true, cache, nullptr, nullptr);
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeText = true;
    filter.includeGraphics = true;
    filter.includeGroups = true;
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, item);
    if (!children) return;
    // Owns the children while the cache points at them; all are entered before the first is
    // applied.
    std::vector<std::unique_ptr<dtpPageItem>> collected;
    while (children->hasNext()) {
        std::unique_ptr<dtpPageItem> child = children->get();
        if (!child) continue;
        enterInCache(cache, *child);
        collected.push_back(std::move(child));
    }
    for (const std::unique_ptr<dtpPageItem>& child : collected)
        child->applyToTemplate(request, false, cache, nullptr, nullptr);
}

void dtpPlaceHandler::resolveToSection(std::set<dtpPageItem*>& items, const dtpPlaceData& request,
                                       const dtpKARNObjectRef& section, const dtpVersionDetailList& versions) {
    dtpPlaceData working(request);
    working.clearItemList();
    working.appendItem(section);
    working.versionList = versions;

    dtpPageItem::TemplateCache cache;
    for (dtpPageItem* item : items) {
        if (item != nullptr) enterInCache(cache, *item);
    }

    // Items on one layer share a request: for layers A, B, A the owner is looked up twice, not
    // three times.
    std::map<std::wstring, dtpPlaceData> requestPerLayer;
    for (dtpPageItem* item : items) {
        if (item == nullptr) continue;
        const std::wstring layer = item->getLayerName();
        auto found = requestPerLayer.find(layer);
        if (found == requestPerLayer.end()) {
            dtpPlaceData layerRequest(working);
            layerRequest.versionObjectIDs.clear();
            layerRequest.setVersionDetail(versions.getDocumentLayerOwner(layer));
            found = requestPerLayer.emplace(layer, std::move(layerRequest)).first;
        }
        resolveToSection(item, found->second, cache);
    }
}
