/*
 * Writes a version and its layer mappings as text, and adds mappings in bulk. Both text forms walk
 * layerMappings in key order; dump leaves out the workspaces that toString shows. addMappings
 * stamps this detail's current identity on the entries, so versionID, context and workspace have
 * to be filled in first.
 */
#include "generic/dtpVersionDetail.h"

#include <cwchar>

void dtpVersionDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpVersionDetail(%ls, %ls)\n", versionID.c_str(), context.id.c_str());
    for (const auto& [templateLayer, mapping] : layerMappings) {
        std::fwprintf(stream, L"dtpVersionDetail::Mapping(%ls, %ls, %ls, %ls)\n", templateLayer.c_str(),
                      mapping.documentLayer.c_str(), mapping.ownerVersionID.c_str(),
                      mapping.ownerContextID.id.c_str());
    }
}

std::wstring dtpVersionDetail::toString() const {
    std::wstring text = L"dtpVersionDetail(" + versionID + L", " + context.id + L", " + workspace.id + L");\n";
    for (const auto& [templateLayer, mapping] : layerMappings) {
        text += L"  dtpVersionDetail::Mapping(" + templateLayer + L", " + mapping.documentLayer + L", " +
                mapping.ownerVersionID + L", " + mapping.ownerContextID.id + L", " + mapping.ownerWorkspaceID.id +
                L")\n";
    }
    return text;
}

std::map<std::wstring, dtpVersionDetail::Mapping> dtpVersionDetail::addMappings(
    const std::set<std::wstring>& templateLayers, const std::wstring& prefix, bool prefixOnly) {
    std::map<std::wstring, Mapping> added;
    for (const std::wstring& templateLayer : templateLayers) {
        // With prefix "DE_" and layer "Text" the document layer is "DE_Text"; with prefixOnly it
        // is "DE_", so several template layers then share one document layer. The owner fields are
        // copies that later changes to this detail don't reach.
        const Mapping mapping(prefixOnly ? prefix : prefix + templateLayer, versionID, context, workspace);
        added[templateLayer] = mapping;
        layerMappings[templateLayer] = mapping;
    }
    return added;
}
