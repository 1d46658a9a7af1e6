// Taking out what planned pages and cells mounted.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlanMountRef.h"

#include <algorithm>

namespace {

void unplacePlan(dtpDocumentHelper& helper, const std::wstring& planID) {
    for (const dtpPlanMountRef& mount : helper.getItemsMountedFromPlan(planID)) helper.unplaceItem(mount);
}

// A cell is known by its identifier and its top-left corner, as place records keep them.
bool sameCell(const dtpCell& recorded, const dtpCell& wanted) {
    return recorded.cellID == wanted.cellID && recorded.left == wanted.left && recorded.top == wanted.top;
}

}  // namespace

bool dtpFlatPlanHandler::unmountPlannedPage(const dtpObjectDetail& plannedPage) {
    if (fDocumentHelper) unplacePlan(*fDocumentHelper, plannedPage.object.objectID);
    return true;
}

bool dtpFlatPlanHandler::unmountPlanFromPage(int pageNumber) {
    if (!fDocumentHelper) return false;
    const dtpDocumentNS::PageToPlanMap plans = fDocument.getPageToPlanMap();
    const auto plan = plans.find(pageNumber);
    if (plan == plans.end()) return false;
    unplacePlan(*fDocumentHelper, plan->second);
    return true;
}

bool dtpFlatPlanHandler::unmountPageCell(const dtpPlanMountRef& mountRef) {
    if (!fDocumentHelper) return false;
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    // Collected first: destroying items under a running iterator would upset it.
    std::vector<std::unique_ptr<dtpPageItem>> mounted;
    if (std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &fDocument)) {
        while (items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || !item->getPageItemHelper()) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            // The same object placed by another plan, another cell or a pagination stays.
            if (record.plannedPageID != mountRef.planID || !sameCell(record.cell, mountRef.cell)) continue;
            if (std::find(mountRef.objects.begin(), mountRef.objects.end(), record.object) != mountRef.objects.end())
                mounted.push_back(std::move(item));
        }
    }
    for (const auto& item : mounted) item->destroy();
    const bool unplaced = fDocumentHelper->unplaceItem(mountRef);
    return !mounted.empty() || unplaced;
}
