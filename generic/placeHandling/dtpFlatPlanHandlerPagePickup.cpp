// Planned pages and cells picked up from the plan's pickup page, a page of an earlier
// publication.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"

bool dtpFlatPlanHandler::pickUpPlannedPage(const dtpObjectDetail& /*plannedPage*/, const dtpLocation& /*pageLocation*/) {
    return false;
}

bool dtpFlatPlanHandler::pickUpCell(const dtpObjectDetail& /*plannedPage*/, dtpPlaceData& request) {
    dtpKARNLogicEvent::it()->beforeMount(request, fDocument);
    dtpKARNLogicEvent::it()->afterMount(request, fDocument, nullptr);
    return false;
}
