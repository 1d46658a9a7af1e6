/*
 * Fills text frames of the destination from a galley template that holds one text frame per
 * version. For each version, place finds the template frame, prefetches the data its content asks
 * for, and appends the content to the frame that lies under the place location on each layer the
 * version owns. A single version without layer mappings is a special case throughout: it uses the
 * layer of the galley frame under its own name. The prefetched data belongs to one version at a
 * time and is cleared before the next one. wantsKeyletter uses the same search for the template
 * frame to learn whether the galley contains a keyletter, without placing anything.
 */
#include "generic/placeHandling/dtpGalleyPlaceHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpVersionDetailList.h"

#include <memory>

namespace {

constexpr const char* kFlow = "dtpGalleyPlaceHandler";

// The galley's frames: text, graphic and group items at the top level, never on master spreads.
dtpPageItemFilter sourceFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
}

// The destination's text frames, also inside groups and in the tables of text.
dtpPageItemFilter destinationFilter() {
    return dtpPageItemFilter::withFlags(true, false, false, true, true, false, true, false, false, false);
}

dtpVersionDetailList versionsOf(const dtpPlaceData& request) {
    return dtpVersionInterface::it()->getMapping(request.versionObjectIDs);
}

// A mapping onto a layer that another version owns does not count, so a version can have mappings
// and still own nothing. Without mappings the answer is false, which is why callers treat the
// single version separately.
bool ownsALayer(const dtpVersionDetail& version) {
    for (const auto& [templateLayer, mapping] : version.layerMappings)
        if (mapping.ownerVersionID == version.versionID) return true;
    return false;
}

// Walks the text until the first keyletter tag and stops there. An item that is not text, or gives
// no iterator, holds none.
bool holdsKeyletter(dtpPageItem& frame) {
    auto* text = dynamic_cast<dtpPageItemText*>(&frame);
    if (text == nullptr) return false;
    std::unique_ptr<dtpKARNTextIterator> iterator = text->createTextIterator();
    if (!iterator) return false;
    const dtpAttribID keyletter = dtpAttribID::Factory::createKeyletter();
    while (iterator->next() != dtpKARNTextIterator::NothingFound) {
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = text->getRefHandler(iterator, leftOut, nullptr);
        // A position without a tag gives null and is passed over; a comparison of 0 means the
        // attributes are equal.
        if (tag && tag->getAttribID().attribIDCompare(keyletter) == 0) return true;
    }
    return false;
}

}  // namespace

// False means that a version's template frame was not found or that appending failed. A layer
// mismatch and an empty version list are told to the user by alert and return true.
bool dtpGalleyPlaceHandler::place() {
    const dtpVersionDetailList versions = versionsOf(*fPlaceData);
    // True here means that the layers do not match, and nothing is placed.
    if (checkLayerVersionMatch(versions)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerMismatchKey", dtpLog::Error);
        return true;
    }
    for (const dtpVersionDetail& version : versions) {
        if (ownsALayer(version)) continue;
        // A single version without layers of its own still has the galley's layer.
        if (versions.size() >= 2) {
            fCheckVersionLayers = false;
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLogicVersionWithoutLayerStringKey",
                                 dtpLog::Error);
        }
        // The first version without a layer of its own settles the matter, so the alert is shown
        // once even if several lack one.
        break;
    }
    if (versions.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoDataMountedKey", dtpLog::Error);
        return true;
    }

    const bool singleVersion = versions.size() == 1;
    const dtpPageItemFilter destination = destinationFilter();
    bool result = true;
    bool nothingMounted = true;
    for (const dtpVersionDetail& version : versions) {
        // With several versions, one that owns no layer has no frame it could be told apart by. It
        // is skipped with a warning and does not turn the result false.
        if (!singleVersion && !ownsALayer(version)) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "Version %ls owns no layer of the document and is skipped in the galley",
                                   version.versionID.c_str());
            continue;
        }
        const std::unique_ptr<dtpPageItem> source = locateSrcItem(version, singleVersion);
        // locateSrcItem has already shown the alert. The remaining versions still get their turn,
        // and no data has been prefetched yet that would need clearing.
        if (!source) {
            result = false;
            continue;
        }

        // A new holder for each version, so that the prefetch asks only for what this version's
        // frame needs.
        dtpQueryHolder holder(*fPlaceData);
        // The filled frames ask under the request's planned page; the galley frame has none.
        holder.setDefaultPlan(fPlaceData->plannedPage.objectID);
        const dtpKARNObjectRef& object = fPlaceData->getObjectRef();
        if (!singleVersion || !versions.front().layerMappings.empty()) {
            source->addDBQueryTo(holder, versions, object, -1, -1);
        } else {
            // The version without mapping owns the galley frame's layer under its own name.
            dtpVersionDetail owned(version);
            // The queries need a mapping to know which version a layer belongs to, so one is made
            // up: for a frame on layer "Galley", that layer maps to itself with this version as
            // owner. It goes into a copy, because the test for empty mappings further down must
            // still see the original version without any.
            const std::wstring layer = source->getLayerName();
            owned.layerMappings[layer] = dtpVersionDetail::Mapping(layer, version.versionID, version.context,
                                                                   version.workspace);
            source->addDBQueryTo(holder, dtpVersionDetailList{owned}, object, -1, -1);
        }
        // All the frame's queries are sent before the first append, which can then draw on the
        // prefetched data.
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);

        bool placed = false;
        bool skipReport = false;
        // A version may own several layers, and the content is appended on each that has a frame
        // at the place. Layers mapped to it but owned by another version are left to that version.
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            if (mapping.ownerVersionID != version.versionID) continue;
            const int appended = placeIntoDestination(destination, mapping.documentLayer, source.get());
            if (appended == kAppendFailed) {
                // A failed append still counts as placed, since a destination was found; the
                // report of a missing destination below would be misleading.
                placed = true;
                result = false;
            } else if (appended == kAppended) {
                placed = true;
                nothingMounted = false;
            }
        }
        if (version.layerMappings.empty() && singleVersion) {
            // Without mappings the loop above has done nothing, so the destination is looked for
            // on a layer of the same name as the galley frame's.
            const int appended = placeIntoDestination(destination, source->getLayerName(), source.get());
            if (appended == kAppendFailed) result = false;
            if (appended == kAppended) nothingMounted = false;
            if (appended != kNoDestination) skipReport = true;
        }
        // Reported only when no destination was found on any of the version's layers; one hit is
        // enough, and misses on the other layers are merely traced.
        if (!placed && !skipReport)
            dtpReportError::method(__FILE__, __LINE__, __func__, "No Destination item found for galley mount of version %ls",
                                   version.versionID.c_str());
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    // Only a successful append clears the flag, so the alert also appears when every version was
    // skipped, had no destination or failed.
    if (nothingMounted)
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoDataMountedKey", dtpLog::Error);
    return result;
}

std::unique_ptr<dtpPageItem> dtpGalleyPlaceHandler::locateSrcItem(const dtpVersionDetail& version,
                                                                  bool singleVersion) const {
    const dtpPageItemFilter filter = sourceFilter();
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, fTemplateDoc);
    if (!items) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNGalleyTemplateErrorStringKey", dtpLog::Error);
        return nullptr;
    }
    // With a single unmapped version there are no template layers to select by, so every item
    // passing the filter is a candidate.
    const bool everyItemMatches = singleVersion && version.layerMappings.empty();
    std::unique_ptr<dtpPageItem> found;
    bool error = false;
    while (items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        // The item's layer is looked up among the template layers the version maps. Ownership
        // plays no part here; it is tested where the destination layers are chosen.
        if (!everyItemMatches && version.layerMappings.count(item->getLayerName()) == 0) continue;
        if (found) {
            // The galley holds one frame per version.
            error = true;
            break;
        }
        // A matching item that is not text is an error for the galley, but the search goes on, as
        // a text frame may still follow.
        if (item->getPageItemTextHelper() != nullptr)
            found = std::move(item);
        else
            error = true;
    }
    if (error || !found)
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNGalleyTemplateErrorStringKey", dtpLog::Error);
    return found;
}

// The first frame that contains the place location and lies on the layer takes the content, and
// the search ends there whether or not the append succeeds. The three results let place tell a
// missing frame from a failed append.
int dtpGalleyPlaceHandler::placeIntoDestination(const dtpPageItemFilter& filter, const std::wstring& layerName,
                                                dtpPageItem* source) {
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, fTargetDoc);
    if (items && source != nullptr) {
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || !item->isInItemBox(fPlaceLocation->x, fPlaceLocation->y) || item->getLayerName() != layerName)
                continue;
            return item->appendAppliedContentFrom(*source, *fPlaceData, -1, -1) ? kAppended : kAppendFailed;
        }
    }
    // Only a trace, because a version may have further layers with a frame at this place; place
    // decides whether the miss is worth a report.
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "No destination on layer %ls", layerName.c_str());
    return kNoDestination;
}

// Reads the template alone and stops at the first version whose frame has a keyletter. A version
// without a usable template frame is passed over, though locateSrcItem shows its alert from here
// as well.
bool dtpGalleyPlaceHandler::wantsKeyletter() const {
    const dtpVersionDetailList versions = versionsOf(*fPlaceData);
    for (const dtpVersionDetail& version : versions) {
        const std::unique_ptr<dtpPageItem> source = locateSrcItem(version, versions.size() == 1);
        if (source && holdsKeyletter(*source)) return true;
    }
    return false;
}
