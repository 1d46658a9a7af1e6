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
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) return;
    std::vector<std::unique_ptr<dtpPageItem>> placed;
    const dtpPageItemFilter filter = mountedItemFilter();
    const int pageCount = helper->getNumPages();
    for (int page = std::max(firstPage, 0); page < pageCount; ++page) {
        const std::unique_ptr<dtpPageItemIterator> items = helper->createPageItemIteratorForNthPage(filter, page);
        if (!items) continue;
        while (items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || !item->getPageItemHelper()) continue;
            const dtpKARNPlaceDataHolder holder = item->getPlaceDataHolder();
            // The placement's frames all carry the record of where it started.
            if (holder.object == object && holder.mountObject == fPlaceData.autopageMountObject &&
                std::abs(holder.x - start.x) < 0.001 && std::abs(holder.y - start.y) < 0.001) {
                placed.push_back(std::move(item));
            }
        }
    }
    for (const std::unique_ptr<dtpPageItem>& item : placed) {
        fMountRecord.rollbackItem(item.get(), false);
        fMountRecord.rollbackItem(item.get(), true);
        item->destroy();
    }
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
