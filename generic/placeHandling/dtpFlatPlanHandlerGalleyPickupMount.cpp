// The galley pickup mounter copies what the scan found: the galley frames (emptied) for the
// cell's first object, the object's keyletter items with the page template's key letter, and
// the object's runs of text into the copied frames on their own layers, refreshed from the
// server.

#include "generic/placeHandling/dtpFlatPlanHandlerGalleyPickup.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemGroup.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"

#include <memory>

namespace {

// The destination's text items, inside groups and in the tables of text.
dtpPageItemFilter destinationTextFilter() {
    return dtpPageItemFilter::withFlags(true, false, false, true, true, false, true, false, false, false);
}

// The text and graphic items inside a group, at any depth, into tables.
dtpPageItemFilter groupMemberFilter() {
    return dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
}

// Empties the story from the frame's first character on.
void deleteWholeText(dtpPageItemTextHelper& text) {
    long start = 0, frameEnd = 0, storyEnd = 0;
    text.getTextRange(start, frameEnd, storyEnd);
    // Deleting up to storyEnd instead of frameEnd also removes text that runs on beyond this
    // frame.
    text.deleteText(start, storyEnd);
}

}  // namespace

// Copies the galley frames found by the scan onto the destination and empties them. It only makes
// the frames available; the object's text comes in with performMount.
bool dtpFlatPlanHandler::GalleyPickupHandler::prepareToMount() {
    if (fGalleyRanges.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "GalleyPickupHandler::prepareToMount - galley frame not found.");
        return false;
    }
    // The mode has to be set before placing, because buildItemsToCopy and copyFramesToDestination
    // read it to tell galley frames from keyletter items.
    fPickupMode = 0;
    return performPlaceOfPlaceData(true, 0, 0);
}

// Works in two stages: the keyletter items are copied if a template node is given, then the
// object's runs are picked up into the frames at the place position. A failed keyletter copy does
// not stop the text, but the method still returns false at the end.
bool dtpFlatPlanHandler::GalleyPickupHandler::performMount(const dtpPageTemplateFrameData* keyletter) {
    bool result = true;
    if (keyletter != nullptr) {
        fPickupMode = 1;
        // The value must be read from the page template before placing starts, since
        // copyFramesToDestination writes fKeyletterValue into the copies through
        // assignKeyLetterValue.
        storeKeyletterValue(*keyletter);
        result = performPlaceOfPlaceData(true, 0, 0);
    }

    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fTryTableContent = true;
    options.fAllTable = false;

    // The frames that take the runs hold the place position, which the keyletter copy may
    // just have moved; they lie on the page of that position, so only its items are looked at.
    std::vector<std::unique_ptr<dtpPageItem>> destinations;
    // If there is no target helper or no run, the list of destinations stays empty. The loops
    // below then pick up nothing and leave the result as it is.
    if (fTargetDocHelper != nullptr && !fGalleyRanges.empty()) {
        const dtpPageItemFilter filter = destinationTextFilter();
        dtpPagePlaceData page;
        // When no page data is found for the place position, the search falls back to the text
        // items of the whole target document.
        const bool onPage = fTargetDocHelper->getColumnData(page, *fPlaceLocation, false);
        const std::unique_ptr<dtpPageItemIterator> items =
            onPage ? fTargetDocHelper->createPageItemIteratorForNthPage(filter, static_cast<int>(page.pageIndex))
                   : dtpPageFactory::createPageItemIterator(filter, fTargetDoc);
        while (items && items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (item && item->getPageItemTextHelper() != nullptr &&
                item->isInItemBox(fPlaceLocation->x, fPlaceLocation->y))
                destinations.push_back(std::move(item));
        }
    }

    const dtpKARNObjectRef& object = fPlaceData->getObjectRef();
    for (const auto& [galleyFrame, runs] : fGalleyRanges) {
        const std::unique_ptr<dtpPageItem> source = dtpPageFactory::getPageItem(galleyFrame, -1);
        // A galley frame that can no longer be opened, or that has no text, is passed over without
        // turning the result to false.
        if (!source || source->getPageItemTextHelper() == nullptr) continue;
        const std::wstring layer = source->getLayerName();
        const std::wstring masterVersion = source->getKARNPageItemData().getMasterVersionObjectID();

        dtpVersionDetailList versions;
        // The queries need to know which version stands behind which layer. With a single version
        // and no layers, the detail of the frame's master version is used, completed with a
        // mapping if it has none; otherwise the mapping is asked for by the master version's ID.
        if (fSingleVersionNoLayers) {
            dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(masterVersion);
            // A version without layers owns the galley frame's layer under its own name.
            if (version.layerMappings.empty())
                version.layerMappings[layer] =
                    dtpVersionDetail::Mapping(layer, version.versionID, version.context, version.workspace);
            versions.push_back(version);
        } else {
            versions = dtpVersionInterface::it()->getMapping({masterVersion});
        }

        for (const std::unique_ptr<dtpPageItem>& destination : destinations) {
            // The layer name pairs source and destination, so a run from a frame on layer "A" goes
            // only into frames on layer "A". Each matching destination receives every run of the
            // source frame, in the order the scan stored them; a source frame without a match is
            // left out.
            if (destination->getLayerName() != layer) continue;
            for (const GalleyRange& run : runs) {
                // Each run is read right before it is picked up, in the terms its fill asks.
                dtpQueryHolder holder(*fPlaceData);
                // The filled frame asks under the request's planned page; the galley frame has
                // none, and a prefetch under another plan would leave every tag to be read again.
                holder.setDefaultPlan(fPlaceData->plannedPage.objectID);
                source->addDBQueryTo(holder, versions, object, run.start, run.end);
                dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
                const bool picked = destination->pickupGalleyRange(*source, options, run.start, run.end);
                // The pickup is called before its outcome is combined with the result, so one
                // failed run does not keep the later ones from being tried.
                result = result && picked;
            }
        }
    }

    // The cache is cleared only after the last run, because every pass of the loops above
    // prefetches data for its own pickup.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    if (fTargetDocHelper != nullptr) fTargetDocHelper->refreshAllLayers();
    return result;
}

// Searches the node and its descendants for keyletter frames and keeps the text of the last one
// visited. For a group holding frames with "1" and "2", fKeyletterValue ends as "2", as finding
// one does not stop the loop over its siblings. If none is found, the earlier value stays.
void dtpFlatPlanHandler::GalleyPickupHandler::storeKeyletterValue(const dtpPageTemplateFrameData& node) {
    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(node.pageItem, -1);
    if (item && !item->isGroupItem() &&
        item->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::KEY_LETTER) {
        dtpPageItemTextHelper* text = item->getPageItemTextHelper();
        if (text == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Keyletter frame doesn't have a text helper.");
            return;
        }
        long start = 0, frameEnd = 0, storyEnd = 0;
        text->getTextRange(start, frameEnd, storyEnd);
        // Reading to storyEnd takes in text that does not fit the frame, so a key letter that
        // overflows its frame is still complete.
        fKeyletterValue = text->getText(static_cast<int>(start), static_cast<int>(storyEnd), false);
        return;
    }
    for (const dtpPageTemplateFrameData& child : node.children) storeKeyletterValue(child);
}

// For a group the value goes into every keyletter frame among the members, while other members
// keep their content. A single item is changed only if it is a keyletter frame itself, so copies
// of any kind can be passed in.
void dtpFlatPlanHandler::GalleyPickupHandler::assignKeyLetterValue(dtpPageItem* item) {
    if (item == nullptr) return;
    if (item->isGroupItem()) {
        auto* group = dynamic_cast<dtpPageItemGroup*>(item);
        if (group == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Item reported as group but not able to convert to group item");
            return;
        }
        const dtpPageItemFilter filter = groupMemberFilter();
        const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, group);
        while (members && members->hasNext()) {
            const std::unique_ptr<dtpPageItem> member = members->get();
            if (member) assignKeyLetterValue(member.get());
        }
        return;
    }
    if (item->getKARNPageItemData().frameType != dtpKARNPageItemDataHolder::KEY_LETTER) return;
    dtpPageItemTextHelper* text = item->getPageItemTextHelper();
    if (text == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Keyletter frame hasn't got a text helper");
        return;
    }
    long start = 0, frameEnd = 0, storyEnd = 0;
    text->getTextRange(start, frameEnd, storyEnd);
    // The whole story is replaced, so nothing of the key letter copied from the galley document
    // remains. An empty fKeyletterValue leaves the frame empty.
    text->replaceText(fKeyletterValue, start, storyEnd);
}

// Reopens the recorded items and reports the corner they are to be placed from. The returned items
// are released from their smart pointers and belong to the caller. Only left and top of the bounds
// are set, and when no item can be opened the set is empty and the bounds stay untouched.
std::set<dtpPageItem*> dtpFlatPlanHandler::GalleyPickupHandler::buildItemsToCopy(dtpSpaceUsageModel::Rectangle& bounds,
                                                                                 int& /*pageIndex*/,
                                                                                 double& /*deltaX*/,
                                                                                 double& /*deltaY*/) {
    std::vector<dtpPageItemIDData> identities;
    // Mode 1 takes the keyletter items and groups of the object, mode 0 the galley frames that
    // hold at least one of its runs.
    if (fPickupMode == 1) {
        identities.assign(fPickupItems.begin(), fPickupItems.end());
    } else {
        for (const auto& [frame, runs] : fGalleyRanges) identities.push_back(frame);
    }

    std::set<dtpPageItem*> result;
    int bestSpread = 0;
    for (const dtpPageItemIDData& identity : identities) {
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        if (!item) continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        item->getLocation(left, top, right, bottom, false, false);
        const int spread = item->getSpreadIndex();
        // The lowest spread decides the corner. The first item found is taken in any case, so the
        // starting value of bestSpread does not matter. With (50, 40) on spread 2 followed by
        // (100, 80) on spread 1, the corner becomes (100, 80), although it lies further right and
        // down.
        if (result.empty() || spread < bestSpread) {
            bounds.left = left;
            bounds.top = top;
            bestSpread = spread;
        } else if (spread == bestSpread && (left < bounds.left || top < bounds.top)) {
            // Both coordinates come from the same item: if (90, 120) follows (100, 80) on the same
            // spread, the corner becomes (90, 120).
            bounds.left = left;
            bounds.top = top;
        }
        result.insert(item.release());
    }
    return result;
}

// Lets the base class do the copying and then finishes the copies according to the mode. If the
// base class fails, the copies are neither emptied nor given a key letter.
bool dtpFlatPlanHandler::GalleyPickupHandler::copyFramesToDestination(std::vector<dtpPageItem*>& copies,
                                                                     bool useGivenShift, double dx, double dy) {
    if (!dtpLayoutPlaceHandler::copyFramesToDestination(copies, useGivenShift, dx, dy)) return false;
    for (dtpPageItem* copy : copies) {
        if (fPickupMode == 1) {
            // Keyletter copies only receive their value; the emptying and the new place position
            // below are meant for galley frames.
            assignKeyLetterValue(copy);
            continue;
        }
        dtpPageItemTextHelper* text = copy->getPageItemTextHelper();
        if (text == nullptr) continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        if (copy->getLocation(left, top, right, bottom, true, false)) {
            // performMount later looks for the frames whose box holds this position. With several
            // galley frames, the last text copy that reports a location sets it.
            fPlaceLocation->x = right;
            fPlaceLocation->y = bottom;
        }
        // The copy arrives with the text of all objects in the galley frame. It is emptied here so
        // that performMount can bring in just the runs that belong to the mounted object.
        deleteWholeText(*text);
        fPlaceData->fixedPosition = true;
    }
    return true;
}
