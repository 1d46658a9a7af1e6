/*
 * Gathers a section's parts by moving each one out of the caller's pointer, which is left null.
 */
#include "generic/PageItemSectionPartCollector.h"

#include "generic/dtpPageItem.h"

#include <algorithm>

bool PageItemSectionPartCollector::processSectionPart(std::unique_ptr<dtpPageItem>& part, int pageIndex) {
    fParts.push_back(std::move(part));
    fHighestPageIndex = std::max(fHighestPageIndex, pageIndex);
    return true;
}
