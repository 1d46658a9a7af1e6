#pragma once

// Small records the document and its host adapter exchange.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <map>
#include <set>
#include <string>

class dtpVersionDetail;

namespace dtpDocumentNS {

// Which server version owns a document layer, and which versions' layer mappings name it.
struct LayerData {
    LayerData() = default;
    // The owner; no versions mapped yet.
    LayerData(const std::wstring& version, const dtpContextID& contextID, const dtpWorkspaceID& workspaceID)
        : versionID(version), context(contextID), workspace(workspaceID) {}
    // The version's identifier, context and workspace as the owner; no versions mapped yet.
    explicit LayerData(const dtpVersionDetail& version);

    // The owner's; empty while no mapping by the owning version was met.
    std::wstring versionID;
    dtpContextID context;
    dtpWorkspaceID workspace;
    std::set<std::wstring> versionObjectIDs;
};

// By document layer name.
using LayerDataMap = std::map<std::wstring, LayerData>;

// Per page number, the plan the page shows.
using PageToPlanMap = std::map<int, std::wstring>;

// Per page number, how many marks of each plan were found on the page.
class DocumentToPlanMap {
public:
    // One more mark of the plan on the page; a new pair starts at 1.
    void addCount(int pageNumber, const std::wstring& planID) { ++fCounts[pageNumber][planID]; }
    // Per page, the plan with the most marks; of plans with equally many the one whose ID
    // sorts first. Pages whose chosen plan ID is empty are left out.
    PageToPlanMap createPageToPlanMap() const;

    const std::map<int, std::map<std::wstring, int>>& getCounts() const { return fCounts; }

private:
    std::map<int, std::map<std::wstring, int>> fCounts;
};

}  // namespace dtpDocumentNS
