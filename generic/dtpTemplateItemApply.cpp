// A place request applied to a template through its template items: a node's frame is filled
// before its children, the nodes of removed frames are dropped with their cache entries, and
// page items whose host frames the filling replaced are exchanged afterwards.

#include "generic/dtpTemplateItem.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"

#include <string>
#include <vector>

DTP_LOG_AS_PART_OF("dtpTemplateItem.cpp");

void dtpTemplateItem::buildApplyCache(dtpPageItem::TemplateCache& cache) {
    if (!fPageItem) return;
    dtpPageItem::CachedApplyToTemplateData& entry = cache[dtpPageFactory::getPageItemIDData(*fPageItem)];
    entry.needsResult = true;
    entry.pageItem = fPageItem.get();
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) child->buildApplyCache(cache);
}

int dtpTemplateItem::applyToTemplate(const dtpPlaceData& placeData, bool sectionStart,
                                     dtpPageItem::TemplateCache& cache) {
    // What this subtree stands for before the frame is filled.
    dtpPageItem::TemplateCache subtree;
    buildApplyCache(subtree);
    if (!fPageItem) return 0;

    const std::wstring type = dtpKARNStringUtils::fromUTF8(fPageItem->getPageItemType());
    const std::wstring layer = fPageItem->getLayerName();
    dtpDiagnosticInfo().message(
        L"Calling applyToTemplate (%ls) Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f %ls", type.c_str(), fTop,
        fLeft, fBottom, fRight, layer.c_str());
    std::uint64_t count = 0;
    int result = fPageItem->applyToTemplate(placeData, sectionStart, cache, &count, this);

    const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*fPageItem);
    std::unique_ptr<dtpPageItem> replacement = fPageItem->resyncPageItem(nullptr);
    if (replacement) {
        cache.erase(identity);
        if (replacement.get() != fPageItem.get()) {
            fPageItem = std::move(replacement);
        } else {
            // The frame handed back itself; the node already owns it.
            static_cast<void>(replacement.release());
        }
    }

    if (result == 2) {
        fPageItem.reset();
        clearChildren();
        dtpDiagnosticInfo().message(L"Page Item Deleted Top: %6.2f, Left: %6.2f, Bottom: %6.2f, Right: %6.2f", fTop,
                                    fLeft, fBottom, fRight);
        for (const auto& entry : subtree) cache.erase(entry.first);
        return 2;
    }
    if (result != 1) return result;

    if (fPageItem && !fPageItem->getKARNPageItemData().attribID.sourceRef.empty()) {
        // The children are the section's copies, already filled when the section was handled.
        fContainer = !fChildren.empty();
        if (fContainer) return 1;
    }
    if (dynamic_cast<dtpPageItemText*>(fPageItem.get()) != nullptr) {
        // Filling moved and may have added or removed the frames anchored in the text.
        // The cache must not go on naming the page items deleted with the old children: their
        // frames' entries name the new nodes' items instead, or none.
        dtpPageItem::TemplateCache before;
        for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) child->buildApplyCache(before);
        std::vector<dtpPageItemIDData> named;
        for (const auto& [identity, old] : before) {
            const auto entry = cache.find(identity);
            if (entry != cache.end() && entry->second.pageItem == old.pageItem) named.push_back(identity);
        }
        clearChildren();
        fChildren = findChildren(fPageItem.get());
        dtpPageItem::TemplateCache rebuilt;
        for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) child->buildApplyCache(rebuilt);
        for (const dtpPageItemIDData& identity : named) {
            const auto fresh = rebuilt.find(identity);
            cache[identity].pageItem = fresh != rebuilt.end() ? fresh->second.pageItem : nullptr;
        }
    }
    return applyToTemplateForChildren(placeData, cache);
}

int dtpTemplateItem::applyToTemplateForChildren(const dtpPlaceData& placeData, dtpPageItem::TemplateCache& cache) {
    if (fChildren.empty()) return 1;
    bool allRemoved = true;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) {
        const int result = child->applyToTemplate(placeData, false, cache);
        if (result == 0) return 0;
        if (result != 2) allRemoved = false;
    }
    if (!allRemoved) return 1;
    // The frame stays in the document; the tree no longer stands for it.
    fPageItem.reset();
    return 2;
}

void dtpTemplateItem::resyncPageItems(dtpPageItem::TemplateCache& cache) {
    if (!fPageItem) return;
    dtpPageItem::TemplateCache before;
    if (!cache.empty()) buildApplyCache(before);

    // Nothing is ever added to it: the children exchange their page items without erasing
    // anything, and this node's comparison below covers its whole subtree.
    dtpPageItem::TemplateCache scratch;
    for (const std::unique_ptr<dtpTemplateItem>& child : fChildren) child->resyncPageItems(scratch);

    dtpPageItem* const firstChild = fChildren.empty() ? nullptr : fChildren.front()->fPageItem.get();
    std::unique_ptr<dtpPageItem> replacement = fPageItem->resyncPageItem(firstChild);
    if (replacement && replacement.get() != fPageItem.get()) {
        fPageItem = std::move(replacement);
    } else {
        static_cast<void>(replacement.release());
    }

    dtpPageItem::TemplateCache after;
    if (!cache.empty()) buildApplyCache(after);
    for (const auto& entry : before) {
        if (after.count(entry.first) == 0) cache.erase(entry.first);
    }
}
