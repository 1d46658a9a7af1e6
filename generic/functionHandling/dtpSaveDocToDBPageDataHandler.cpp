/*
 * Builds the page records of a save, one for each version found on a page, and appends them to the
 * write detail. The work starts in getDetails: it has the page's items sorted by version into
 * layers, frames and placed objects, then makes one record per version, with a preview taken while
 * that version's layers are the visible ones. Items naming no version are first gathered by layer
 * and given versions once the whole page has been read, because their layer's versions are known
 * only then. The maps filled on the way are members that are added to and not emptied, so an
 * object serves one page and one getDetails call. Price variants found in the page's plan can
 * replace the layers a preview shows.
 */
#include "generic/functionHandling/dtpSaveDocToDBPageDataHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

#include <algorithm>
#include <memory>

DTP_LOG_AS_PART_OF("dtpSaveDocToDBHandler.cpp");

namespace {

const char* const kCategory = "dtpSaveDocToDBHandler";
// Items on a layer of exactly this name are skipped like those on the configured note layer, so
// they add no frames, placed objects or versions to a page.
const std::wstring kActualNotesLayer = L"ActualNotes";

using PlacedObjectDetail = dtpObjectWriteDetail::PlacedObjectDetail;
using AutopageSection = dtpObjectWriteDetail::AutopageSection;

dtpObjectWriteDetail::Attrib attribute(const dtpAttribID& id, const std::wstring& value) {
    return dtpObjectWriteDetail::Attrib{id, {value}, 0};
}

}  // namespace

// The document helper is kept as a bare pointer and must outlive this object. It may be null:
// getDetails then appends nothing, and getPlannedPage answers from the map alone without looking
// at earlier pages.
dtpSaveDocToDBHandler::PageDataHandler::PageDataHandler(dtpKARNDocDataHolder::DataChoice dataChoice,
                                                        dtpDocumentHelper* document, int pageIndex)
    : fDataChoice(dataChoice), fDocument(document), fPageIndex(pageIndex) {}

// Decides whether frames and placed objects are collected and records appended. With other data
// choices the versions of the items are still gathered, but getDetails leaves before it makes a
// record.
bool dtpSaveDocToDBHandler::PageDataHandler::withPageData() const {
    return fDataChoice == dtpKARNDocDataHolder::PAGE_DATA || fDataChoice == dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
}

void dtpSaveDocToDBHandler::PageDataHandler::getDetails(const std::map<int, std::wstring>& pageToPlan,
                                                        dtpDocument& document, dtpObjectWriteDetail& writeDetail,
                                                        int zoom) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getting page details for page index %d\n",
                         fPageIndex);
    if (fDocument == nullptr) return;
    const int pageNumber = fDocument->getPageNumber(fPageIndex);
    const std::vector<dtpObjectWriteDetail::NoteSetting> notes =
        withPageData() ? fDocument->getNoteChanges(fPageIndex) : std::vector<dtpObjectWriteDetail::NoteSetting>();
    const std::wstring plannedPage = getPlannedPage(pageToPlan, pageNumber);

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getting version page details (page index %d)\n",
                         fPageIndex);
    // Page-wide space data, read once and copied for each version below; only the frame list
    // differs between the copies.
    dtpSpaceUsageModel::PageInfo pageInfo;
    fDocument->getPageInfo(pageInfo, fPageIndex);
    getVersionPageDetail();
    // A page where no version or layer was found still gets one record: the empty version with the
    // document's layers. Without this entry the loop below would append nothing for the page.
    if (fVersionLayers.empty()) fVersionLayers[L""] = fDocument->getLayers(false);

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "setting version page details (page index %d)\n",
                         fPageIndex);
    // Called page after page on the same record, so the capacity at least doubles when it runs out
    // instead of growing by a page at a time. With 4 pages stored at capacity 4 and one version to
    // add, 5 are needed and 8 are reserved.
    const std::size_t needed = writeDetail.pages.size() + fVersionLayers.size();
    if (writeDetail.pages.capacity() < needed) {
        writeDetail.pages.reserve(std::max(needed, 2 * writeDetail.pages.capacity()));
    }
    if (!withPageData()) return;

    const std::wstring prefix = fDocument->getPageNumberPrefix(fPageIndex);
    // The map is ordered by version ID, so the empty version, if there is one, comes first and the
    // order of records is the same for the same content.
    for (const auto& [version, layers] : fVersionLayers) {
        dtpObjectWriteDetail::PageDetail page;
        if (const auto placed = fVersionPlacedObjects.find(version); placed != fVersionPlacedObjects.end()) {
            page.placedItems = placed->second;
        }
        // Starts from the page-wide data and swaps in the version's own frames. A version that
        // only has layers has no entry in the frame map and keeps the frames getPageInfo supplied.
        dtpSpaceUsageModel::PageInfo versionInfo = pageInfo;
        if (const auto frames = fVersionFrames.find(version); frames != fVersionFrames.end()) {
            versionInfo.frames = frames->second;
        }
        page.plannedPageObjectID = plannedPage;
        page.attributes = {attribute(dtpAttribID::Factory::createPageSpacedata(), versionInfo.toString(nullptr)),
                           attribute(dtpAttribID::Factory::createPageNumberPrefix(), prefix),
                           attribute(dtpAttribID::Factory::createPageNumber(), std::to_wstring(pageNumber))};
        page.noteSettings = notes;
        // Has to come before getPagePreview, which draws the layers visible at that moment. The
        // switch is not undone here; after the last version its layers stay visible until the
        // caller restores the earlier ones.
        setVisibleLayers(document, layers, plannedPage, version, writeDetail.context);
        // Handlers may still change the record; this page is not yet part of it.
        dtpKARNLogicEvent::it()->beforeDocumentWrite(document, &writeDetail);
        page.content = fDocument->getPagePreview(fPageIndex, false, zoom);
        // The ID stays unset for the empty version, which marks the record as one of no particular
        // version.
        if (!version.empty()) page.versionObjectID = version;
        writeDetail.pages.push_back(std::move(page));
    }
}

std::wstring dtpSaveDocToDBHandler::PageDataHandler::getPlannedPage(const std::map<int, std::wstring>& pageToPlan,
                                                                    int pageNumber) const {
    const auto planOf = [&pageToPlan](int number) {
        const auto found = pageToPlan.find(number);
        return found != pageToPlan.end() ? found->second : std::wstring();
    };
    std::wstring plan = planOf(pageNumber);
    // Only a plan can be dropped for its predecessor's; stopping at the nearest planned page
    // keeps a whole save in proportion to its pages.
    if (fDocument == nullptr || plan.empty()) return plan;
    // Walks back to the nearest earlier page that has a plan, passing over pages without one. With
    // plans P, P, Q the second page names none and the third names Q; with P, none, P the third
    // names none; with P, Q, P the third names P again, since the nearest plan differs.
    for (int index = fPageIndex - 1; index >= 0; --index) {
        const std::wstring earlier = planOf(fDocument->getPageNumber(index));
        if (earlier.empty()) continue;
        if (earlier == plan) plan.clear();
        break;
    }
    return plan;
}

// Fills the version maps in two passes: first from the items, then from layers that no item
// assigned to a version. The second pass matters for previews, as a layer missing from every
// version's set would not be shown for any of them.
void dtpSaveDocToDBHandler::PageDataHandler::getVersionPageDetail() {
    if (fDocument == nullptr) return;
    const std::unique_ptr<dtpPageItemIterator> items =
        fDocument->createPageItemIteratorForNthPage(dtpSpaceUsageModel::getPageItemFilter(), fPageIndex);
    if (items) {
        const std::wstring noteLayer = dtpKARNUtils::getKARNAppDataHolder(false).getNoteLayer();
        // Holding place for items that name no version, keyed by layer. Their versions may depend
        // on items that come later in the iteration, so they are resolved after the loop.
        FrameLists framesByLayer;
        LayerSets versionsByLayer;
        PlacedObjectLists placedByLayer;
        bool unversioned = false;
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
            const std::wstring layer = item->getLayerName();
            if (layer == noteLayer || layer == kActualNotesLayer) continue;
            const auto addFrame = [this, &item](FrameLists& frames, const std::wstring& key) {
                if (!withPageData()) return;
                dtpSpaceUsageModel::FrameInfo frame;
                item->getSpaceUsage(frame);
                frames[key].push_back(std::move(frame));
            };
            const std::wstring master = data.getMasterVersionObjectID();
            // An item's version set takes precedence, and the master version counts only when that
            // set is empty. An item with the set V1 and V2 is entered in full under both, so its
            // frame appears in both records.
            if (data.versionSet.empty() && master.empty()) {
                addFrame(framesByLayer, layer);
                handlePlacedObjects(placedByLayer, layer, *item);
                unversioned = true;
            } else if (data.versionSet.empty()) {
                versionsByLayer[layer].insert(master);
                fVersionLayers[master].insert(layer);
                addFrame(fVersionFrames, master);
                handlePlacedObjects(fVersionPlacedObjects, master, *item);
            } else {
                for (const std::wstring& version : data.versionSet) {
                    versionsByLayer[layer].insert(version);
                    fVersionLayers[version].insert(layer);
                    addFrame(fVersionFrames, version);
                    handlePlacedObjects(fVersionPlacedObjects, version, *item);
                }
            }
        }
        // Must follow the loop: both versionsByLayer and the versions asked for through
        // versionDetails are complete only now.
        if (unversioned) convertLayerDetailsToVersion(framesByLayer, versionsByLayer, placedByLayer);
    }

    // What is left after the subtraction are layers without a version so far, for instance those
    // with no item on this page.
    std::set<std::wstring> remaining = fDocument->getLayers(false);
    for (const auto& [version, layers] : fVersionLayers) {
        for (const std::wstring& layer : layers) remaining.erase(layer);
    }
    const bool versioned = std::any_of(fVersionLayers.begin(), fVersionLayers.end(),
                                       [](const auto& entry) { return !entry.first.empty(); });
    // With only the empty version known there is no version whose layer mapping could be asked
    // for, so the remaining layers stay unassigned.
    if (remaining.empty() || !versioned) return;
    const dtpVersionDetailList details = versionDetails();
    for (const dtpVersionDetail& detail : details) {
        // A layer may be mapped by several versions and is then added to each of them. If V1 holds
        // layer A and its mapping names B, V1 also shows B, while a layer C that no mapping names
        // stays out.
        for (const auto& [templateLayer, mapping] : detail.layerMappings) {
            if (remaining.count(mapping.documentLayer) != 0) fVersionLayers[detail.versionID].insert(mapping.documentLayer);
        }
    }
    // A single version without any mapping cannot be told apart by layers, so it takes all the
    // remaining ones. With two versions this would be a guess, and nothing is added.
    if (details.size() == 1 && details.front().layerMappings.empty()) {
        fVersionLayers[details.front().versionID].insert(remaining.begin(), remaining.end());
    }
}

// The empty version is left out of the request, and no request is made when nothing else remains.
// The answer depends on fVersionLayers at the time of the call, which is why getVersionPageDetail
// asks again after the unversioned items have been converted.
dtpVersionDetailList dtpSaveDocToDBHandler::PageDataHandler::versionDetails() const {
    std::vector<std::wstring> versions;
    versions.reserve(fVersionLayers.size());
    for (const auto& [version, layers] : fVersionLayers) {
        if (!version.empty()) versions.push_back(version);
    }
    if (versions.empty()) return {};
    return dtpVersionInterface::it()->getMapping(versions);
}

// Keeps one entry per object and key, however many items place it, and collects the different
// sections on that entry. Object A placed by two items in section S with indexes 0 and 1 gives one
// entry with two sections; a third item repeating index 1 changes nothing.
void dtpSaveDocToDBHandler::PageDataHandler::handlePlacedObjects(PlacedObjectLists& placedObjects,
                                                                 const std::wstring& key,
                                                                 const dtpPageItem& item) const {
    if (!withPageData()) return;
    // Creates the list even when the item places no object, so the key exists afterwards with an
    // empty list.
    std::vector<PlacedObjectDetail>& list = placedObjects[key];
    const dtpKARNPlaceDataHolder place =
        item.getPageItemHelper() != nullptr ? item.getPageItemHelper()->getPlaceDataHolder() : dtpKARNPlaceDataHolder();
    const AutopageSection section{place.sectionID, static_cast<int>(place.sectionIndex)};

    std::set<dtpKARNObjectRef> objects;
    item.addPlacedObjects(objects);
    for (const dtpKARNObjectRef& object : objects) {
        const auto entry = std::find_if(list.begin(), list.end(),
                                        [&object](const PlacedObjectDetail& placed) { return placed.item == object; });
        if (entry == list.end()) {
            PlacedObjectDetail placed{object, {}};
            if (!section.sectionID.empty()) placed.autopageSections.push_back(section);
            list.push_back(std::move(placed));
        } else if (!section.sectionID.empty() &&
                   std::find(entry->autopageSections.begin(), entry->autopageSections.end(), section) ==
                       entry->autopageSections.end()) {
            entry->autopageSections.push_back(section);
        }
    }
}

// Hands the frames and placed objects gathered by layer to each version of that layer. Both loops
// resolve versions from the same unchanged inputs, so a layer's frames and objects end up under
// the same versions.
void dtpSaveDocToDBHandler::PageDataHandler::convertLayerDetailsToVersion(const FrameLists& framesByLayer,
                                                                          const LayerSets& versionsByLayer,
                                                                          const PlacedObjectLists& placedByLayer) {
    const dtpVersionDetailList details = versionDetails();
    for (const auto& [layer, frames] : framesByLayer) {
        for (const std::wstring& version : getLayerVersions(layer, versionsByLayer, details)) {
            fVersionLayers[version].insert(layer);
            std::vector<dtpSpaceUsageModel::FrameInfo>& target = fVersionFrames[version];
            // Frames are appended without a check for duplicates, since each stands for a separate
            // item; two equal frames are two uses of space.
            target.insert(target.end(), frames.begin(), frames.end());
        }
    }
    for (const auto& [layer, placed] : placedByLayer) {
        for (const std::wstring& version : getLayerVersions(layer, versionsByLayer, details)) {
            fVersionLayers[version].insert(layer);
            std::vector<PlacedObjectDetail>& target = fVersionPlacedObjects[version];
            for (const PlacedObjectDetail& entry : placed) {
                // Compares whole entries and not just the object, so an object already listed with
                // other sections may be added as a second entry.
                if (std::find(target.begin(), target.end(), entry) == target.end()) target.push_back(entry);
            }
        }
    }
}

// Tries the sources from the most to the least specific: versions of other items on the same
// layer, then the layer mappings, then a single version that has no mappings, and last the empty
// version. The result therefore has at least one element, and no frame or object is lost in the
// conversion. If a layer also carries an item of V1, its unversioned items go to V1 without a look
// at the mappings.
std::set<std::wstring> dtpSaveDocToDBHandler::PageDataHandler::getLayerVersions(const std::wstring& layer,
                                                                                const LayerSets& versionsByLayer,
                                                                                const dtpVersionDetailList& details) {
    if (const auto known = versionsByLayer.find(layer); known != versionsByLayer.end() && !known->second.empty()) {
        return known->second;
    }
    std::set<std::wstring> versions;
    for (const dtpVersionDetail& detail : details) {
        for (const auto& [templateLayer, mapping] : detail.layerMappings) {
            if (mapping.documentLayer == layer) versions.insert(detail.versionID);
        }
    }
    if (versions.empty() && details.size() == 1 && details.front().layerMappings.empty()) {
        versions.insert(details.front().versionID);
    }
    if (versions.empty()) versions.insert(L"");
    return versions;
}

void dtpSaveDocToDBHandler::PageDataHandler::setVisibleLayers(dtpDocument& document,
                                                              const std::set<std::wstring>& layers,
                                                              const std::wstring& plannedPage,
                                                              const std::wstring& version,
                                                              const dtpContextID& context) {
    // The plan is read once and kept for the page's other versions. The name is stored before the
    // read, so a failed read is not repeated for each version. An empty plan equals the initial
    // value and causes no request.
    if (plannedPage != fPriceVariantPlannedPage) {
        fPriceVariantLayers.clear();
        fPriceVariantPlannedPage = plannedPage;
        fillPriceVariantLayers(document, plannedPage, context);
    }
    const auto priced = fPriceVariantLayers.find(version);
    // The price variant's set replaces the passed layers and is not added to them; it already
    // includes the layers of the variant it belongs to.
    if (fDocument != nullptr) fDocument->setVisibleLayers(priced != fPriceVariantLayers.end() ? priced->second : layers);
}

// Builds, for each price variant of the plan, the set of layers its preview shows: its own mounted
// layers and those of the variant above it. If V1 has the layers Images and Text and its price
// variant V1a has Prices, V1a shows all three. Versions without an entry fall back to the layers
// found on the page.
void dtpSaveDocToDBHandler::PageDataHandler::fillPriceVariantLayers(dtpDocument& document,
                                                                    const std::wstring& plannedPage,
                                                                    const dtpContextID& context) {
    const dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), context,
                                         dtpKARNObjectRef::Factory::createPlannedPageObjectRef(plannedPage),
                                         dtpContextID(), L"", L"");
    // A plan that could not be read is asked for once more: without it the price variants'
    // previews would show the wrong layers. Both asks are this one reader's, so that an answer
    // the second time takes back the first one's failure.
    const dtpFailedRequests::Reading reading(dtpFailedRequests::it().readerHere());
    dtpObjectDetail page;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Failure is recognised by the call counter moving between here and the check after the
        // request, so no other server call may be placed in between.
        const unsigned long failedBefore = dtpDBInterface::it()->failedCalls();
        page = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
        if (dtpDBInterface::it()->failedCalls() == failedBefore) break;
        if (attempt == 1) {
            // Set only after the second failed attempt; previewsIncomplete passes it on. The price
            // variant map stays empty, so the previews are still made, with the plain version
            // layers.
            fPriceVariantsUnread = true;
            return;
        }
    }
    // An answer that arrived but is not usable, or a plan without variants, ends here without
    // marking the previews as incomplete.
    if (!dtpDBInterface::it()->isOK(page) || page.pagePlan.variants.empty()) return;

    // Turns the document's layer-to-version data round, so that the layers of a version can be
    // looked up directly.
    LayerSets layersOfVersion;
    for (const auto& [layer, details] : document.getMountedLayerVersionData()) {
        layersOfVersion[details.versionID].insert(layer);
    }
    // Returns a pointer into layersOfVersion, valid because the map is not changed after this
    // point. Null means the version has no mounted layer, and the lookup adds no empty entry for
    // it.
    const auto layersOf = [&layersOfVersion](const std::wstring& version) {
        const auto found = layersOfVersion.find(version);
        return found != layersOfVersion.end() ? &found->second : nullptr;
    };
    for (const dtpPagePlan::Variant& variant : page.pagePlan.variants) {
        const std::set<std::wstring>* variantLayers = layersOf(variant.versionObjectID);
        // A variant without mounted layers is passed over together with its price variants, which
        // then get no entry from it.
        if (variantLayers == nullptr) continue;
        for (const dtpPagePlan::Variant& price : variant.priceVariants) {
            // A price variant listed under several variants collects the layers of all those that
            // have some, as the sets are merged under its version.
            std::set<std::wstring>& shown = fPriceVariantLayers[price.versionObjectID];
            if (const std::set<std::wstring>* own = layersOf(price.versionObjectID)) shown.insert(own->begin(), own->end());
            shown.insert(variantLayers->begin(), variantLayers->end());
        }
    }
}
