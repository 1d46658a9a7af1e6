/*
 * Copies a finished layout into the destination document and fills the copies with data for the
 * request. Construction gathers the version mapping, the layer maps and the column data of the
 * place position. place() wraps performPlaceOfPlaceData() in two events, which in turn relies on
 * copyFramesToDestination() for selecting, positioning, copying and relinking. The place position
 * is shared state: validatePlaceLocation() may move it before the copy, and the update loop lowers
 * it to the bottom of what was placed. Raw item pointers pass between the steps, so ownership
 * changes hands at fixed points.
 */
#include "generic/placeHandling/dtpLayoutPlaceHandler.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"

#include <algorithm>

namespace {

// Uses top plus half the height, so a page starting at 100 and ending at 900 gives 500. Without a
// helper or page information the centre counts as 0.
double verticalCentre(const dtpDocumentHelper* helper, int pageIndex) {
    dtpSpaceUsageModel::PageInfo info;
    if (helper == nullptr || !helper->getPageInfo(info, pageIndex)) return 0;
    return info.page.top + (info.page.bottom - info.page.top) * 0.5;
}

}  // namespace

dtpLayoutPlaceHandler::dtpLayoutPlaceHandler(dtpDocument& source, dtpDocument& destination, dtpPlaceData& request,
                                             bool flag)
    : dtpPlaceHandler(source, destination, request), fFlag(flag) {
    // The mapping has to be loaded first, because both the layer bookkeeping and the
    // single-version test below read it.
    fVersionMapping = getVersionMapping();
    fAppData = &dtpKARNUtils::getKARNAppDataHolder(false);
    fTargetDoc->getColumnData(fPagePlaceData, *fPlaceLocation, false);
    if (fPlaceAdaptor != nullptr)
        fPlaceAdaptor->storeLayoutPickupMappingInfo(fPickupLayers, fLayerMap, fLayerVersions, fLayerVersionIDs);
    else
        storeMappingInfo();
    // With one version and no layer mappings fPickupLayers stays empty, so isItemToProcess() needs
    // this flag to accept items without a layer match.
    fSingleVersionNoLayers = fVersionMapping.size() == 1 && fVersionMapping.front().layerMappings.empty();
}

dtpLayoutPlaceHandler::~dtpLayoutPlaceHandler() {
    fPickupLayers.clear();
    fLayerMap.clear();
    fLayerVersions.clear();
    fLayerVersionIDs.clear();
    fVersionMapping.clear();
}

void dtpLayoutPlaceHandler::storeMappingInfo() {
    for (const dtpVersionDetail& version : fVersionMapping) {
        // The template layer key plays no part here. The source is a finished layout whose items
        // already lie on document layers, so a layer maps to itself.
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            const std::wstring& layer = mapping.documentLayer;
            fPickupLayers.insert(layer);
            fLayerMap[layer] = {layer};
            dtpVersionDetail owner;
            owner.versionID = mapping.ownerVersionID;
            owner.context = mapping.ownerContextID;
            owner.workspace = mapping.ownerWorkspaceID;
            // When several versions map onto one layer, the last mapping decides the owner, while
            // the ID set below gathers them all. Versions A and B sharing a layer owned by A give
            // owner A and the set {A, B}.
            fLayerVersions[layer] = owner;
            fLayerVersionIDs[layer].insert(version.versionID);
        }
    }
}

dtpPageItemFilter dtpLayoutPlaceHandler::memberFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
}

bool dtpLayoutPlaceHandler::place() {
    // Returns before the first event, so observers see either both pickup events or neither. A
    // pickup that fails later still sends the closing one.
    if (fTemplateDoc->getDocumentHelper() == nullptr || fTargetDocHelper == nullptr) return false;
    dtpKARNLogicEvent::it()->beforeLayoutPickup(*fTargetDoc, *fPlaceData, this);
    const bool placed = performPlaceOfPlaceData(false, 0, 0);
    fTargetDocHelper->refreshAllLayers();
    dtpKARNLogicEvent::it()->afterLayoutPickup(*fTargetDoc, *fPlaceData);
    return placed;
}

bool dtpLayoutPlaceHandler::performPlaceOfPlaceData(bool useGivenShift, double dx, double dy) {
    std::vector<dtpPageItem*> copies;
    if (!copyFramesToDestination(copies, useGivenShift, dx, dy)) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLayerMismatchKey", dtpLog::Error);
        return false;
    }
    // An empty result is not a layer mismatch: nothing in the source qualified, or a document
    // helper was absent. It gets its own alert.
    if (copies.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoDataMountedKey", dtpLog::Error);
        return false;
    }
    // Owned from here on; each moves into its template item below.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    for (dtpPageItem* copy : copies) owned.emplace_back(copy);

    // The requests of all copies go into one holder and are fetched together before the first
    // update, so the updates need not query the server item by item.
    dtpQueryHolder holder;
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fTryTableContent = true;
    options.fVersionChange = fVersionChange ? 1 : 0;
    fPlaceData->forceUpdate = options.fForced;
    for (const std::unique_ptr<dtpPageItem>& copy : owned) copy->getUpdateQuery(holder, options, false);
    // Tables were read whole; the update itself keeps to the table content it can reuse.
    options.fAllTable = false;
    dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);

    double lowest = fPlaceLocation->y;
    dtpKARNLogicEvent::TemplateItemList items;
    // Runs backwards because copyFramesToDestination() appends group members behind the top-level
    // copies; members are therefore updated before the groups that contain them.
    for (auto copy = owned.rbegin(); copy != owned.rend(); ++copy) {
        (*copy)->setLockState(false);
        (*copy)->update(options);
        double left = 0, top = 0, right = 0, bottom = lowest;
        // Keeps the largest bottom edge. From a place position of 100, bottoms of 250 and 180 give
        // 250; a copy whose location cannot be read leaves the value alone.
        if ((*copy)->getLocation(left, top, right, bottom, true, false)) lowest = std::max(lowest, bottom);
        items.push_back(new dtpTemplateItem(*copy, nullptr));
    }
    fPlaceLocation->y = lowest;

    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    // Observers get the finished items while the list still exists; it is deleted directly
    // afterwards.
    dtpKARNLogicEvent::it()->completedMountItems(items, this);
    deleteItemList(items);
    return true;
}

bool dtpLayoutPlaceHandler::copyFramesToDestination(std::vector<dtpPageItem*>& copies, bool useGivenShift, double dx,
                                                    double dy) {
    // A true result from the check means the layers do not match, the one case in which this
    // method returns false.
    if (checkLayerVersionMatch(fVersionMapping)) return false;
    dtpDocumentHelper* sourceHelper = fTemplateDoc->getDocumentHelper();
    // Subclasses enter here without the checks of place(): without documents nothing is copied.
    if (sourceHelper == nullptr || fTargetDocHelper == nullptr) return true;

    dtpSpaceUsageModel::Rectangle bounds;
    int sourcePage = 0;
    double deltaX = 0, deltaY = 0;
    std::set<dtpPageItem*> items = buildItemsToCopy(bounds, sourcePage, deltaX, deltaY);
    if (items.empty()) return true;

    validatePlaceLocation(bounds);
    // Read only after validatePlaceLocation(), which may have moved the placement to another
    // column or page.
    const int destinationPage = static_cast<int>(fPagePlaceData.pageIndex);
    if (!useGivenShift) {
        // Shifts the corner of the bounds to the place position. For y with place 300, top 100, a
        // source centre of 400 and a destination centre of 500, dy is 200 - 100 = 100.
        dx = fPlaceLocation->x - bounds.left;
        // The layout keeps its place relative to the page's middle.
        dy = (fPlaceLocation->y - bounds.top) +
             (verticalCentre(sourceHelper, sourcePage) - verticalCentre(fTargetDocHelper, destinationPage));
    }
    sourceHelper->copyToDestination(destinationPage, dy, dx, items, fTargetDocHelper, fLayerMap, copies);
    // Only the top-level copies are recorded, since the group members join the list further down.
    markPlacedItems(copies, deltaX, deltaY);

    dtpKARNDocDataHolder documentData(fTargetDocHelper->getKARNDocData());
    // One map serves all copies, so items that shared a template section in the source share the
    // new one too.
    std::map<long, long> sections;
    for (dtpPageItem* copy : copies) recursivelyCheckForTemplateSections(documentData, sections, copy);

    const dtpPageItemFilter filter = memberFilter();
    // Collected apart because adding to copies inside the loop over it would invalidate the
    // iteration.
    std::vector<dtpPageItem*> children;
    for (dtpPageItem* copy : copies) {
        relinkVersion(copy);
        // A group bound to an attribute is filled as a whole; its members are not items of
        // their own.
        const bool boundGroup = copy->isGroupItem() && !copy->getKARNPageItemData().attribID.id.empty();
        const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, copy);
        while (members && members->hasNext()) {
            std::unique_ptr<dtpPageItem> member = members->get();
            if (!member) continue;
            // Members of a bound group are relinked as well, but their wrappers are freed here
            // instead of being handed to the caller.
            relinkVersion(member.get());
            if (!boundGroup) children.push_back(member.release());
        }
    }
    copies.insert(copies.end(), children.begin(), children.end());
    // The source items were needed only for the copy; the set returned by buildItemsToCopy() is
    // owned here and has to be released.
    releasePageItemSet(items);
    return true;
}

void dtpLayoutPlaceHandler::markPlacedItems(std::vector<dtpPageItem*>& copies, double deltaX, double deltaY) {
    fTargetDoc->markPlacedItems(*fPlaceData, copies, fVersionMapping, deltaX, deltaY);
}

void dtpLayoutPlaceHandler::validatePlaceLocation(const dtpSpaceUsageModel::Rectangle& bounds) {
    if (fPagePlaceData.columns.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "dtpLayoutPlaceHandler::validatePlaceLocation Page Place Data is empty - should never "
                             "happen\n");
        return;
    }
    if (fPlaceData->fixedPosition) return;
    const double height = bounds.bottom - bounds.top;
    const double width = bounds.right - bounds.left;
    const dtpColumnData& first = fPagePlaceData.columns.front();
    // Moves on only from below the column's top: at the top, a layout taller than the column gains
    // nothing by moving. With a column from 50 to 700, y 600 and height 200 reach 800 and trigger
    // the move.
    if (fPlaceLocation->y > first.top && fPlaceLocation->y + height > first.bottom) {
        // The list is empty because relocation happens before anything has been copied, so there
        // are no template items to report yet.
        dtpKARNLogicEvent::TemplateItemList none;
        dtpKARNLogicEvent::it()->beforeRelocateMountItems(none, this);
        getNextActiveColumnData(fPlaceLocation->y + height, false, -1.0, true);
        dtpKARNLogicEvent::it()->afterRelocateMountItems(none, this);
    }
    if (fPlaceLocation->x + width > fPagePlaceData.right && fTargetDocHelper != nullptr) {
        const int pageIndex = static_cast<int>(fPagePlaceData.pageIndex);
        const int pageNumber = fTargetDocHelper->getPageNumber(pageIndex);
        // A layout wider than a last left-hand page runs onto the right-hand page of its spread.
        if (pageNumber % 2 == 0 && fTargetDocHelper->getNumPages() == pageIndex + 1) {
            dtpLocation unused;
            // Called for its effect on the document; the coordinates it returns are not used.
            fTargetDocHelper->getPageNCoordinates(pageNumber + 1, unused);
        }
    }
}
