// The asset frame when its layer moves to another server version or its links to another
// object: the binding follows, and the assets are imported again, all of them re-imported
// when the frame's context changed.

#include "generic/dtpPageItemAsset.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpVersionedRef.h"

DTP_LOG_AS_PART_OF("dtpPageItemAsset.cpp");

namespace {

// Shared by the level check and the trace call, so both name the same category.
constexpr const char* kLayerVersionCategory = "getMountedLayerVersionData";

}  // namespace

void dtpPageItemAsset::getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details, bool) {
    dtpKARNPageItemDataHolder data = getAppliedLayerActionPageItemDataHolder(details);
    // A section's parts read through the section.
    if (!data.attribID.sourceRef.empty()) return;
    const std::wstring plan = getPlaceDataHolder().plannedPageID;
    if (data.attribID.empty()) {
        // A frame showing its object's own content reads that content; an empty one nothing.
        if (!fAssetHelper || fAssetHelper->getBasicAssetDetails(false).empty()) return;
        // The local copy gets the pseudo-attribute for the query only; the frame's stored binding
        // keeps its empty attribute.
        data.attribID = ownAssetContent();
    }
    holder.enter(data, plan);
}

bool dtpPageItemAsset::layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent,
                                   DataUpdateRule rule, bool repeatAreas) {
    // Taken before the base action, which can move the frame to another context; read afterwards,
    // the comparison below would find no change.
    const dtpContextID oldContext = getKARNPageItemData().getContextID();
    const bool result = dtpPageItem::layerAction(layers, topLevel, tryTableContent, rule, repeatAreas);
    const dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (topLevel && !data.attribID.sourceRef.empty()) {
        // For a top-level section frame the section's result replaces that of the base action, and
        // the import below is skipped.
        return processTemplateSectionLayerAction(layers, tryTableContent, rule);
    }
    if (data.object.empty() && data.attribID.empty()) return result;
    if (layers.find(getLayerName()) != layers.end()) {
        // Nothing is cleared beforehand, and the full re-import is requested only for a changed
        // context. The import's outcome does not alter the returned result.
        importAssetData(false, data.getContextID().compare(oldContext) != 0, false, rule);
    }
    return result;
}

bool dtpPageItemAsset::changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers,
                                       bool tryTableContent, DataUpdateRule rule) {
    const dtpContextID oldContext = getKARNPageItemData().getContextID();
    const bool result = dtpPageItem::changeKARNLinks(object, layers, tryTableContent, rule);
    // Unlike in layerAction, a frame bound to an object but to no attribute stops here and imports
    // nothing.
    if (!result || layers.find(getLayerName()) == layers.end() || getKARNPageItemData().attribID.empty()) {
        return result;
    }
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    // Compared after the base call: if that has already stored the new object, this is false and
    // the import does not clear first.
    const bool objectChanged = data.object != object;
    if (objectChanged) {
        data.object = object;
        setKARNPageItemData(data);
        // With no object there are no assets to fetch, so the graphics are simply removed. Under
        // kDontUpdateValues they stay, and the import below writes only the binding.
        if (rule != kDontUpdateValues && object.empty()) {
            if (fAssetHelper) fAssetHelper->clear();
            return result;
        }
    }
    // A changed object asks for clearing first, but importAssetData clears only after a successful
    // read, so a failed one leaves the old graphics in place.
    importAssetData(objectChanged, data.getContextID().compare(oldContext) != 0, false, rule);
    return result;
}

void dtpPageItemAsset::getMountedLayerVersionData(dtpLayerMap& layers) const {
    const dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr) return;
    const dtpVersionedRef tag = helper->getVersionedRef();
    // A frame without a valid tag leaves the map as it is; that is traced, not treated as an
    // error.
    if (tag.isValid()) {
        setLayerMap(tag, layers, helper->getLayerName());
    } else if (dtpLog::it().isOn(dtpLogLevels::Debug, kLayerVersionCategory)) {
        dtpTraceFlow::method(__FILE__, __LINE__, "getMountedLayerVersionData", kLayerVersionCategory,
                             "asset skipped - invalid dtpVersionedRef\n");
    }
}
