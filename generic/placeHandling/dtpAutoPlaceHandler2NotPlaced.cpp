// Objects a run could not place: what a failed placement left is taken out again, and each
// object is noted with its reason for the run's result and logged once at the run's end.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

void dtpAutoPlaceHandler2::removeFailedPlacement(const dtpKARNObjectRef& object, const dtpLocation& start,
                                                 int firstPage) {
    // The placement's frames all carry the record of where it started.
    removeMountedItems(firstPage, [&](const dtpKARNPlaceDataHolder& holder) {
        return holder.object == object && holder.mountObject == fPlaceData.autopageMountObject &&
               std::abs(holder.x - start.x) < 0.001 && std::abs(holder.y - start.y) < 0.001;
    });
}

void dtpAutoPlaceHandler2::notePlacementFailure(const dtpKARNObjectRef& object, const std::wstring& reason) {
    ++fPlacementFailures;
    fParams.addNotPlaced(object, reason);
}

void dtpAutoPlaceHandler2::reportNotPlaced(std::size_t from) const {
    for (std::size_t index = from; index < fParams.fNotPlaced.size(); ++index) {
        const Params::NotPlaced& missing = fParams.fNotPlaced[index];
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls %ls was not placed: %ls",
                             missing.object.objectTypeID.c_str(), missing.object.objectID.c_str(),
                             missing.reason.c_str());
    }
}
