#pragma once

// The placement handler's own types. So far the saved state of a template item, which the
// modular placement keeps for a second attempt at splitting a filled template and rebuilds
// the template item tree from.

#include "generic/dtpPageItemIDData.h"

#include <set>
#include <vector>

class dtpPlaceHandler {
public:
    dtpPlaceHandler() = delete;

    // One template item as identities and numbers, copied by value. An empty identity stands
    // for nothing: no node is rebuilt from it.
    struct TemplateItemRecord {
        dtpPageItemIDData identity;
        double topAnchorDistance = 0;
        double horizAnchorDistance = 0;
        int topAnchorKind = 0;
        int horizAnchorKind = 0;
        // Only anchors that still had a frame when the record was taken.
        std::set<dtpPageItemIDData> topAnchorIdentities;
        dtpPageItemIDData horizAnchorIdentity;
        // The children that still had a frame, in order.
        std::vector<TemplateItemRecord> childRecords;
    };
};
