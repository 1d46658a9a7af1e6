// Column balancing between mounts. For now every mount may be placed and no balance is
// attempted.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

std::vector<unsigned int> dtpAutoPlaceHandler2::getItemsInColumn(unsigned long, dtpPlaceData&, dtpPagePlaceData&) {
    return {};
}

double dtpAutoPlaceHandler2::getHeightOfItems(const std::vector<unsigned int>&, dtpPlaceData&) { return 0; }

bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() const { return true; }

bool dtpAutoPlaceHandler2::initialisePageData() { return false; }

void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                        const std::wstring&, bool, bool) {}

bool dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return false; }

bool dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                     const std::wstring&) {
    return false;
}

bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return true; }

bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return true; }

bool dtpAutoPlaceHandler2::checkForColumnBalancing() { return true; }

bool dtpAutoPlaceHandler2::checkColumnModelChange(dtpDocument&, dtpPlaceData&, dtpCachedDoc&) { return false; }

bool dtpAutoPlaceHandler2::preMountBalance() { return true; }

bool dtpAutoPlaceHandler2::postMountBalance() { return true; }
