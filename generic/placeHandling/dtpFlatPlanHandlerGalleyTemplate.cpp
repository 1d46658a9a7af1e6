// Galley cells mounted through a galley template: the page template's galley frames copied
// once per cell, every object's galley text appended to them, keyletter frames filled for
// the objects that want one.

#include "generic/placeHandling/dtpFlatPlanHandlerGalleyTemplate.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"

#include <memory>

namespace {

constexpr const char* kFlow = "dtpFlatPlanHandler";

void deleteWholeText(dtpPageItemTextHelper& text) {
    long start = 0;
    long frameEnd = 0;
    long storyEnd = 0;
    // The range is taken up to the end of the story, so text beyond the frame's own end is deleted
    // too.
    text.getTextRange(start, frameEnd, storyEnd);
    text.deleteText(start, storyEnd);
}

}  // namespace

dtpFlatPlanHandler::GalleyTemplate::GalleyTemplate(dtpDocument& source, dtpDocument& destination,
                                                   dtpPlaceData& request, FlatPlanGalleyHandler& galleyHandler)
    : dtpGalleyPlaceHandler(source, destination, request), fGalleyHandler(galleyHandler) {
    // The galley frames were copied onto the page by the cell, whatever versions they carry.
    fCheckVersionLayers = false;
}

// Finds the page template's galley frames and puts emptied copies of them on the page, leaving the
// place position where performMount's text has to start. Returns false if there are no frames or
// if none could be copied.
bool dtpFlatPlanHandler::GalleyTemplate::prepareToMount() {
    std::vector<dtpPageItem*> frames;
    locateTemplateGalleyInfo(fGalleyHandler.fPageTemplate, frames);
    if (frames.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "dtpFlatPlanHandler::GalleyTemplate::prepareToMount - galley frame not found.");
        return false;
    }
    const bool copied = copyGalleyFrameToDestination(frames);
    // The located items are owned here and are freed whether or not the copying worked. The copies
    // are separate items, which copyGalleyFrameToDestination has already dealt with.
    for (dtpPageItem* frame : frames) delete frame;
    return copied;
}

bool dtpFlatPlanHandler::GalleyTemplate::wantsKeyletter() const {
    // The qualified name hands the question to the place handler base; an unqualified call would
    // come back to this override and never end.
    return dtpGalleyPlaceHandler::wantsKeyletter();
}

bool dtpFlatPlanHandler::GalleyTemplate::performMount(const dtpPageTemplateFrameData* keyletter) {
    // The key letter is placed before the text. The return value speaks for the text alone:
    // place() runs and decides it whatever became of the keyletter copy.
    if (keyletter != nullptr) copyPageItemToDestination(fGalleyHandler.fPageTemplateDocument, keyletter, *fPlaceData);
    return place();
}

// Looks only at the root's direct children, so a galley frame inside a group is not found.
void dtpFlatPlanHandler::GalleyTemplate::locateTemplateGalleyInfo(const dtpPageTemplateFrameData& root,
                                                                  std::vector<dtpPageItem*>& frames) {
    for (const dtpPageTemplateFrameData& node : root.children) {
        if (node.frameType != dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME) continue;
        // A node whose frame has gone from the page template has nothing to copy.
        if (std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(node.pageItem, -1))
            frames.push_back(item.release());
    }
}

// Shared by the galley frames and the keyletter nodes. The result is empty when there is no
// template document, no helper or no item, which callers read as nothing copied. The caller owns
// the returned copies.
std::vector<dtpPageItem*> dtpFlatPlanHandler::GalleyTemplate::copyFromPageTemplate(
    const dtpDocument* pageTemplateDocument, const std::vector<dtpPageItem*>& items) {
    std::vector<dtpPageItem*> copies;
    dtpDocumentHelper* templateHelper =
        pageTemplateDocument != nullptr ? pageTemplateDocument->getDocumentHelper() : nullptr;
    if (templateHelper == nullptr || items.empty() || items.front()->getPageItemHelper() == nullptr) return copies;

    const dtpPagePlaceData& page = fGalleyHandler.fColumnData;
    dtpLocation templatePage;
    // The page of the first item stands for all: every item is moved by the same distance, which
    // keeps their positions relative to each other.
    templateHelper->getPageNCoordinates(
        templateHelper->getPageNumber(items.front()->getPageItemHelper()->getPageIndex()), templatePage);
    // With the cell's page starting at 620 and the template page at 20, the shift is 600, so a
    // frame at 70 on the template lands at 670.
    const double deltaX = page.left - templatePage.x;
    // One item at a time, so that the copies come in the items' order: the first copy is the
    // one the galley text starts in.
    for (dtpPageItem* item : items) {
        templateHelper->copyToDestination(page.pageIndex, 0, deltaX, {item}, fTargetDocHelper,
                                          fGalleyHandler.fTemplateToDocLayers, copies);
    }
    return copies;
}

bool dtpFlatPlanHandler::GalleyTemplate::copyGalleyFrameToDestination(std::vector<dtpPageItem*> frames) {
    std::vector<dtpPageItem*> copies = copyFromPageTemplate(fGalleyHandler.fPageTemplateDocument, frames);
    // Must be noted before the loop, which takes every copy out of the vector.
    const bool copied = !copies.empty();
    // Last to first, so that the place position ends at the first copy's bottom-right corner,
    // where the galley text finds its frames.
    while (!copies.empty()) {
        // Each copy is owned for one round and freed at its end. For copies with bottom-right
        // corners (200, 700) and (400, 700), the second is handled first and the request ends at
        // (200, 700).
        std::unique_ptr<dtpPageItem> copy(copies.back());
        copies.pop_back();
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        copy->getLocation(left, top, right, bottom, true, false);
        fPlaceData->setDestLocation(dtpLocation{right, bottom});
        if (dtpPageItemTextHelper* text = copy->getPageItemTextHelper()) deleteWholeText(*text);
        // Copies without text are not emptied but are still marked for the request's object, with
        // the cell's versions.
        fTargetDoc->markPlacedItems(*fPlaceData, {copy.get()}, fGalleyHandler.fVersions);
    }
    return copied;
}

// Opens the node's item in the page template, copies it to the cell's page and fills each copy for
// the request's object. Returns false when the node is null, its item cannot be opened or nothing
// was copied; the place position is not set here.
bool dtpFlatPlanHandler::GalleyTemplate::copyPageItemToDestination(const dtpDocument* pageTemplateDocument,
                                                                   const dtpPageTemplateFrameData* node,
                                                                   const dtpPlaceData& request) {
    if (node == nullptr) return false;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "copyPageItemToDestination - %ls\n",
                         node->getXML().c_str());
    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(node->pageItem, -1);
    if (!item) return false;
    std::vector<dtpPageItem*> copies = copyFromPageTemplate(pageTemplateDocument, {item.get()});
    const bool copied = !copies.empty();
    while (!copies.empty()) {
        std::unique_ptr<dtpPageItem> copy(copies.back());
        copies.pop_back();
        // The plain pointer is taken first because copy is handed to templateItem on the next line
        // and may no longer hold the item when it has to be marked.
        dtpPageItem* placed = copy.get();
        dtpTemplateItem templateItem(copy, nullptr);
        fTargetDoc->markPlacedItems(request, {placed}, fGalleyHandler.fVersions);
        // Each copy is filled with a fresh cache, so nothing is carried over from the copy before
        // it.
        dtpPageItem::TemplateCache cache;
        templateItem.applyToTemplate(request, true, cache);
    }
    return copied;
}
