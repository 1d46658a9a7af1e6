// Object cells: the cell's first mount object placed through its product template, picked up
// from the layout it names, or picked up from the plan's pickup page.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/placeHandling/dtpLayoutPlaceHandler.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include <algorithm>

namespace {

// An empty filter admits every plan; otherwise one shared version is enough. A filter of V1 and V2
// admits a plan for V2 and V3, but not one for V3 alone.
bool filterAdmitsPlan(const dtpPagePlan::MountObject& mount, const dtpPagePlan& plan) {
    if (mount.filterVersionObjectIDs.empty()) return true;
    return std::any_of(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end(),
                       [&](const std::wstring& version) {
                           return std::find(plan.versionObjectIDs.begin(), plan.versionObjectIDs.end(), version) !=
                                  plan.versionObjectIDs.end();
                       });
}

}  // namespace

// Returns true when there is nothing to mount, so that an empty or filtered cell does not count as
// a failure of the page; false means that a wanted mount did not succeed.
bool dtpFlatPlanHandler::mountObject(const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                                     dtpPlaceData& request) {
    const dtpPagePlan& plan = plannedPage.pagePlan;
    // The range test comes first because the expression after it indexes the cells. It also
    // catches a -1 converted to unsigned long, which becomes the largest value.
    if (cellIndex >= plan.cellAreas.size() || plan.cellAreas[cellIndex].mounts.empty()) return true;
    const dtpPagePlan::CellArea& cell = plan.cellAreas[cellIndex];
    const dtpPagePlan::MountObject& mount = cell.mounts.front();
    // A mount object for other markets than the plan's has nothing to show here.
    if (!filterAdmitsPlan(mount, plan)) return true;
    // Set before the branch so that a picked-up cell gets the price template as well.
    request.priceTemplateRef = mount.priceTemplate;
    if (!plan.pickupPage.empty() && cell.pickup) return pickUpCell(plannedPage, request);

    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    // Opening is put off into a lambda so that both branches can raise beforeMount first and open
    // the document only afterwards.
    const auto openPlaceObject = [&]() -> std::unique_ptr<dtpCachedDoc> {
        if (mount.placeObject.empty()) return nullptr;
        return std::unique_ptr<dtpCachedDoc>(dtpCachedDoc::Factory::open(
            plannedPage.context, plannedPage.workspace, mount.placeObject, dtpCachedDoc::Factory::TEMPLATE));
    };
    std::unique_ptr<dtpCachedDoc> source;
    // Declared after the source it is built on, so it is destroyed before that document is closed.
    std::unique_ptr<dtpPlaceHandler> handler;
    request.mountSource = mount.placeObject.objectID;
    if (!mount.isTemplate) {
        events->beforeMount(request, fDocument);
        source = openPlaceObject();
        // The layout branch sets the mount source to the plan's object again after beforeMount;
        // the template branch goes on with what the request holds by then.
        request.mountSource = mount.placeObject.objectID;
        request.mountType = dtpPlaceData::SERVER_LAYOUT;
        if (source) handler = std::make_unique<dtpLayoutPlaceHandler>(*source, fDocument, request, false);
    } else {
        request.mountType = dtpPlaceData::SERVER_DOCUMENT;
        events->beforeMount(request, fDocument);
        source = openPlaceObject();
        // When the place object is not named or cannot be opened, the cache is asked for a
        // document instead, and source is filled by that call.
        if (source || dtpPlaceHandler::openDocFromCache(request, source, fDocument))
            handler = std::make_unique<dtpModularPlaceHandler>(*source, fDocument, request);
    }
    const bool result = handler ? handler->place() : false;
    // Reached with a null handler too when no document was opened, so each beforeMount above is
    // followed by an afterMount.
    events->afterMount(request, fDocument, handler.get());
    return result;
}
