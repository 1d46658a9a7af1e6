// Placement keeps at most one version on each layer. The first placement into a publication
// template makes it an ordinary document, and layers that carry another version than the
// placement's may follow it; every other placement checks its versions against the layers
// first. The versions come from the installed place adaptor when there is one.

#include "generic/placeHandling/dtpPlaceHandler.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpProcessReset.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"

// Compares the versions a placement brings with those mounted on the document's layers. A
// publication template is converted by checkPublicationTemplate, which asks the user about each
// differing layer and then updates the agreed layers in one action. For other placements
// layerCarriesOtherVersion is the shared test, logging each conflict it finds. The mapping lookups
// and the reset function share the static adaptor pointer.
DTP_LOG_AS_PART_OF("dtpPlaceHandler.cpp");

dtpPlaceHandler::PlaceAdaptor* dtpPlaceHandler::fPlaceAdaptor = nullptr;
dtpPlaceHandler::AutopageMountSplitInfo* dtpPlaceHandler::fActiveMountSplitInfo = nullptr;

namespace {

// Only clears the two pointers and deletes nothing, so whoever installed the objects still has to
// release them.
void forgetPlacementInProgress() {
    dtpPlaceHandler::fPlaceAdaptor = nullptr;
    dtpPlaceHandler::fActiveMountSplitInfo = nullptr;
}
const dtpProcessReset::Registration kResetPlacementInProgress(&forgetPlacementInProgress);

// The version the placement brings to the layer: the last one mapping a template layer onto
// it, or the only version when it maps nothing; null when neither.
const dtpVersionDetail* findTargetVersion(const dtpVersionDetailList& versions, const std::wstring& layer) {
    // Points into the caller's list, so the result is valid only as long as that list. The loops
    // don't stop at a match: if V1 and then V2 both map onto the layer, V2 is returned.
    const dtpVersionDetail* target = nullptr;
    for (const dtpVersionDetail& version : versions) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            if (mapping.documentLayer == layer) target = &version;
        }
    }
    // A single version that does have mappings, but none onto this layer, still gives null, and
    // the layer is left alone.
    if (target == nullptr && versions.size() == 1 && versions.front().layerMappings.empty()) target = &versions.front();
    return target;
}

// The four localised parts enclose the new version, the layer and the mounted version in this
// fixed order, so translations have to fit it.
std::wstring differentVersionQuestion(const std::wstring& target, const std::wstring& layer,
                                      const std::wstring& mounted) {
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer1Key") + L" " + target + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer2Key") + L" " + layer + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer3Key") + L" " + mounted +
           L" " + dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer4Key");
}

}  // namespace

bool dtpPlaceHandler::isPublicationTemplate(dtpDocument& document) {
    const dtpDocumentHelper* helper = document.getDocumentHelper();
    return helper != nullptr && helper->getKARNDocData().dataLevel == dtpKARNDocDataHolder::PUBLICATION_TEMPLATE;
}

// Returns false only when the user declines a layer; a document without helper, or one that is no
// publication template, returns true untouched.
bool dtpPlaceHandler::checkPublicationTemplate(dtpDocument& document, const dtpVersionDetailList& versions) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) return true;
    dtpKARNDocDataHolder record = helper->getKARNDocData();
    if (record.dataLevel != dtpKARNDocDataHolder::PUBLICATION_TEMPLATE) return true;
    // The record is rewritten before any question is asked, so the document stops being a template
    // even if the user then declines. A second call returns at the level test above.
    record.dataLevel = dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
    record.object = dtpKARNObjectRef();
    record.parentObject = dtpKARNObjectRef();
    helper->setKARNDocData(record);

    dtpLayerMap changes;
    for (const auto& [layer, mounted] : document.getMountedLayerVersionData()) {
        if (mounted.versionID.empty()) continue;
        const dtpVersionDetail* target = findTargetVersion(versions, layer);
        if (target == nullptr || mounted.versionID == target->versionID) continue;
        // The first refusal ends the check before layerAction runs, so layers agreed to earlier in
        // the loop aren't updated either.
        if (!dtpShowQuestion::method(__FILE__, __LINE__, __func__, "",
                                     differentVersionQuestion(target->versionID, layer, mounted.versionID)))
            return false;
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Found layer version mismatch, updating all objects on layer(%ls) to version(%ls)",
                             layer.c_str(), target->versionID.c_str());
        // With V1 mounted on the layer and V2 as target, the entry carries V2 with its context and
        // workspace; a layer already on V2 never gets here.
        changes[layer] = LayerVersionDetails(target->versionID, target->context, target->workspace);
    }
    if (!changes.empty()) document.layerAction(changes, false, dtpPageItem::kUpdateValues, false);
    return true;
}

// With V1 mounted on the layer, V1 gives false, while V2 or an empty version gives true. A layer
// that is missing from the map or has no version mounted accepts any version.
bool dtpPlaceHandler::layerCarriesOtherVersion(const dtpLayerMap& mounted, const std::wstring& layer,
                                               const std::wstring& version) {
    const auto found = mounted.find(layer);
    if (found == mounted.end() || found->second.versionID.empty() || found->second.versionID == version) return false;
    dtpLogMessage::error(__FILE__, __LINE__, __func__,
                         "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is "
                         "already mounted on this layer",
                         version.c_str(), layer.c_str(), found->second.versionID.c_str());
    return true;
}

// Returns true when there is a mismatch, despite the name. An empty list raises the alert but
// returns false, as there is nothing to compare.
bool dtpPlaceHandler::checkLayerVersionMatch(const dtpVersionDetailList& versions) {
    const dtpLayerMap mounted = fTargetDoc->getMountedLayerVersionData();
    bool mismatch = false;
    if (versions.size() == 1 && versions.front().layerMappings.empty()) {
        // A version that maps nothing goes onto the template's own layers.
        const dtpDocumentHelper* templateHelper = fTemplateDoc->getDocumentHelper();
        const std::set<std::wstring> layers =
            templateHelper != nullptr ? templateHelper->getLayers(false) : std::set<std::wstring>();
        // The call stands before the || so that it runs for every layer and each conflict is
        // logged; the other order would stop at the first.
        for (const std::wstring& layer : layers)
            mismatch = layerCarriesOtherVersion(mounted, layer, versions.front().versionID) || mismatch;
    } else {
        for (const dtpVersionDetail& version : versions) {
            // The comparison uses the mapping's own owner version, not the ID of the version that
            // holds the mapping.
            for (const auto& [templateLayer, mapping] : version.layerMappings)
                mismatch = layerCarriesOtherVersion(mounted, mapping.documentLayer, mapping.ownerVersionID) || mismatch;
        }
    }
    if (versions.empty())
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoVersionMountedKey", dtpLog::Error);
    return mismatch;
}

// An installed adaptor replaces the version interface entirely and also gets the template
// document, which the interface call doesn't use.
dtpVersionDetailList dtpPlaceHandler::getVersionMapping() const {
    if (fPlaceAdaptor != nullptr) return fPlaceAdaptor->getVersionMapping(*fPlaceData, *fTemplateDoc);
    return dtpVersionInterface::it()->getMapping(fPlaceData->versionObjectIDs);
}

dtpVersionDetailList dtpPlaceHandler::getVersionMapping(const std::vector<std::wstring>& versionObjectIDs,
                                                        const dtpDocument& templateDoc) {
    if (fPlaceAdaptor == nullptr) return dtpVersionInterface::it()->getMapping(versionObjectIDs);
    // The adaptor expects a request, so the IDs are wrapped in a temporary one that is given
    // nothing else, no items or location.
    dtpPlaceData request;
    for (const std::wstring& id : versionObjectIDs) request.addVersionObjectID(id);
    return fPlaceAdaptor->getVersionMapping(request, templateDoc);
}
