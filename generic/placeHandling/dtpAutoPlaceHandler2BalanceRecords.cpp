// What a balanced run placed per column and balance page, and its removal before it is placed again.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpLogFrontEnds.h"

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

std::vector<unsigned int> dtpAutoPlaceHandler2::getItemsInColumn(unsigned long, dtpPlaceData&, dtpPagePlaceData&) {
    return {};
}

double dtpAutoPlaceHandler2::getHeightOfItems(const std::vector<unsigned int>&, dtpPlaceData&) { return 0; }

bool dtpAutoPlaceHandler2::checkItemsPaginatedAreBalanceable() const { return true; }

bool dtpAutoPlaceHandler2::initialisePageData() { return false; }

void dtpAutoPlaceHandler2::removePaginatedItemsFromPage(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                        const std::wstring&, bool, bool) {}
