#pragma once

// One reference inside a server table cell: what kind of reference it is, where in the
// cell's text it stands, which attribute of which object it shows and the assets it carries.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"

#include <vector>

class dtpReference {
public:
    dtpReference() = default;

    // Kind, both positions, attribute (every part), object, and the assets pairwise in order.
    bool operator==(const dtpReference& other) const;
    bool operator!=(const dtpReference& other) const { return !(*this == other); }

    // The kind of reference; 2 and 3 are the asset kinds of a cell.
    int refType = 0;
    int startPos = 0;
    int endPos = 0;
    dtpAttribID attribID;
    dtpKARNObjectRef objectRef;
    std::vector<dtpAssetDetail> assetReferences;
};
