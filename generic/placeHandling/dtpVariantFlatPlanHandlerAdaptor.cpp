// The variant handler as place adaptor: which layers placed, picked-up and publication-template
// content lands on while a plan variant is mounted.
//
// A mount takes the server's mapping of the variant's version; a version that maps no layers
// gets one: each template layer L goes to "<variant display name> - L". Pickups take items
// from documents that may already carry variants, so their mapping keeps layers that carry
// the version and renames layers of the variant's base to the variant.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"

#include <algorithm>

DTP_LOG_AS_PART_OF("dtpVariantFlatPlanHandler.cpp");

namespace {

const char* const kTraceCategory = "dtpVariantPlanHandler";

// Drops duplicates and the plan's order of layers, neither of which matters once each layer is a
// key of its own in the mapping.
std::set<std::wstring> toSet(const std::vector<std::wstring>& layers) { return {layers.begin(), layers.end()}; }

// A document without a helper yields no layers, so a mapping built from the answer stays without
// entries.
std::set<std::wstring> documentLayers(const dtpDocument& document) {
    const dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper == nullptr ? std::set<std::wstring>() : helper->getLayers(false);
}

// Tells whether the layer mapping has to be made up here. Only exactly one version without layers
// qualifies; an empty answer, several versions or a version that already has layers is left as it
// was read. The size test comes first because front() needs an element, and callers rely on it
// when they go on to use the first version.
bool isSingleUnmappedVersion(const dtpVersionDetailList& versions) {
    return versions.size() == 1 && versions.front().layerMappings.empty();
}

}  // namespace

// Zero means that no reader number has been drawn yet; the first call draws one and later calls
// reuse it, which is why the member is mutable.
dtpVersionDetailList dtpVariantFlatPlanHandler::readMapping(const std::vector<std::wstring>& versionIDs) const {
    if (fMappingReader == 0) fMappingReader = dtpFailedRequests::it().newReader();
    // Needs a name although nothing reads it: an unnamed temporary would be destroyed at the end
    // of its own statement, before getMapping runs.
    const dtpFailedRequests::Reading reading(fMappingReader);
    return dtpVersionInterface::it()->getMapping(versionIDs);
}

// The order of the tests matters: a plan with a pickup page takes the page pickup mapping even for
// a SERVER_LAYOUT request. Only requests that pass both tests reach fVersionDetailList, so pickups
// neither fill nor read the mount mapping.
dtpVersionDetailList dtpVariantFlatPlanHandler::getVersionMapping(const dtpPlaceData& request,
                                                                  const dtpDocument& templateDoc) const {
    if (!fPagePlan->pickupPage.empty()) return getPagePickupVersionMapping(templateDoc, request);
    if (request.mountType == dtpPlaceData::SERVER_LAYOUT) return getPickupVersionMapping(templateDoc, request);
    // Emptiness is the only sign that the mapping is still to be read, so an empty answer is not
    // remembered and the next call reads again.
    if (fVersionDetailList.empty()) {
        fVersionDetailList = readMapping(request.versionObjectIDs);
        if (isSingleUnmappedVersion(fVersionDetailList)) {
            const std::vector<std::wstring> mountLayers = getMountLayers();
            // Mount layers named by the plan take precedence; the template document's layers count
            // only when the plan names none. With the variant name "North" and the layers "Text"
            // and "Image", the mapping sends "Text" to "North - Text" and "Image" to "North -
            // Image".
            const std::set<std::wstring> layers = mountLayers.empty() ? documentLayers(templateDoc) : toSet(mountLayers);
            fVersionDetailList.front().addMappings(layers, getMountVariantName() + LAYER_SUFFIX, false);
        } else {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Variant mount layer mapping overridden\n");
        }
    }
    return fVersionDetailList;
}

// Requires a filled pickup list, since front() on an empty one is undefined; callers test for that
// first. The reference goes into the list itself, so do not hold it across a push_back.
dtpVersionDetail& dtpVariantFlatPlanHandler::pickupTarget() const { return fPickupVersionDetailList.front(); }

void dtpVariantFlatPlanHandler::tracePickupMapping() const {
    // Leaves early so that the text of the versions is put together only when someone listens.
    // Both pickup mappings call this on each request, including those answered from the held list.
    if (!dtpLog::it().isOn(dtpLog::Debug, kTraceCategory)) return;
    std::wstring text;
    for (const dtpVersionDetail& version : fPickupVersionDetailList) text += version.toString();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "layout mapping is %ls\n", text.c_str());
}

// Tries the most exact evidence first and stops at the first that fits: a layer carrying the
// version, then layers named after the variant, then, for the mount variant only, its base
// variant's version and name. When nothing fits, plain layers are mapped as in a mount. The result
// is held until the pickup list is cleared.
dtpVersionDetailList dtpVariantFlatPlanHandler::getPagePickupVersionMapping(const dtpDocument& document,
                                                                            const dtpPlaceData& request) const {
    if (fPickupVersionDetailList.empty()) {
        fPickupVersionDetailList = readMapping(request.versionObjectIDs);
        if (isSingleUnmappedVersion(fPickupVersionDetailList)) {
            const dtpLayerMap layerMap = const_cast<dtpDocument&>(document).getMountedLayerVersionData();
            const std::wstring name = getMountVariantName();
            for (const std::wstring& versionID : request.versionObjectIDs) {
                bool mapped = addPickupMappingFromVersionID(layerMap, versionID);
                // With an empty base name the variant's own name is what is searched for, so a
                // layer "North - Text" found for the variant "North" maps to its own name.
                if (!mapped) mapped = addPickupMappingFromVersionName(layerMap, name, std::wstring());
                // Without a base variant there is no version or name left to search for, so the
                // layers are mapped at once and the base steps below are skipped.
                if (!mapped && fBaseVariantID.empty()) {
                    addPickupMappingByLayers(document, name);
                    continue;
                }
                if (!mapped && versionID == fMountVariantID) {
                    mapped = addPickupMappingFromVersionID(layerMap, fBaseVariantID);
                    if (!mapped) mapped = addPickupMappingFromVersionName(layerMap, name, getBaseVariantName());
                }
                if (!mapped) addPickupMappingByLayers(document, name);
            }
        } else {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Variant mount layer mapping overridden\n");
        }
    }
    tracePickupMapping();
    return fPickupVersionDetailList;
}

// Differs from the page pickup in its fallback: when no layer carries the version, the requested
// object's place in the document decides, not the variant names. If that finds nothing either, the
// version keeps no layers, and includeItemInLayoutPickup then turns down each item.
dtpVersionDetailList dtpVariantFlatPlanHandler::getPickupVersionMapping(const dtpDocument& document,
                                                                        const dtpPlaceData& request) const {
    if (fPickupVersionDetailList.empty()) {
        fPickupVersionDetailList = readMapping(request.versionObjectIDs);
        if (isSingleUnmappedVersion(fPickupVersionDetailList)) {
            const dtpLayerMap layerMap = const_cast<dtpDocument&>(document).getMountedLayerVersionData();
            const dtpKARNObjectRef& object = request.getObjectRef();
            const dtpPageItemFilter filter =
                dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
            for (const std::wstring& versionID : request.versionObjectIDs) {
                // The call does the mapping as a side effect and must stay first: the object
                // search is only for versions it could not map, and it needs an object to look
                // for.
                if (addPickupMappingFromVersionID(layerMap, versionID) || object.empty()) continue;
                // The layer the source document holds the object on tells which of its
                // variants the pickup takes; its layers are renamed for the mount variant.
                const std::unique_ptr<dtpPageItemIterator> iterator =
                    dtpPageFactory::createPageItemIterator(filter, const_cast<dtpDocument*>(&document));
                while (iterator && iterator->hasNext()) {
                    const std::unique_ptr<dtpPageItem> item = iterator->get();
                    if (!item) {
                        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                             "Problem with obtaining page item from iterator");
                        continue;
                    }
                    if (!item->getPlaceDataHolder().objectMatch(object)) continue;
                    const auto layer = layerMap.find(item->getLayerName());
                    const dtpVersionDetail& target = pickupTarget();
                    // The same object may lie on several layers. One that is unknown to the layer
                    // map, or whose context or workspace differs from the pickup's, says nothing
                    // about this pickup, so the search goes on to the next item.
                    if (layer == layerMap.end() || layer->second.context.compare(target.context) != 0 ||
                        layer->second.workspace.compare(target.workspace) != 0)
                        continue;
                    const std::wstring name = getMountVariantName();
                    // Takes all layers of the version found, not just the object's own. With the
                    // object on "South - Text" and the mount variant "North", "South - Text" goes
                    // to "North - Text" and "South - Image" of the same version to "North -
                    // Image".
                    for (const auto& [layerName, details] : layerMap) {
                        if (details.versionID != layer->second.versionID) continue;
                        // Searches from the end because a display name can hold the separator
                        // itself: "South (Default - EU) - Text" must be cut before "Text", not
                        // before "EU".
                        const std::size_t suffix = layerName.rfind(LAYER_SUFFIX);
                        if (suffix == std::wstring::npos)
                            pickupTarget().addMappings({layerName}, name + LAYER_SUFFIX, false);
                        else
                            pickupTarget().addMappings({layerName}, name + layerName.substr(suffix), true);
                    }
                    // The first item that qualifies settles the version; a later one on another
                    // variant's layers would add a second set of mappings.
                    break;
                }
            }
        } else {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Variant mount layer mapping overridden\n");
        }
    }
    tracePickupMapping();
    return fPickupVersionDetailList;
}

bool dtpVariantFlatPlanHandler::addPickupMappingFromVersionID(const dtpLayerMap& layerMap,
                                                              const std::wstring& versionID) const {
    if (fPickupVersionDetailList.empty()) return false;
    // The map is keyed by layer name, so finding a version takes a scan, and the first name in map
    // order wins. The empty prefix passed below leaves that name unchanged.
    const auto carrier = std::find_if(layerMap.begin(), layerMap.end(),
                                      [&](const auto& entry) { return entry.second.versionID == versionID; });
    if (carrier == layerMap.end()) return false;
    pickupTarget().addMappings({carrier->first}, std::wstring(), false);
    for (const dtpPagePlan::Variant& variant : fPagePlan->variants) {
        if (variant.versionObjectID != versionID) continue;
        // Each layer that carries a price version gets an entry of its own, so a price version
        // found on two layers is appended twice, with one layer each.
        for (const dtpPagePlan::Variant& price : variant.priceVariants) {
            for (const auto& [layerName, details] : layerMap) {
                if (details.versionID != price.versionObjectID) continue;
                // A copy, not a reference: appending may move the first version.
                dtpVersionDetail priceVersion = pickupTarget();
                priceVersion.versionID = price.versionObjectID;
                // The copy is wanted for what it shares with the first version, such as context
                // and workspace; the variant's own layers must go, or they would be listed under
                // the price version too.
                priceVersion.layerMappings.clear();
                priceVersion.addMappings({layerName}, std::wstring(), false);
                fPickupVersionDetailList.push_back(priceVersion);
            }
        }
    }
    return true;
}

bool dtpVariantFlatPlanHandler::addPickupMappingFromVersionName(const dtpLayerMap& layerMap,
                                                                const std::wstring& variantName,
                                                                const std::wstring& baseName) const {
    if (fPickupVersionDetailList.empty()) return false;
    const std::wstring& key = baseName.empty() ? variantName : baseName;
    bool matched = false;
    // Names with a common beginning lie next to each other in the sorted map, so the walk starts
    // at the first possible one and ends at the first that does not match. With the base "South"
    // and the variant "North", "South - Text" maps to "North - Text", while a layer named just
    // "South" maps to "North - South".
    for (auto entry = layerMap.lower_bound(key); entry != layerMap.end() && entry->first.starts_with(key); ++entry) {
        matched = true;
        const std::wstring& layerName = entry->first;
        const std::size_t suffix = layerName.rfind(LAYER_SUFFIX);
        if (suffix == std::wstring::npos)
            pickupTarget().addMappings({layerName}, variantName + LAYER_SUFFIX, false);
        else
            pickupTarget().addMappings({layerName}, variantName + layerName.substr(suffix), true);
    }
    return matched;
}

// The last resort of the page pickup: it looks at neither versions nor existing variant names.
// Layers from the plan are mapped without checking that the document has them.
void dtpVariantFlatPlanHandler::addPickupMappingByLayers(const dtpDocument& document,
                                                         const std::wstring& variantName) const {
    if (fPickupVersionDetailList.empty()) return;
    const std::vector<std::wstring> mountLayers = getMountLayers();
    const std::set<std::wstring> layers = mountLayers.empty() ? documentLayers(document) : toSet(mountLayers);
    pickupTarget().addMappings(layers, variantName + LAYER_SUFFIX, false);
}

bool dtpVariantFlatPlanHandler::includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>& candidate) const {
    // The list is filled by the pickup mappings and emptied at each mount start, so one of them
    // has to run between that start and this question. Otherwise the item is refused and the error
    // logged.
    if (fPickupVersionDetailList.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid fPickupVersionDetailList size %d\n", 0);
        return false;
    }
    if (!candidate) return false;
    const std::wstring layer = candidate->getLayerName();
    for (const dtpVersionDetail& version : fPickupVersionDetailList)
        if (version.layerMappings.count(layer)) return true;
    return false;
}

// Adds to the caller's containers without clearing them. A template layer listed under versions 5
// and 7 appears once in pickupLayers, keeps the mapping of 7, the later one, in layerVersions, and
// has both IDs in layerVersionIDs.
void dtpVariantFlatPlanHandler::storeLayoutPickupMappingInfo(
    std::set<std::wstring>& pickupLayers, std::map<std::wstring, std::set<std::wstring>>& layerMap,
    std::map<std::wstring, dtpVersionDetail>& layerVersions,
    std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) const {
    for (const dtpVersionDetail& version : fPickupVersionDetailList) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            pickupLayers.insert(templateLayer);
            // The call already covers the whole pickup list, so it is made only while the map is
            // empty; a map the caller brings filled is left alone.
            if (layerMap.empty()) layerMap = fPickupVersionDetailList.getTemplateToDocLayerMapping({});
            layerVersions[templateLayer] = dtpVersionDetail(mapping);
            layerVersionIDs[templateLayer].insert(version.versionID);
        }
    }
}

void dtpVariantFlatPlanHandler::docCreatedFromPubTemplate(dtpDocument& document) const {
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    std::vector<dtpPageItem*> items;
    const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &document);
    // Ownership passes from the iterator's smart pointers to this function, because
    // pubTemplateItemsCopied takes plain pointers and does not delete them. The items have to stay
    // alive until it returns and are deleted in the last loop.
    while (iterator && iterator->hasNext())
        if (std::unique_ptr<dtpPageItem> item = iterator->get()) items.push_back(item.release());
    if (!items.empty()) pubTemplateItemsCopied(document, items);
    for (dtpPageItem* item : items) delete item;
}

void dtpVariantFlatPlanHandler::pubTemplateItemsCopied(dtpDocument& document,
                                                       std::vector<dtpPageItem*> copiedItems) const {
    // The mapping comes from the first mount placement; publication-template items copied
    // before any would be marked for no version at all.
    if (fVersionDetailList.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Publication template items copied before the variant's versions were known\n");
        return;
    }
    dtpPlaceData request;
    // Describes the placement as one of the whole planned page: the first version of the mapping,
    // the plan's own object, and no cell, hence the zero bounds and the empty cell ID.
    request.init(fVersionDetailList.front());
    request.plannedPage = fPlan.object;
    request.cellLeft = request.cellTop = request.cellRight = request.cellBottom = 0;
    request.cellID.clear();
    // Marking comes before the template step and gets the full version list, while the request
    // itself carries just the first version.
    document.markPlacedItems(request, copiedItems, fVersionDetailList);

    dtpPageItem::TemplateCache cache;
    // The cache has to be complete before the first applyToTemplate, as each call receives it
    // whole; filling it in the loop below would show early items only part of the copies. It holds
    // plain pointers and lasts for this call only.
    for (dtpPageItem* item : copiedItems) {
        dtpPageItem::CachedApplyToTemplateData entry;
        entry.needsResult = true;
        entry.pageItem = item;
        cache[dtpPageFactory::getPageItemIDData(*item)] = entry;
    }
    for (dtpPageItem* item : copiedItems) item->applyToTemplate(request, true, cache, nullptr, nullptr);
}
