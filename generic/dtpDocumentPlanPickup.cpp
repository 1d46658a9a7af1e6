// Picking a planned page's items up from another document: what a plan mounted into the
// first source page it dominates is copied onto a page of this document, cell by cell, and
// marked as placed from its cell of the destination's planned page.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/dtpVersionDetailList.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using CopyLayerMap = std::map<std::wstring, std::set<std::wstring>>;

// Each document layer that a version maps onto is copied onto the layer of the same name.
CopyLayerMap copyLayerMap(const std::vector<std::wstring>& versions) {
    CopyLayerMap layers;
    for (const dtpVersionDetail& version : dtpVersionInterface::it()->getMapping(versions)) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            layers[mapping.documentLayer] = {mapping.documentLayer};
        }
    }
    return layers;
}

// The number of the first page, in page-number order, that the plan dominates; -1 when none.
int firstPageOfPlan(const dtpDocumentNS::PageToPlanMap& pages, const std::wstring& planID) {
    for (const auto& [pageNumber, pagePlan] : pages) {
        if (pagePlan == planID) return pageNumber;
    }
    return -1;
}

}  // namespace

void dtpDocument::pickupPlanItems(const dtpDocument& source, const dtpKARNObjectRef& plan,
                                  const std::vector<std::wstring>& versions, const dtpObjectDetail& page, int index) {
    dtpDocumentHelper* const from = source.getDocumentHelper();
    if (!fHelper || index >= fHelper->getNumPages() || from == nullptr) return;
    const CopyLayerMap layers = copyLayerMap(versions);

    const int sourcePage = firstPageOfPlan(source.getDocumentToPlanMap().createPageToPlanMap(), plan.objectID);
    if (sourcePage == -1) return;
    dtpLocation sourceOrigin;
    dtpLocation destinationOrigin;
    if (!from->getPageNCoordinates(sourcePage, sourceOrigin)) return;
    if (!fHelper->getPageNCoordinates(fHelper->getPageNumber(index), destinationOrigin)) return;
    // The copies keep their height on the page and move across by the pages' distance.
    const double dx = destinationOrigin.x - sourceOrigin.x;

    const std::vector<dtpPlanMountRef> mounts = from->getItemsMountedFromPlan(plan.objectID);
    const dtpVersionDetailList destinationVersions =
        dtpVersionInterface::it()->getMapping(page.pagePlan.versionObjectIDs);
    for (const dtpPlanMountRef& mount : mounts) {
        dtpPlaceData placeData;
        for (const dtpKARNObjectRef& object : mount.objects) placeData.appendItem(object);
        dtpLocation cellOrigin;
        fHelper->getPageNCoordinates(fHelper->getPageNumber(index), cellOrigin);
        cellOrigin.x += fHelper->convertMillimetresToPoints(mount.cell.left);
        cellOrigin.y += fHelper->convertMillimetresToPoints(mount.cell.top);
        placeData.plannedPage = page.object;
        placeData.cellLeft = mount.cell.left;
        placeData.cellTop = mount.cell.top;
        placeData.cellRight = mount.cell.right;
        placeData.cellBottom = mount.cell.bottom;
        placeData.cellID = mount.cell.cellID;
        placeData.setDestLocation(cellOrigin);
        placeData.mountSource = mount.templateText;
        placeData.mountType = mount.mountType;

        std::set<dtpPageItem*> items;
        for (const dtpKARNObjectRef& object : mount.objects) from->getMountedItems(items, object);
        std::vector<dtpPageItem*> copies;
        from->copyToDestination(index, 0.0, dx, items, fHelper.get(), layers, copies);
        fHelper->markPlacedItems(placeData, copies, getLayerDataMap(destinationVersions, copies));
        for (dtpPageItem* item : items) delete item;
        for (dtpPageItem* copy : copies) delete copy;
    }
}
