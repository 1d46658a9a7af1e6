/*
 * Copies the items of one page in a source document onto a planned page, shifted so that the
 * margins meet, and records the copies as placed. The factory finds the page number and the
 * document holding the page, and gives no handler when either fails. placeUsingPickup then lends
 * the plan's objects to members for the length of the base class's run, and markPlacedItems
 * depends on them. buildItemsToCopy chooses the source items; markPlacedItems finds each copy's
 * object and builds a request for it.
 */
#include "generic/placeHandling/dtpPagePickupPlaceHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <sstream>

namespace {

// The pickup page's number as its name gives it; -1 when the name is no number.
int pageNumberFromName(const std::wstring& name) {
    // Only the start of the name has to be a number: "12 left" gives 12, while "A12" gives -1. The
    // failed read is answered explicitly because the stream may have written 0 into number.
    std::wistringstream stream(name);
    int number = -1;
    if (!(stream >> number)) return -1;
    return number;
}

// The page's own text, graphic and group items, never those of its master.
dtpPageItemFilter pageItemFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
}

// The text items of a group, inside tables and nested groups as well.
dtpPageItemFilter groupTextFilter() {
    return dtpPageItemFilter::withFlags(true, false, false, true, true, false, true, false, false, false);
}

}  // namespace

std::unique_ptr<dtpPagePickupPlaceHandler> dtpPagePickupPlaceHandler::createPagePickupHandler(
    dtpDocument& destination, dtpPlaceData& request, const dtpObjectDetail& plannedPage) {
    const dtpObjectDetailRequest pickupPage(request.versionDetail, plannedPage.pagePlan.pickupPage);
    dtpObjectRetrievalInterface* retrieval = dtpObjectRetrievalInterface::it();
    const int pageNumber = pageNumberFromName(retrieval->getObjectDetail(pickupPage, true).name);
    // Zero and negative page numbers are refused together with the -1 of an unreadable name,
    // before a source document is opened.
    if (pageNumber <= 0) return nullptr;

    const std::vector<std::vector<dtpObjectDetail>> paths = retrieval->getPathsToObject(pickupPage);
    // Only the first path counts. With three entries in it the page is entry 2 and its holder
    // entry 1; a path of one entry has no holder, and the subtraction below would run under zero.
    if (paths.empty() || paths.front().size() < 2) return nullptr;
    // The page lies directly below the document that holds it.
    const dtpObjectDetail& holder = paths.front()[paths.front().size() - 2];
    std::unique_ptr<dtpCachedDoc> source(dtpCachedDoc::Factory::open(
        plannedPage.context, plannedPage.workspace, holder.object, dtpCachedDoc::Factory::TEMPLATE));
    if (!source) return nullptr;
    return std::make_unique<dtpPagePickupPlaceHandler>(source, destination, request, pageNumber);
}

// The base binds to *source before the pointer is moved into fSourceDocument. Moving the pointer
// leaves the document where it is, so fTemplateDoc stays valid; source must not be null on entry.
dtpPagePickupPlaceHandler::dtpPagePickupPlaceHandler(std::unique_ptr<dtpCachedDoc>& source, dtpDocument& destination,
                                                     dtpPlaceData& request, int pageNumber)
    : dtpLayoutPlaceHandler(*source, destination, request, false),
      fPageNumber(pageNumber),
      fSourceDocument(std::move(source)) {}

// The source document goes before the base destructors run, so nothing they do may reach through
// fTemplateDoc.
dtpPagePickupPlaceHandler::~dtpPagePickupPlaceHandler() { fSourceDocument.reset(); }

bool dtpPagePickupPlaceHandler::placeUsingPickup(const dtpFlatPlanHandler& flatPlanHandler,
                                                 const dtpObjectDetail& plannedPage, const dtpLocation& pageLocation) {
    dtpDocumentHelper* sourceHelper = fTemplateDoc->getDocumentHelper();
    if (sourceHelper == nullptr || fTargetDocHelper == nullptr) return false;
    fFlatPlanHandler = &flatPlanHandler;
    fPlannedPage = &plannedPage;
    fPlannedPageLocation = &pageLocation;

    dtpSpaceUsageModel::PageInfo from, to;
    sourceHelper->getPageInfo(from, sourceHelper->getPageIndex(fPageNumber));
    fTargetDocHelper->getPageInfo(to, static_cast<int>(fPagePlaceData.pageIndex));
    // The margins line up: left edges on each other, and the top margins as far from the
    // pages' middles as the pages' heights allow.
    const double dx = to.margin.left - from.margin.left;
    // With y counted from each page's middle, take a source 800 high with its margin 50 below the
    // top and a target 700 high with 40: dy is 50 - 10 = 40, which moves the margin from -350 to
    // -310. Pages of equal height leave only the difference of the margin distances.
    const double dy = ((from.page.bottom - from.page.top) - (to.page.bottom - to.page.top)) * 0.5 +
                      ((to.margin.top - to.page.top) - (from.margin.top - from.page.top));

    dtpKARNLogicEvent::it()->beforePagePickup(*fTargetDoc, *fPlaceData, this);
    performPlaceOfPlaceData(true, dx, dy);
    dtpKARNLogicEvent::it()->afterPagePickup(*fTargetDoc, *fPlaceData);

    // Cleared because the caller's objects may not outlive this call; a later markPlacedItems then
    // stops at its guard instead of following stale pointers.
    fFlatPlanHandler = nullptr;
    fPlannedPage = nullptr;
    fPlannedPageLocation = nullptr;
    return true;
}

// The bounds and both deltas stay as the caller passed them; only pageIndex is written. The items
// returned are released from their unique_ptr, so the caller owns them.
std::set<dtpPageItem*> dtpPagePickupPlaceHandler::buildItemsToCopy(dtpSpaceUsageModel::Rectangle&, int& pageIndex,
                                                                   double&, double&) {
    std::set<dtpPageItem*> result;
    const dtpDocumentHelper* sourceHelper = fTemplateDoc->getDocumentHelper();
    if (sourceHelper == nullptr) return result;
    pageIndex = sourceHelper->getPageIndex(fPageNumber);
    const dtpPageItemFilter filter = pageItemFilter();
    const std::unique_ptr<dtpPageItemIterator> items = sourceHelper->createPageItemIteratorForNthPage(filter, pageIndex);
    while (items && items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        const std::wstring layer = item->getLayerName();
        // An item dropped here for its layer is not offered to the observers below.
        if (!fSingleVersionNoLayers && fPickupLayers.count(layer) == 0) continue;

        const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
        bool include = data.frameType != dtpKARNPageItemDataHolder::FURNITURE;
        if (include && !data.noteID.empty()) {
            dtpLogMessage::info(__FILE__, __LINE__, __func__, "Note page item excluded from pickup list");
            include = false;
        } else if (include && fAppData != nullptr && layer == fAppData->noteLayer) {
            dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                                   "Page item is on plan-note layer but not a note.  Excluded from pickup list");
            include = false;
        }
        // Observers get the item with the verdict so far, and include is read again afterwards, so
        // they can overturn it either way.
        dtpKARNLogicEvent::it()->notifyItemPickup(this, item.get(), include);
        if (!include) continue;
        manageVersionChangeState(item);
        result.insert(item.release());
    }
    return result;
}

// Answers by value, so the object outlives the group member it was read from, which is freed at
// the end of its round. An item that is no group and has no object gives an empty one.
dtpKARNObjectRef dtpPagePickupPlaceHandler::objectOf(const dtpPageItem& copy) {
    const dtpKARNObjectRef& own = copy.getKARNPageItemData().object;
    if (!own.empty() || !copy.isGroupItem()) return own;
    const dtpPageItemFilter filter = groupTextFilter();
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, &copy);
    while (members && members->hasNext()) {
        const std::unique_ptr<dtpPageItem> member = members->get();
        if (member && !member->getKARNPageItemData().object.empty()) return member->getKARNPageItemData().object;
    }
    return dtpKARNObjectRef();
}

// Follows the plan pointers unchecked, so it may run only behind the guard of markPlacedItems.
dtpPlaceData dtpPagePickupPlaceHandler::requestFor(const dtpKARNObjectRef& object) const {
    dtpPlaceData request = fFlatPlanHandler->getPlaceDataForObject(object, *fPlannedPage, *fPlannedPageLocation);
    const dtpPagePlan& plan = fPlannedPage->pagePlan;
    // A cursor at or past the end of the items leaves nothing to place. If the plan names no
    // pickup page either, that spent request goes back as it is, and markPlacedItems skips the
    // copy.
    if (request.itemCursor >= request.items.size() && !plan.pickupPage.objectID.empty()) {
        // No cell mounts the object: the copy belongs to the planned page.
        request = dtpPlaceData();
        request.init(dtpContextID());
        request.setMountOptions(false, false, false, 0);
        request.plannedPage = fPlannedPage->object;
        request.cellLeft = request.cellTop = request.cellRight = request.cellBottom = 0;
        request.cellID.clear();
        request.setDestLocation(*fPlannedPageLocation);
        if (dtpDBInterface::it()->getObjectTypeKind(object) == 2)
            request.appendItem(object, dtpAttribID(), dtpPlaceData::ASSET_TEXT);
        else
            request.appendItem(object);
        for (const std::wstring& version : plan.versionObjectIDs) request.addVersionObjectID(version);
    }
    return request;
}

void dtpPagePickupPlaceHandler::markPlacedItems(std::vector<dtpPageItem*>& copies, double deltaX, double deltaY) {
    if (fFlatPlanHandler == nullptr || fPlannedPage == nullptr || fPlannedPageLocation == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "markPlacedItems called before place.  Marking of items failed.");
        return;
    }
    const std::wstring& pickupPage = fPlannedPage->pagePlan.pickupPage.objectID;
    for (dtpPageItem* copy : copies) {
        if (copy == nullptr || copy->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::FURNITURE) continue;
        const dtpKARNObjectRef object = objectOf(*copy);
        if (object.empty()) continue;
        // Each copy is recorded with a request of its own: the caller's request stays that of
        // its cell, which its offer note and the events after the pickup still need.
        dtpPlaceData request = requestFor(object);
        if (request.itemCursor >= request.items.size()) continue;
        // Set after requestFor, so a request from a cell and one made for the page name the same
        // source and mount type.
        request.mountSource = pickupPage;
        request.mountType = dtpPlaceData::SERVER_LAYOUT;
        std::vector<dtpPageItem*> one{copy};
        fTargetDoc->markPlacedItems(request, one, fVersionMapping, deltaX, deltaY);
    }
}
