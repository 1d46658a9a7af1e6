#pragma once

// One market or language version of a document's content on the server: the version's
// object id with its context and workspace, and for each layer of the publication template
// the document layer that takes the version's content there and the version that owns it.

#include "generic/dtpContextID.h"
#include "generic/dtpServiceInterface.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>

class dtpVersionDetail : public dtpServiceInterface {
public:
    // The document layer of one template layer and the version that owns that layer.
    class Mapping {
    public:
        Mapping() = default;
        Mapping(const std::wstring& layer, const std::wstring& ownerVersion, const dtpContextID& ownerContext,
                const dtpWorkspaceID& ownerWorkspace)
            : documentLayer(layer), ownerVersionID(ownerVersion), ownerContextID(ownerContext),
              ownerWorkspaceID(ownerWorkspace) {}

        std::wstring documentLayer;
        std::wstring ownerVersionID;
        dtpContextID ownerContextID;
        dtpWorkspaceID ownerWorkspaceID;
    };

    dtpVersionDetail() = default;
    // The version that owns the mapping's layer, without mappings.
    explicit dtpVersionDetail(const Mapping& mapping)
        : versionID(mapping.ownerVersionID), context(mapping.ownerContextID), workspace(mapping.ownerWorkspaceID) {}
    dtpVersionDetail(const dtpVersionDetail&) = default;
    dtpVersionDetail& operator=(const dtpVersionDetail&) = default;
    ~dtpVersionDetail() = default;

    // One mapping per given template layer, owned by this version, onto the document layer
    // prefix + template layer (the prefix alone when prefixOnly): stored in this detail, replacing
    // what the layer had, and returned (only the layers given here).
    std::map<std::wstring, Mapping> addMappings(const std::set<std::wstring>& templateLayers,
                                                const std::wstring& prefix, bool prefixOnly);

    // "dtpVersionDetail(<id>, <context>)" and one "dtpVersionDetail::Mapping(<template layer>,
    // <document layer>, <owner version>, <owner context>)" line per mapping, in wide output.
    void dump(FILE* stream) const override;
    // "dtpVersionDetail(<id>, <context>, <workspace>);" and a line end, then one indented
    // line per mapping with the owner workspace as well.
    std::wstring toString() const override;

    std::wstring versionID;
    dtpContextID context;
    dtpWorkspaceID workspace;
    // By template layer name, in character-code order.
    std::map<std::wstring, Mapping> layerMappings;
};
