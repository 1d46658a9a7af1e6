// The items of a page grouped by the version they were placed with, and from that which
// versions occupy which layers.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

namespace {

// Spelled exactly like the layer that importNotes fills; with a different name here, the planned
// pages' notes would be listed as placed items.
const std::wstring kActualNotesLayer = L"ActualNotes";

}  // namespace

// A pageIndex of -1 walks all pages and merges them; another value reads that one page and stops.
// An index at or past the page count skips the loop and gives an empty map.
std::map<std::wstring, std::set<std::wstring>> dtpDocument::getLayerVersionUsage(int pageIndex) const {
    std::map<std::wstring, std::set<std::wstring>> usage;
    if (!fHelper) return usage;
    const int pages = fHelper->getNumPages();
    for (int page = pageIndex == -1 ? 0 : pageIndex; page < pages; ++page) {
        for (const auto& [version, placed] : getPlacedItemList(page)) {
            // The empty key gathers items for which no version was found, so it must not count as
            // a user of the layer.
            if (version.empty()) continue;
            for (const std::wstring& layer : placed.layers) {
                if (!layer.empty()) usage[layer].insert(version);
            }
        }
        if (pageIndex != -1) break;
    }
    return usage;
}

// Works in two passes. Items that carry versions are entered at once and record which versions
// each layer holds. Items without versions wait until the page is read through, because a later
// item may be the one that names a version for their layer.
dtpDocument::PlacedItemList dtpDocument::getPlacedItemList(int pageIndex) const {
    PlacedItemList list;
    if (!fHelper) return list;
    const std::unique_ptr<dtpPageItemIterator> items =
        fHelper->createPageItemIteratorForNthPage(dtpSpaceUsageModel::getPageItemFilter(), pageIndex);
    if (!items) return list;

    const std::wstring noteLayer = dtpKARNUtils::getKARNAppDataHolder(false).getNoteLayer();
    std::map<std::wstring, std::set<std::wstring>> versionsOnLayer;
    std::set<std::wstring> allVersions;
    std::vector<PlaceData> unversioned;
    while (items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        const std::wstring layer = item->getLayerName();
        if (layer == noteLayer || layer == kActualNotesLayer) continue;
        const dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
        std::set<dtpKARNObjectRef> objects;
        item->addPlacedObjects(objects);
        dtpSpaceUsageModel::FrameInfo frame;
        item->getSpaceUsage(frame);
        if (data.versionSet.empty()) {
            unversioned.emplace_back(layer, objects, frame);
            continue;
        }
        // An item with several versions is entered under each of them, with the same objects and
        // frame.
        for (const std::wstring& version : data.versionSet) {
            versionsOnLayer[layer].insert(version);
            allVersions.insert(version);
            setVersionPlaceMapEntry(version, list, objects, layer, frame);
        }
    }
    if (unversioned.empty()) return list;

    const dtpVersionDetailList mapped =
        dtpVersionInterface::it()->getMapping(std::vector<std::wstring>(allVersions.begin(), allVersions.end()));
    for (const PlaceData& item : unversioned) {
        const std::wstring& layer = *item.layers.begin();
        const dtpSpaceUsageModel::FrameInfo& frame = item.frames.front();
        bool entered = false;
        // Versions met on the same layer come first; the layer mappings are searched only when no
        // versioned item of the page lies there.
        if (const auto seen = versionsOnLayer.find(layer); seen != versionsOnLayer.end()) {
            for (const std::wstring& version : seen->second) {
                setVersionPlaceMapEntry(version, list, item.objects, layer, frame);
            }
            entered = true;
        } else {
            for (const dtpVersionDetail& version : mapped) {
                for (const auto& [templateLayer, mapping] : version.layerMappings) {
                    if (mapping.documentLayer != layer) continue;
                    setVersionPlaceMapEntry(version.versionID, list, item.objects, layer, frame);
                    entered = true;
                }
            }
        }
        // A single version without layer mappings can match no layer name in the loop above, so
        // the item goes to that version instead of under the empty key.
        if (mapped.size() == 1 && mapped.front().layerMappings.empty()) {
            setVersionPlaceMapEntry(mapped.front().versionID, list, item.objects, layer, frame);
        } else if (!entered) {
            setVersionPlaceMapEntry(L"", list, item.objects, layer, frame);
        }
    }
    return list;
}

// Creates the version's entry on first use and merges into it afterwards. Layers and objects
// collapse repeats while frames grow by one per call: two items of one version on one layer,
// holding the same object, leave one layer, one object and two frames.
void dtpDocument::setVersionPlaceMapEntry(const std::wstring& version, PlacedItemList& list,
                                          const std::set<dtpKARNObjectRef>& objects, const std::wstring& layer,
                                          const dtpSpaceUsageModel::FrameInfo& frame) const {
    PlaceData& entry = list[version];
    entry.layers.insert(layer);
    entry.objects.insert(objects.begin(), objects.end());
    entry.frames.push_back(frame);
}
