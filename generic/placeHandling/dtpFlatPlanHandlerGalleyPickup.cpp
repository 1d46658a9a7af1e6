// The galley pickup mounter finds, once per mount object, what of the galley document belongs
// to the object: the runs of its text in the galley frames and its keyletter items.

#include "generic/placeHandling/dtpFlatPlanHandlerGalleyPickup.h"

#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemGroup.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpRef.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"

#include <memory>

namespace {

// The galley document's items: text, graphic and group items, into the tables of text but
// not into groups, never on master spreads.
dtpPageItemFilter galleyDocumentFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, true, false, false, true, false, false, false);
}

// The text and graphic items inside a group, at any depth, into tables.
dtpPageItemFilter groupMemberFilter() {
    return dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
}

bool isKeyletterFrame(const dtpPageItem& item) {
    return item.getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::KEY_LETTER;
}

}  // namespace

// The whole scan happens during construction, so wantsKeyletter can answer before anything is
// copied. It leaves three results for the mount steps: fGalleyRanges with the object's runs per
// galley frame, fPickupItems with the keyletter items and groups to copy, and fWantsKeyletter.
dtpFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler(dtpDocument& galleyDocument,
                                                             FlatPlanGalleyHandler& galleyHandler,
                                                             dtpPlaceData& request)
    : dtpLayoutPlaceHandler(galleyDocument, galleyHandler.fDestination, request, false),
      fGalleyHandler(galleyHandler) {
    fCheckVersionLayers = false;
    dtpDocumentHelper* galleyHelper = galleyDocument.getDocumentHelper();
    // Without a helper nothing is collected, and the empty fGalleyRanges later makes
    // prepareToMount log an error and return false.
    if (galleyHelper == nullptr) return;

    std::set<dtpPageItem*> mounted;
    galleyHelper->getMountedItems(mounted, request.getObjectRef());
    std::set<dtpPageItemIDData> mountedIDs;
    for (dtpPageItem* item : mounted) {
        // The items in the set belong to this constructor. Their identity must be read before the
        // delete, and from then on only the identities are compared.
        mountedIDs.insert(dtpPageFactory::getPageItemIDData(*item));
        delete item;
    }
    // Same host item, as dtpPageItem::equals compares, looked up instead of compared in turn.
    const auto isMounted = [&mountedIDs](const dtpPageItem& item) {
        return item.getPageItemHelper() != nullptr && mountedIDs.count(dtpPageFactory::getPageItemIDData(item)) > 0;
    };

    const dtpPageItemFilter filter = galleyDocumentFilter();
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &galleyDocument);
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        // With version layers in play, an item on a layer outside fPickupLayers is ignored, be it
        // a group, a keyletter frame or a galley frame.
        if (!fSingleVersionNoLayers && fPickupLayers.count(item->getLayerName()) == 0) continue;
        if (const auto* group = dynamic_cast<const dtpPageItemGroup*>(item.get())) {
            // A group counts only when the group itself is mounted for the object. The document
            // filter does not go into groups, so scanGroup has to look at the members.
            if (isMounted(*group)) scanGroup(group);
            continue;
        }
        if (item->getPageItemTextHelper() == nullptr) continue;
        const int frameType = item->getKARNPageItemData().frameType;
        if (frameType == dtpKARNPageItemDataHolder::KEY_LETTER && isMounted(*item)) {
            fWantsKeyletter = true;
            // One item can stand for several parts; each part's identity is kept, and the set
            // drops those already recorded.
            for (const dtpPageItemIDData& part : item->getPageItemDataList()) fPickupItems.insert(part);
        } else if (frameType == dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME) {
            // Galley frames are scanned without asking isMounted, because several objects share
            // them; the tags in the text decide which stretches belong to the object.
            scanGalleyFrame(item.get());
        }
    }
}

dtpFlatPlanHandler::GalleyPickupHandler::~GalleyPickupHandler() {
    fKeyletterValue.clear();
    fPickupItems.clear();
    fGalleyRanges.clear();
}

bool dtpFlatPlanHandler::GalleyPickupHandler::wantsKeyletter() const { return fWantsKeyletter; }

// The group is recorded for copying even when no member is a keyletter frame; only the flag
// depends on finding one. The first keyletter frame settles it, so the remaining members are not
// visited.
void dtpFlatPlanHandler::GalleyPickupHandler::scanGroup(const dtpPageItemGroup* group) {
    if (group == nullptr) return;
    fPickupItems.insert(dtpPageFactory::getPageItemIDData(*group));
    const dtpPageItemFilter filter = groupMemberFilter();
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, group);
    while (members && members->hasNext()) {
        const std::unique_ptr<dtpPageItem> member = members->get();
        if (member && isKeyletterFrame(*member)) {
            fWantsKeyletter = true;
            return;
        }
    }
}

// Walks the tags of the frame's text and keeps at most one run open. With tags of the object at 10
// and 25, another object's at 40, the object's again at 60 and the text ending at 90, the stored
// runs are 10 to 40 and 60 to 90.
void dtpFlatPlanHandler::GalleyPickupHandler::scanGalleyFrame(dtpPageItem* item) {
    auto* frame = dynamic_cast<dtpPageItemText*>(item);
    if (frame == nullptr) return;
    const dtpPageItemIDData id = dtpPageFactory::getPageItemIDData(*frame);
    std::unique_ptr<dtpKARNTextIterator> iterator =
        dtpPageFactory::createKARNTextIterator(frame->getPageItemTextHelper());
    if (!iterator) return;

    const dtpKARNObjectRef& object = fPlaceData->getObjectRef();
    const std::wstring keyletter = dtpAttribID::Factory::createKeyletter().id;
    // -1 means that no run is open; 0 cannot serve for that, as a run may start at the first
    // character.
    long start = -1;
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool isNew = false;
        const std::unique_ptr<dtpRef> tag = frame->getRefHandler(iterator, isNew, nullptr);
        if (!tag) continue;
        const dtpKARNObjectRef tagged = tag->getObjectRef();
        // A tag without object belongs to whatever run it stands in.
        if (tagged.empty()) continue;
        if (tagged == object) {
            if (start == -1) start = static_cast<long>(iterator->getLocation());
            // A keyletter tag inside the running text is enough to ask for a key letter, even when
            // the object has no keyletter frame of its own.
            if (tag->getAttribID().id == keyletter) fWantsKeyletter = true;
        } else if (start != -1) {
            // The run ends where the first tag of a different object stands. Resetting start lets
            // a later tag of the object open a second run in the same frame.
            fGalleyRanges[id].push_back(GalleyRange{start, static_cast<long>(iterator->getLocation())});
            start = -1;
        }
    }
    // No foreign tag follows the last object in the text, so its open run has to be closed here or
    // it would be lost. A frame without any tag of the object gets no entry in the map.
    if (start != -1) fGalleyRanges[id].push_back(GalleyRange{start, static_cast<long>(iterator->getEndLocation())});
}
