// The search for a common bottom of a balanced run's columns.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpLogFrontEnds.h"

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

bool dtpAutoPlaceHandler2::columnBalancingStart(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return false; }

bool dtpAutoPlaceHandler2::makeInitialBalanceAttempt(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&,
                                                     const std::wstring&) {
    return false;
}

bool dtpAutoPlaceHandler2::doColumnBalancing(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return true; }

bool dtpAutoPlaceHandler2::columnBalancingHasFailed(dtpDocument&, dtpPlaceData&, dtpPagePlaceData&) { return true; }
