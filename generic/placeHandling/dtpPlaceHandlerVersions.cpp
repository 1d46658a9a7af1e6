// The first placement into a publication template: the document becomes an ordinary one, and
// layers that carry another version than the placement's may follow it.

#include "generic/placeHandling/dtpPlaceHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetailList.h"

DTP_LOG_AS_PART_OF("dtpPlaceHandler.cpp");

namespace {

// The version the placement brings to the layer: the last one mapping a template layer onto
// it, or the only version when it maps nothing; null when neither.
const dtpVersionDetail* findTargetVersion(const dtpVersionDetailList& versions, const std::wstring& layer) {
    const dtpVersionDetail* target = nullptr;
    for (const dtpVersionDetail& version : versions) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            if (mapping.documentLayer == layer) target = &version;
        }
    }
    if (target == nullptr && versions.size() == 1 && versions.front().layerMappings.empty()) target = &versions.front();
    return target;
}

std::wstring differentVersionQuestion(const std::wstring& target, const std::wstring& layer,
                                      const std::wstring& mounted) {
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer1Key") + L" " + target + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer2Key") + L" " + layer + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer3Key") + L" " + mounted +
           L" " + dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer4Key");
}

}  // namespace

bool dtpPlaceHandler::checkPublicationTemplate(dtpDocument& document, const dtpVersionDetailList& versions) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) return true;
    dtpKARNDocDataHolder record = helper->getKARNDocData();
    if (record.dataLevel != dtpKARNDocDataHolder::PUBLICATION_TEMPLATE) return true;
    record.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    record.object = dtpKARNObjectRef();
    record.parentObject = dtpKARNObjectRef();
    helper->setKARNDocData(record);

    dtpLayerMap changes;
    for (const auto& [layer, mounted] : document.getMountedLayerVersionData()) {
        if (mounted.versionID.empty()) continue;
        const dtpVersionDetail* target = findTargetVersion(versions, layer);
        if (target == nullptr || mounted.versionID == target->versionID) continue;
        if (!dtpShowQuestion::method(__FILE__, __LINE__, __func__, "",
                                     differentVersionQuestion(target->versionID, layer, mounted.versionID)))
            return false;
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Found layer version mismatch, updating all objects on layer(%ls) to version(%ls)",
                             layer.c_str(), target->versionID.c_str());
        changes[layer] = LayerVersionDetails(target->versionID, target->context, target->workspace);
    }
    if (!changes.empty()) document.layerAction(changes, false, dtpPageItem::kUpdateValues, false);
    return true;
}
