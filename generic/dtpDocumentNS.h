#pragma once

// Small records the document and its host adapter exchange.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <map>
#include <set>
#include <string>

class dtpVersionDetail;

namespace dtpDocumentNS {

// Which server version a document layer carries.
struct LayerData {
    LayerData() = default;
    // The version's identifier, context and workspace; no version objects.
    explicit LayerData(const dtpVersionDetail& version);

    std::wstring versionID;
    dtpContextID context;
    dtpWorkspaceID workspace;
    std::set<std::wstring> versionObjectIDs;
};

// Per page number, how many marks of each plan were found on the page.
class DocumentToPlanMap {
public:
    // One more mark of the plan on the page; a new pair starts at 1.
    void addCount(int pageNumber, const std::wstring& planID) { ++fCounts[pageNumber][planID]; }

    const std::map<int, std::map<std::wstring, int>>& getCounts() const { return fCounts; }

private:
    std::map<int, std::map<std::wstring, int>> fCounts;
};

}  // namespace dtpDocumentNS
