// Continuation notes: frames designed on one spread of a notes document, copied next to a
// module that is cut at a column's end ("continued" below the first part, another note above
// the rest in the next column). Only the notes of the column the module is in, on a page of
// the same side, and on a layer the module uses are taken; they are filled with the object's
// data like the template and then count as used space of their column.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpModularPlaceHandlerDocPageInfoCache.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

constexpr const char* kNotesCategory = "ContinuationNotes";

using LayerMapping = std::map<std::wstring, std::set<std::wstring>>;

bool isNoteType(dtpKARNPageItemDataHolder::FrameType frameType) {
    return frameType == dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT ||
           frameType == dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT;
}

std::set<std::wstring> layersOf(const std::vector<dtpTemplateItem*>& items) {
    std::set<std::wstring> layers;
    for (const dtpTemplateItem* item : items)
        if (item->getPageItem() != nullptr) layers.insert(item->getPageItem()->getLayerName());
    return layers;
}

// A notes layer that the versions already use as a document layer is copied onto itself:
// notes are designed on the publication's own layers as well as on template layers.
void mapDocumentLayersOntoThemselves(LayerMapping& mapping, const std::set<std::wstring>& notesLayers) {
    std::set<std::wstring> documentLayers;
    for (const auto& [templateLayer, targets] : mapping) documentLayers.insert(targets.begin(), targets.end());
    for (const std::wstring& layer : notesLayers)
        if (documentLayers.count(layer) != 0) mapping[layer].insert(layer);
}

// From the highest top to the lowest bottom of the frames of the notes.
struct NotesSpan {
    double top = 0;
    double bottom = 0;
    bool any = false;
};

NotesSpan spanOf(const std::vector<dtpTemplateItem*>& notes) {
    NotesSpan span;
    for (const dtpTemplateItem* note : notes) {
        const dtpPageItem* frame = note->getPageItem();
        double left = 0, top = 0, right = 0, bottom = 0;
        if (frame == nullptr || !frame->getLocation(left, top, right, bottom, true, false)) continue;
        span.top = span.any ? std::min(span.top, top) : top;
        span.bottom = span.any ? std::max(span.bottom, bottom) : bottom;
        span.any = true;
    }
    return span;
}

}  // namespace

void dtpModularPlaceHandler::addContinuationNotes(dtpKARNPageItemDataHolder::FrameType frameType,
                                                  std::vector<dtpTemplateItem*>& notes,
                                                  const std::vector<dtpTemplateItem*>& items) {
    dtpDocumentHelper* notesDocument = fPlaceData->continuationNotesDocument;
    if (!isNoteType(frameType) || items.empty() || notesDocument == nullptr || fTargetDocHelper == nullptr) return;
    // The walk and the page models each get an adapter of their own over the notes document.
    dtpDocument walked(notesDocument->clone());
    DocPageInfoCache pages(notesDocument->clone());
    const std::set<std::wstring> itemLayers = layersOf(items);

    dtpPageItemFilter filter;
    filter.includeTables = false;
    filter.descendGroups = false;
    filter.hostLayoutTest = false;
    const int notesSpread = fPlaceData->continuationNotesSpreadNo - 1;
    std::set<dtpPageItem*> candidates;
    for (std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &walked);
         iterator && iterator->hasNext();) {
        std::unique_ptr<dtpPageItem> item = iterator->get();
        if (!item) continue;
        const int spread = iterator->getSpreadNumber();
        if (spread < notesSpread) continue;
        if (spread > notesSpread) break;
        const dtpPagePlaceData* page = pages.getPageInfo(iterator->getPageIndex());
        const bool designedHere = page->leftPage == fPagePlaceData.leftPage &&
                                  item->getKARNPageItemData().frameType == frameType &&
                                  itemLayers.count(item->getLayerName()) != 0 &&
                                  page->isInColumn(item.get(), fCurrentColumn);
        if (designedHere) candidates.insert(item.release());
    }
    if (candidates.empty()) return;

    dtpDocumentHelper* notesPages = pages.document().getDocumentHelper();
    const std::set<std::wstring> notesLayers = notesPages->getLayers(false);
    const dtpVersionDetailList versions = getVersionMapping();
    LayerMapping mapping = versions.getTemplateToDocLayerMapping(notesLayers);
    mapDocumentLayersOntoThemselves(mapping, notesLayers);
    // The notes are designed where they belong on the page: they are copied without offsets.
    std::vector<dtpPageItem*> copied;
    notesPages->copyToDestination(fPagePlaceData.pageIndex, 0, 0, candidates, fTargetDocHelper, mapping, copied);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kNotesCategory, "Copied %d continuation notes (pFrameType=%d)",
                         static_cast<int>(copied.size()), static_cast<int>(frameType));
    releasePageItemSet(candidates);

    fTargetDoc->markPlacedItems(*fPlaceData, copied, versions);
    for (auto copy = copied.rbegin(); copy != copied.rend(); ++copy) {
        std::unique_ptr<dtpPageItem> frame(*copy);
        notes.push_back(new dtpTemplateItem(frame, nullptr));
    }
    std::sort(notes.begin(), notes.end(), dtpTemplateItem::topLeftCompare);
    // The object's data was fetched for the module itself; the notes read it from the cache.
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    const bool clearOnPrefetch = retrieval->setClearCacheOnPrefetch(false);
    applyToTemplate(notes, fPagePlaceData.bottom);
    retrieval->setClearCacheOnPrefetch(clearOnPrefetch);
}

void dtpModularPlaceHandler::prepareContinuationNotes(double& placeEnd, const std::vector<dtpTemplateItem*>& items,
                                                      std::vector<dtpTemplateItem*>& notes, double& notesTop) {
    double bottom = placeEnd;
    for (const dtpTemplateItem* item : items) {
        const dtpPageItem* frame = item->getPageItem();
        double l = 0, t = 0, r = 0, b = 0;
        if (frame != nullptr && frame->getLocation(l, t, r, b, true, false)) bottom = std::max(bottom, b);
    }
    // Nothing is cut: the items end above the end of the free space.
    if (bottom <= placeEnd) return;

    addContinuationNotes(dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_BEFORE_SPLIT, notes, items);
    const NotesSpan span = spanOf(notes);
    if (!span.any) return;
    notesTop = span.top;
    if (fPlaceData->continuationNotesPosition == 1 && span.bottom < placeEnd && fTargetDocHelper != nullptr) {
        const double down = placeEnd - span.bottom;
        std::set<dtpPageItem*> movable;
        for (const dtpTemplateItem* note : notes)
            if (note->getPageItem() != nullptr && note->getPageItem()->canMove()) movable.insert(note->getPageItem());
        if (!movable.empty()) fTargetDocHelper->moveItems(fPagePlaceData.pageIndex, down, 0, movable);
        notesTop += down;
    }
    if (notesTop < placeEnd) {
        placeEnd = notesTop;
        fPagePlaceData.setColumnBottom(fCurrentColumn, notesTop);
    }
}

void dtpModularPlaceHandler::addContinuationNotesAfterSplit(const std::vector<dtpTemplateItem*>& items) {
    std::vector<dtpTemplateItem*> notes;
    addContinuationNotes(dtpKARNPageItemDataHolder::PRODUCT_CONTINUATION_AFTER_SPLIT, notes, items);
    for (const dtpTemplateItem* note : notes) {
        const dtpPageItem* frame = note->getPageItem();
        double l = 0, t = 0, r = 0, b = 0;
        if (frame != nullptr && frame->getLocation(l, t, r, b, true, false) && b > fPlaceLocation->y) setLocationY(b);
    }
    storeContinuationNotes(notes);
}

void dtpModularPlaceHandler::storeContinuationNotes(std::vector<dtpTemplateItem*>& notes) {
    for (const dtpTemplateItem* note : notes) fPagePlaceData.addToUsage(note->getPageItem());
    deleteItemList(notes);
}
