#pragma once

// Which server version each document layer carries, as a layer action asks for it or as the
// page items on the layers report it.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <map>
#include <string>

struct LayerVersionDetails {
    LayerVersionDetails() = default;
    // Both flags clear.
    LayerVersionDetails(const std::wstring& version, const dtpContextID& contextID, const dtpWorkspaceID& workspaceID)
        : versionID(version), context(contextID), workspace(workspaceID) {}

    // The version object of the server version; empty when the items of a layer disagree.
    std::wstring versionID;
    dtpContextID context;
    dtpWorkspaceID workspace;
    // A reference of an item on the layer carries a template context (key C).
    bool first = false;
    // The template context of the references is dropped by a layer action.
    bool contextOverride = false;
};

// By document layer name, in plain character-code order.
class dtpLayerMap : public std::map<std::wstring, LayerVersionDetails> {};
