/*
 * Reduces per-page mark counts to one plan per page, and fills a layer's owner from a version.
 */
#include "generic/dtpDocumentNS.h"

#include "generic/dtpVersionDetail.h"

dtpDocumentNS::LayerData::LayerData(const dtpVersionDetail& version)
    : versionID(version.versionID), context(version.context), workspace(version.workspace) {}

namespace dtpDocumentNS {

PageToPlanMap DocumentToPlanMap::createPageToPlanMap() const {
    PageToPlanMap pages;
    for (const auto& [pageNumber, plans] : fCounts) {
        const std::wstring* chosen = nullptr;
        int highest = 0;
        for (const auto& [planID, count] : plans) {
            if (chosen != nullptr && count <= highest) continue;
            chosen = &planID;
            highest = count;
        }
        // Emptiness is tested after the contest: an empty ID with 3 marks beats a plan with 2 and
        // drops the page.
        if (chosen != nullptr && !chosen->empty()) pages[pageNumber] = *chosen;
    }
    return pages;
}

}  // namespace dtpDocumentNS
