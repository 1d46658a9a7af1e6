// The document facade's page plans: mounting and unmounting planned pages and cells, the
// maps between pages and plans, plan states and notes, and remounting cells from the plan
// as the server holds it now.

#include "indesign/logicCode/inKARNLogicDocCmd.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpCell.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::string_view kLayerActionKey = "0xa7a00kinKARNLogicStringKeyLayerActionCommand";
// Shared by mountPlannedPage and cellAction, as the next key is shared by both ways of unmounting.
constexpr std::string_view kMountPlanKey = "0xa7a00kKARNLogicMountPlanCmdKey";
constexpr std::string_view kUnmountPlanKey = "0xa7a00kKARNLogicUnmountPlanCmdKey";
constexpr std::string_view kTidyTagsKey = "0xa7a00kKARNLogicTidyMountTagsCmdKey";

// Plain sequences keep whatever was mounted before a failure.
inKARNLogicDocCmd::Frame plainFrame(std::string_view key, bool waitCursor) {
    // With endAlways set the sequence is ended even when the work returns false, so a false result
    // here reports a failure without taking anything back.
    return {.sequenceKey = key, .abortable = false, .waitCursor = waitCursor, .endAlways = true};
}

// The plan handlers report what failed in the log; the user learns only that the page was not
// mounted as planned.
bool alertWhenFailed(bool succeeded, const char* operation) {
    // The result is passed through unchanged, so a handler call can be wrapped in the return
    // statement and the frame still learns how it went.
    if (!succeeded)
        inKARNLogicFailureCollection::alertStepFailed(__FILE__, __LINE__, operation,
                                                      "0xa7a00kKARNMountPageErrorStringKey");
    return succeeded;
}

// What a remount needs of a mounted cell's first item, read before the cell is unmounted and the
// item goes with it.
struct MountedCellOrigin {
    // Names the planned page and the cell, and yields the mount reference used to unmount it.
    dtpKARNPlaceDataHolder place;
    // Supplies the context, master version and workspace with which the plan is requested and
    // mounted.
    dtpKARNPageItemDataHolder data;
};

// The first item stands for the whole cell. A cell without items, or whose first item can no
// longer be found, gives nullopt, and remountItems then leaves it alone.
std::optional<MountedCellOrigin> originOf(const dtpMountedItemsModel::MountedItems& mounted) {
    if (mounted.items.empty()) return std::nullopt;
    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(*mounted.items.begin(), -1);
    if (!item) return std::nullopt;
    return MountedCellOrigin{item->getPlaceDataHolder(), item->getKARNPageItemData()};
}

}  // namespace

std::vector<std::wstring> inKARNLogicDocCmd::checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                      const dtpKARNObjectRef& publication) {
    std::vector<std::wstring> accepted;
    // The answer leaves the work through the captured vector, because the frame itself passes on
    // only a bool. If the work is not run, accepted stays empty, which reads as no plan accepted.
    runInFrame({.sequenceKey = kLayerActionKey, .waitCursor = true, .endAlways = true, .sequenceFirst = true},
               [&](dtpDocument& document) {
                   accepted = document.checkPlansForPublication(planIDs, publication);
                   return true;
               });
    return accepted;
}

// Only the plan ID, the plan and its parent are taken from the state. A false result can mean
// either that there was no document or that the document refused.
bool inKARNLogicDocCmd::modifyPlansOnPage(int page, const dtpPagePlanState& state) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr && document->modifyPlansOnPage(page, state.planID, state.plan, state.parent);
}

bool inKARNLogicDocCmd::mountPlannedPage(const dtpObjectDetail& plannedPage) {
    return runInFrame(plainFrame(kMountPlanKey, true), [&](dtpDocument& document) {
        dtpFlatPlanHandler handler(document);
        return alertWhenFailed(handler.mountPlannedPage(plannedPage), "mountPlannedPage");
    });
}

// A failure reaches the user through the alert alone, since the frame's result is dropped and the
// caller gets nothing back.
void inKARNLogicDocCmd::unmountPlannedPage(const dtpObjectDetail& plannedPage) {
    runInFrame(plainFrame(kUnmountPlanKey, true), [&](dtpDocument& document) {
        dtpFlatPlanHandler handler(document);
        return alertWhenFailed(handler.unmountPlannedPage(plannedPage), "unmountPlannedPage");
    });
}

void inKARNLogicDocCmd::unmountPlanFromPage(int pageIndex) {
    runInFrame(plainFrame(kUnmountPlanKey, true), [&](dtpDocument& document) {
        // The handler knows pages by the number they show; callers here hold the page's index.
        const dtpDocumentHelper* helper = document.getDocumentHelper();
        dtpFlatPlanHandler handler(document);
        // The helper is tested first because the page number comes from it. A missing helper
        // counts as a failed unmount and raises the same alert.
        return alertWhenFailed(helper != nullptr && handler.unmountPlanFromPage(helper->getPageNumber(pageIndex)),
                               "unmountPlanFromPage");
    });
}

// An empty map is also what a missing document gives, so callers cannot tell the two cases apart
// from the result. The same holds for the other getters here that return a collection.
dtpDocumentNS::DocumentToPlanMap inKARNLogicDocCmd::getDocumentToPlanMap() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr ? document->getDocumentToPlanMap() : dtpDocumentNS::DocumentToPlanMap();
}

dtpDocumentNS::PageToPlanMap inKARNLogicDocCmd::getPageToPlanMap() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr ? document->getPageToPlanMap() : dtpDocumentNS::PageToPlanMap();
}

dtpDocumentNS::PageToPlanMap inKARNLogicDocCmd::getPageToPlanMap(const dtpLocation& location) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr ? document->getPageToPlanMap(location) : dtpDocumentNS::PageToPlanMap();
}

std::vector<dtpPlanMountRef> inKARNLogicDocCmd::getItemsMountedFromPlan(const std::wstring& planID) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    const dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    return helper != nullptr ? helper->getItemsMountedFromPlan(planID) : std::vector<dtpPlanMountRef>();
}

std::map<std::wstring, dtpPagePlan> inKARNLogicDocCmd::getMountedPlanData(const std::wstring& planID) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr ? document->getMountedPlanData(planID) : std::map<std::wstring, dtpPagePlan>();
}

void inKARNLogicDocCmd::tidyTags() {
    // The work returns true whatever tidyTags did, as no outcome is looked at, and this is the one
    // plain frame that asks for no wait cursor.
    runInFrame(plainFrame(kTidyTagsKey, false), [](dtpDocument& document) {
        document.tidyTags();
        return true;
    });
}

void inKARNLogicDocCmd::pickupPlanItems(const UIDRef& sourceDocument, const dtpKARNObjectRef& plan,
                                        const std::vector<std::wstring>& versions, const dtpObjectDetail& page,
                                        int index) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return;
    // The source gets its own dtpDocument for the length of this call, built on a helper for the
    // given reference, while the facade's document does the picking up.
    const dtpDocument source(new inKARNDocumentHelper(sourceDocument));
    document->pickupPlanItems(source, plan, versions, page, index);
}

IinKARNLogicDocCmd::MountedCells inKARNLogicDocCmd::getMountedCells() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    return helper != nullptr ? helper->getMountedCells() : MountedCells();
}

// Replaces what each cell shows with the plan as it is now. The plan is requested once, for the
// planned page of the first cell, and each cell is then looked up in it by ID, so the cells passed
// in should belong to one planned page.
void inKARNLogicDocCmd::remountItems(MountedCells& cells) {
    if (cells.empty()) return;
    // If the first cell has no readable origin there is nothing to build the request from, and the
    // whole call ends without a change, even if later cells could be read.
    const std::optional<MountedCellOrigin> first = originOf(cells.begin()->second);
    if (!first) return;

    const dtpContextID& context = first->data.getContextID();
    const dtpObjectDetailRequest request(
        dtpDBInterface::getMainWorkspaceID(), context,
        dtpKARNObjectRef::Factory::createAssetObjectRef(first->place.plannedPageID,
                                                        dtpKARNObjectRef::Factory::PlannedPage),
        context, first->data.getMasterVersionObjectID(), L"");
    dtpObjectDetail plan = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // No cell has been unmounted up to here, so a plan that cannot be fetched leaves the page as
    // it was.
    if (!dtpDBInterface::it()->isOK(plan)) return;

    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return;
    dtpFlatPlanHandler handler(*document);
    const std::vector<dtpPagePlan::CellArea>& areas = plan.pagePlan.cellAreas;
    for (const auto& [cell, mounted] : cells) {
        // This must be read before the unmount below, which needs its mount reference and takes
        // away the item it was read from.
        const std::optional<MountedCellOrigin> origin = originOf(mounted);
        if (!origin) continue;
        const auto area = std::find_if(areas.begin(), areas.end(), [&](const dtpPagePlan::CellArea& candidate) {
            return candidate.cellID == origin->place.cell.cellID;
        });
        // A cell the plan no longer has keeps what it shows.
        if (area == areas.end()) continue;
        // One plan object serves the whole loop, so the workspace has to be set anew for each cell
        // or it would carry over from the cell before.
        plan.workspace = origin->data.getWorkspaceID();
        // The old content goes first, and only once the cell is known to exist in the new plan;
        // the other order would leave old and new content mounted together.
        handler.unmountPageCell(origin->place.toPlanMountRef());
        // The handler takes the cell's position in the plan, not its ID. With areas whose IDs are
        // 4, 7 and 9, cell 7 is found at position 1. The position comes from the fetched plan, so
        // it stays right when cells were reordered since mounting.
        handler.mountPageCell(plan, static_cast<int>(area - areas.begin()));
    }
}

bool inKARNLogicDocCmd::cellAction(const dtpObjectDetail& plan, const std::vector<dtpPlanMountRef>& mountRefs,
                                   const std::vector<int>& cells, const std::wstring& name) {
    // Unlike mounting a page, a failure raises no alert here. The caller gets the false result and
    // has to tell the user if that is wanted.
    return runInFrame(plainFrame(kMountPlanKey, true), [&](dtpDocument& document) {
        return dtpVariantFlatPlanHandler::cellAction(document, plan, mountRefs, cells, name);
    });
}

std::vector<dtpPagePlanState> inKARNLogicDocCmd::getPagePlanState(const dtpKARNObjectRef& plan) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    return document != nullptr ? document->getPagePlanState(plan) : std::vector<dtpPagePlanState>();
}

void inKARNLogicDocCmd::importNotes() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document != nullptr) document->importNotes();
}
