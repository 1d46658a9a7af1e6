#pragma once

// The versions in effect for one document or placement, in the order their owner filled
// them, with the questions asked of their layer mappings: who owns a document layer, which
// document layers a template layer feeds, and one owned layer per version.

#include "generic/dtpVersionDetail.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class dtpVersionDetailList : public std::vector<dtpVersionDetail> {
public:
    using std::vector<dtpVersionDetail>::vector;

    // The owner of the first mapping (list order, then template-layer order) onto the layer.
    // Without a match, a list of exactly one version without mappings answers that version:
    // it owns every layer. Otherwise an empty detail.
    dtpVersionDetail getDocumentLayerOwner(const std::wstring& documentLayer) const;

    // A list of exactly one version without mappings maps each given layer to itself.
    // Otherwise the given layers play no part: every mapping of every version adds its document
    // layer under its template layer.
    std::map<std::wstring, std::set<std::wstring>> getTemplateToDocLayerMapping(
        const std::set<std::wstring>& templateLayers) const;

    // Per version, in list order, the document layer of its first mapping that it owns itself.
    // Empty as soon as one version owns none of its mappings.
    std::vector<std::wstring> getFirstOwnedLayers() const;

private:
    bool isSingleUnmappedVersion() const { return size() == 1 && front().layerMappings.empty(); }
};
