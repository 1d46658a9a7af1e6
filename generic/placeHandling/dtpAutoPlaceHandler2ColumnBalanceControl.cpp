/*
 * Remembers where column balancing has to resume: the section, object and mount source, and a
 * restart point.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/PlacePositionData.h"

void dtpAutoPlaceHandler2::ColumnBalanceControl::setRestart(const dtpPlaceData& placeData,
                                                            const dtpPlaceData::PlacePositionData& position,
                                                            bool force) {
    fRestartSectionID = placeData.columnBalancing.firstSectionObjectID;
    fRestartObject = placeData.columnBalancing.firstMountObject;
    fRestartMountSource = placeData.columnBalancing.firstMountSource;
    fRestart = true;
    // The restart is the highest point from which items were removed.
    if (force || fRestartPoint.y > position.top) {
        // With a stored y of 300, a top of 120 replaces both coordinates; 400 replaces neither
        // unless forced.
        fRestartPoint.x = position.x;
        fRestartPoint.y = position.top;
    }
}
