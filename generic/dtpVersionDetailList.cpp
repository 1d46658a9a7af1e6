/*
 * Answers layer questions by scanning the versions' mappings afresh at each call, so list order
 * decides which match comes first. A lone version without mappings stands for all layers in the
 * first two methods, but getFirstOwnedLayers has no such case and answers it with an empty vector.
 */
#include "generic/dtpVersionDetailList.h"

dtpVersionDetail dtpVersionDetailList::getDocumentLayerOwner(const std::wstring& documentLayer) const {
    for (const dtpVersionDetail& version : *this) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            // The result is built from the mapping's owner, which may differ from the version
            // being scanned, and carries no mappings of its own.
            if (mapping.documentLayer == documentLayer) return dtpVersionDetail(mapping);
        }
    }
    if (isSingleUnmappedVersion()) return front();
    return dtpVersionDetail();
}

std::map<std::wstring, std::set<std::wstring>> dtpVersionDetailList::getTemplateToDocLayerMapping(
    const std::set<std::wstring>& templateLayers) const {
    std::map<std::wstring, std::set<std::wstring>> layers;
    if (isSingleUnmappedVersion()) {
        for (const std::wstring& templateLayer : templateLayers) layers[templateLayer] = {templateLayer};
        return layers;
    }
    for (const dtpVersionDetail& version : *this) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            // Versions mapping "Text" to "DE_Text" and "FR_Text" give {"DE_Text", "FR_Text"}; a
            // repeated document layer is kept once.
            layers[templateLayer].insert(mapping.documentLayer);
        }
    }
    return layers;
}

std::vector<std::wstring> dtpVersionDetailList::getFirstOwnedLayers() const {
    std::vector<std::wstring> owned;
    owned.reserve(size());
    for (const dtpVersionDetail& version : *this) {
        const std::wstring* first = nullptr;
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            if (mapping.ownerVersionID == version.versionID) {
                first = &mapping.documentLayer;
                break;
            }
        }
        // Entry i belongs to version i, so skipping a version would shift the later entries.
        if (first == nullptr) return {};
        owned.push_back(*first);
    }
    return owned;
}
