// What every page item does when a place request is applied to the template it belongs to:
// the frame records which template context, versions and object it was filled with.

#include "generic/dtpPageItem.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentNS.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetailList.h"

#include <set>
#include <string>

DTP_LOG_AS_PART_OF("dtpPageItem.cpp");

void dtpPageItem::storePlaceInfo(const dtpPlaceData& placeData) {
    dtpKARNPageItemDataHolder data(getKARNPageItemData());
    if (!placeData.context.empty() && data.templateContext.empty()) data.setTemplateContextID(placeData.context);

    if (!placeData.versionDetail.versionID.empty()) {
        const dtpVersionDetailList versions(placeData.versionList.begin(), placeData.versionList.end());
        const dtpDocumentNS::LayerDataMap layers = dtpDocument::getLayerDataMap(versions, {this});
        const std::wstring layerName = getLayerName();
        const auto layer = layers.find(layerName);
        if (layer != layers.end()) {
            data.masterVersionObjectID = layer->second.versionID;
            data.masterVersionContext = layer->second.context;
            data.workspace = placeData.workspace.empty() ? layer->second.workspace : placeData.workspace;
            data.versionSet = layer->second.versionObjectIDs;
        } else {
            // A layer no version maps (every layer of a document without version layers) is
            // the placement's own: nothing is wrong, so nothing reaches an error frame, the
            // errors a server is given or the text of an alert.
            dtpLogMessage::info(__FILE__, __LINE__, __func__,
                                "Layer %ls is none of the %d version layers: the item takes the placement's version",
                                layerName.c_str(), static_cast<int>(layers.size()));
            const dtpVersionDetail& version = placeData.versionDetail;
            data.masterVersionObjectID = version.versionID;
            data.masterVersionContext = version.context;
            data.workspace = placeData.workspace.empty() ? version.workspace : placeData.workspace;
            data.versionSet.clear();
            data.versionSet.insert(placeData.versionObjectIDs.begin(), placeData.versionObjectIDs.end());
        }
    }

    if (placeData.itemCursor < placeData.items.size() && data.object != placeData.getObjectRef())
        data.object = placeData.getObjectRef();
    if (data != getKARNPageItemData()) setKARNPageItemData(data);
}
