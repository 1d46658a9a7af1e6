// Planned pages and cells picked up from the plan's pickup page, a page of an earlier
// publication.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/placeHandling/dtpPagePickupPlaceHandler.h"

// The request is made with kNoCell because the page is picked up as a whole. A handler that could
// not be created counts as a failed pickup.
bool dtpFlatPlanHandler::pickUpPlannedPage(const dtpObjectDetail& plannedPage, const dtpLocation& pageLocation) {
    dtpPlaceData request = initPlaceData(plannedPage, kNoCell, pageLocation);
    const std::unique_ptr<dtpPagePickupPlaceHandler> pickup =
        dtpPagePickupPlaceHandler::createPagePickupHandler(fDocument, request, plannedPage);
    return pickup && pickup->placeUsingPickup(*this, plannedPage, pageLocation);
}

// The result starts as false and changes only through the placement, so a missing path or an
// unopened document falls through to the closing event and is returned as a failure.
bool dtpFlatPlanHandler::pickUpCell(const dtpObjectDetail& plannedPage, dtpPlaceData& request) {
    dtpKARNLogicEvent::it()->beforeMount(request, fDocument);
    const dtpPagePlan& plan = plannedPage.pagePlan;
    const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(plan.publicationPageVersion);
    // Only the first path is used, even when the pickup page can be reached by several.
    const std::vector<std::vector<dtpObjectDetail>> paths =
        dtpObjectRetrievalInterface::it()->getPathsToObject(dtpObjectDetailRequest(version, plan.pickupPage));
    bool result = false;
    // The path ends with the pickup page; the document that holds it comes just before.
    if (!paths.empty() && paths.front().size() >= 2) {
        // In a path of three objects this is index 1, the one before the page. The size test above
        // keeps the unsigned subtraction from wrapping round.
        const dtpObjectDetail& holder = paths.front()[paths.front().size() - 2];
        // The document is opened in the context of the pickup page's version and in the main
        // workspace, not in the planned page's own context and workspace.
        std::unique_ptr<dtpCachedDoc> source(dtpCachedDoc::Factory::open(
            version.context, dtpDBInterface::getMainWorkspaceID(), holder.object, dtpCachedDoc::Factory::TEMPLATE));
        if (source) {
            request.mountSource = holder.object.objectID;
            request.mountType = dtpPlaceData::SERVER_LAYOUT;
            dtpPagePickupPlaceHandler pickup(source, fDocument, request, getPageNumberForPlannedPage(plannedPage));
            result = pickup.placeUsingPickup(*this, plannedPage, request.destLocation);
        }
    }
    // The pickup handler's scope has ended by here, so the event is given no handler. It is raised
    // on every path, to match beforeMount.
    dtpKARNLogicEvent::it()->afterMount(request, fDocument, nullptr);
    return result;
}
