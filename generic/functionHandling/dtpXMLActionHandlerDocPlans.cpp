// The document action that applies page-plan changes: per planned page, cells unmounted,
// mounted again, and mount objects turned into pickups of another document before that.

#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <string>
#include <vector>

namespace {

// Turns, in every cell, the first mount of the node into a pickup of the document the change
// names. Only this action's copy of the plan changes, for the cell mounts that follow.
void pickUpNode(dtpPagePlan& plan, const dtpXMLElement& change) {
    // Both references pair an ID attribute with a type attribute: the first says which object to
    // look for, the second what is placed instead of it.
    const dtpKARNObjectRef node = change.getKARNObjectRef(L"nodeID", L"nodeType");
    const dtpKARNObjectRef pickupDocument = change.getKARNObjectRef(L"pickupDocumentID", L"pickupType");
    const std::wstring& revision = change.getAttrValue(L"pickupRevision");
    for (dtpPagePlan::CellArea& cell : plan.cellAreas) {
        for (dtpPagePlan::MountObject& mount : cell.mounts) {
            // A cell without the node passes through unchanged, and mount.object itself is kept,
            // so the mount still belongs to the node.
            if (mount.object != node) continue;
            mount.placeObject = pickupDocument;
            mount.placeVersion = revision;
            mount.isTemplate = false;
            // Leaves only the inner loop, so a node mounted in three cells becomes three pickups,
            // while a second mount of it in the same cell stays as it was.
            break;
        }
    }
}

// Acts on the first mount whose cell has the ID and then stops; an ID that matches no mount leaves
// the document as it is.
void unmountCell(dtpFlatPlanHandler& handler, const std::vector<dtpPlanMountRef>& mounted, const std::wstring& cellID) {
    for (const dtpPlanMountRef& mount : mounted) {
        if (mount.cell.cellID != cellID) continue;
        handler.unmountPageCell(mount);
        return;
    }
}

// The handler takes a cell by its index in the plan, so the ID is first turned into one; an ID the
// plan lacks mounts nothing.
void mountCell(dtpFlatPlanHandler& handler, const dtpObjectDetail& plannedPage, const std::wstring& cellID) {
    const std::vector<dtpPagePlan::CellArea>& cells = plannedPage.pagePlan.cellAreas;
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (cells[index].cellID != cellID) continue;
        handler.mountPageCell(plannedPage, static_cast<int>(index));
        return;
    }
}

}  // namespace

// Changes run in the order of the child elements, so a "nodePickup" affects only the
// "planChangeCell" elements after it in the same "planUpdate". Skipped updates show up in the log
// alone, since the answer is "OK" either way.
std::wstring dtpXMLActionHandler::plansUpdate(dtpDocument& document, const dtpXMLElement& request,
                                              const std::wstring&) {
    dtpFlatPlanHandler handler(document);
    for (const dtpXMLElement& update : request.children) {
        const std::wstring& planID = update.getAttrValue(L"planID");
        if (update.name != L"planUpdate" || planID.empty()) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid element %ls/%ls", update.name.c_str(),
                                 planID.c_str());
            continue;
        }
        const dtpContextID context = update.getContextID(L"contextID");
        const dtpObjectDetailRequest fetch(dtpDBInterface::getMainWorkspaceID(), context,
                                           dtpKARNObjectRef::Factory::createPlannedPageObjectRef(planID), context, L"",
                                           L"");
        // Fetched anew for each update, so pickups made in one "planUpdate" are not seen by the
        // next, even for the same plan.
        dtpObjectDetail plannedPage = dtpObjectRetrievalInterface::it()->getObjectDetail(fetch, true);
        if (!dtpDBInterface::it()->isOK(plannedPage)) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Unable to find plan for ID: %ls", planID.c_str());
            continue;
        }

        const dtpDocumentHelper* helper = document.getDocumentHelper();
        // Listed once, before the changes: a "pageDelete" finds only cells mounted before this
        // update began, and finds none when the document has no helper.
        const std::vector<dtpPlanMountRef> mounted =
            helper != nullptr ? helper->getItemsMountedFromPlan(planID) : std::vector<dtpPlanMountRef>();
        for (const dtpXMLElement& change : update.children) {
            if (change.name == L"nodePickup") pickUpNode(plannedPage.pagePlan, change);
            else if (change.name == L"pageDelete") unmountCell(handler, mounted, change.getAttrValue(L"cellID"));
            else if (change.name == L"planChangeCell") mountCell(handler, plannedPage, change.getAttrValue(L"cellID"));
        }
    }
    return L"OK";
}
