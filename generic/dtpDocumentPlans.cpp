// The document's page plans, read back from the place records of the items mounted from
// them and from the pages' own plan markings.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <algorithm>
#include <cmath>

namespace {

// Text and graphic frames, also inside groups, without tables in text.
const dtpPageItemFilter& planMapFilter() {
    // Built on the first call and shared by the later ones.
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, false, true, false, true, false, false, false);
    return filter;
}

// As above, with the tables in text, whose cells may hold mounts.
const dtpPageItemFilter& mountedPlanFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
    return filter;
}

// Outermost items only: a group measures as a whole.
const dtpPageItemFilter& templateSizeFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    return filter;
}

// Calls the operation with every item of the whole document the filter yields that has a
// page-item adapter, and with the index of the page that holds it.
template <class Operation>
void forEachPlanItem(const dtpDocument& document, const dtpPageItemFilter& filter, Operation operation) {
    if (document.getDocumentHelper() == nullptr) return;
    // The factory wants a mutable document, while the callers include const methods, hence the
    // cast.
    const std::unique_ptr<dtpPageItemIterator> iterator =
        dtpPageFactory::createPageItemIterator(filter, const_cast<dtpDocument*>(&document));
    if (!iterator) return;
    while (iterator->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        // The item is destroyed at the end of each round, so the operation must not keep its
        // address.
        if (item && item->getPageItemHelper() != nullptr) operation(*item, iterator->getPageIndex());
    }
}

// Edges are compared exactly, and the cell ID counts too. The mode is left out, so areas of
// different modes can belong to the same cell.
bool sameCell(const dtpPagePlan::CellArea& area, const dtpCell& cell) {
    return area.left == cell.left && area.top == cell.top && area.right == cell.right &&
           area.bottom == cell.bottom && area.cellID == cell.cellID;
}

// Every mount type other than SERVER_LAYOUT counts as a template. The version filter comes out
// sorted and without duplicates because it is copied from a set; addToExistingArea keeps it that
// way when it merges.
dtpPagePlan::MountObject createMountObject(const dtpKARNPlaceDataHolder& record,
                                           const std::set<std::wstring>& versions) {
    dtpPagePlan::MountObject mount;
    mount.object = record.object;
    mount.placeObject =
        dtpKARNObjectRef::Factory::createAssetObjectRef(record.templateName, dtpKARNObjectRef::Factory::DTPDocument);
    mount.isTemplate = record.mountType != dtpPlaceData::SERVER_LAYOUT;
    mount.filterVersionObjectIDs.assign(versions.begin(), versions.end());
    return mount;
}

// Fills in position and mode only; mounts or text are added by the caller.
dtpPagePlan::CellArea createCellArea(const dtpCell& cell, int mode) {
    dtpPagePlan::CellArea area;
    area.left = cell.left;
    area.top = cell.top;
    area.right = cell.right;
    area.bottom = cell.bottom;
    area.cellID = cell.cellID;
    area.mode = mode;
    return area;
}

// Says what an area holds. Notes and cell texts carry text, an ObjectsMode area starts with one
// mount, and a GalleyMode area collects the mounts of its whole cell.
enum CellMode : int { ObjectsMode = 0, CellTextMode = 1, PlanNoteMode = 2, GalleyMode = 3 };

// Adds the item's mount to an area of its cell that already holds it or gathers the cell's
// mounts; false when no area took it.
bool addToExistingArea(dtpPagePlan& plan, const dtpKARNPlaceDataHolder& record,
                       const std::set<std::wstring>& versions, bool noteOrCellText) {
    for (dtpPagePlan::CellArea& area : plan.cellAreas) {
        if (!sameCell(area, record.cell)) continue;
        // One area is enough for a note or cell text, whatever its mode. Reporting it as taken
        // keeps a second frame of the same note from adding another area.
        if (noteOrCellText) return true;
        // A galley takes each further item of its cell as a new mount, without looking for an
        // equal one.
        if (area.mode == GalleyMode) {
            area.mounts.push_back(createMountObject(record, versions));
            return true;
        }
        // The same object from the same template is one mount, even when several frames show it;
        // only the versions differ and are merged below.
        const auto mount = std::find_if(area.mounts.begin(), area.mounts.end(), [&](const auto& candidate) {
            return candidate.object == record.object && candidate.placeObject.objectID == record.templateName;
        });
        // A cell can have several areas, one for each distinct mount, so a miss here moves on to
        // the next area.
        if (mount == area.mounts.end()) continue;
        std::vector<std::wstring>& filter = mount->filterVersionObjectIDs;
        filter.insert(filter.end(), versions.begin(), versions.end());
        // std::unique drops only neighbouring duplicates, so sorting has to come first: A, C
        // joined by B, C becomes A, B, C, C and then A, B, C.
        std::sort(filter.begin(), filter.end());
        filter.erase(std::unique(filter.begin(), filter.end()), filter.end());
        return true;
    }
    return false;
}

// A galley area of the cell that takes over the mounts of the cell's earlier areas.
dtpPagePlan::CellArea gatherIntoGalley(dtpPagePlan& plan, const dtpCell& cell) {
    // The cell's earlier areas leave the plan, so the caller has to append the returned galley or
    // their mounts are lost. Areas of other cells keep their order.
    dtpPagePlan::CellArea galley = createCellArea(cell, GalleyMode);
    std::vector<dtpPagePlan::CellArea> kept;
    for (dtpPagePlan::CellArea& area : plan.cellAreas) {
        if (sameCell(area, cell))
            galley.mounts.insert(galley.mounts.end(), area.mounts.begin(), area.mounts.end());
        else
            kept.push_back(std::move(area));
    }
    plan.cellAreas = std::move(kept);
    return galley;
}

}  // namespace

// Counts one mark for each item that names a planned page, then lets the host adapter add the
// pages' own markings to the same counts. Both are needed before createPageToPlanMap picks the
// plan of a page.
dtpDocumentNS::DocumentToPlanMap dtpDocument::getDocumentToPlanMap() const {
    dtpDocumentNS::DocumentToPlanMap map;
    if (!fHelper) return map;
    forEachPlanItem(*this, planMapFilter(), [&](const dtpPageItem& item, int pageIndex) {
        const dtpKARNPlaceDataHolder record = item.getPlaceDataHolder();
        if (!record.plannedPageID.empty()) map.addCount(fHelper->getPageNumber(pageIndex), record.plannedPageID);
    });
    fHelper->addPageMarkings(map);
    return map;
}

dtpDocumentNS::PageToPlanMap dtpDocument::getPageToPlanMap() const {
    return getDocumentToPlanMap().createPageToPlanMap();
}

// Looks at the one page under the location, so the result has at most one entry. The pages' own
// markings are not added here; the placed items alone decide.
dtpDocumentNS::PageToPlanMap dtpDocument::getPageToPlanMap(const dtpLocation& location) const {
    dtpDocumentNS::DocumentToPlanMap map;
    if (!fHelper) return {};
    const int pageNumber = fHelper->getPageNumberAtLocation(location);
    // -1 stands for a location on no page.
    if (pageNumber == -1) return {};
    forEachPlanItem(*this, planMapFilter(), [&](const dtpPageItem& item, int pageIndex) {
        // The iterator runs over the whole document, so items of other pages are passed over here.
        if (fHelper->getPageNumber(pageIndex) != pageNumber) return;
        const dtpKARNPlaceDataHolder record = item.getPlaceDataHolder();
        if (!record.plannedPageID.empty()) map.addCount(pageNumber, record.plannedPageID);
    });
    return map.createPageToPlanMap();
}

// Sends the server one state per page, in page-number order, including pages without a plan.
std::vector<dtpPagePlanState> dtpDocument::getPagePlanState(const dtpKARNObjectRef& section) {
    dtpDocumentNS::PageToPlanMap pages = getPageToPlanMap();
    if (fHelper) {
        // try_emplace leaves pages that have a plan alone and gives the others an empty ID: with
        // pages 1 to 3 and plan P on page 2, the states carry empty, P, empty.
        for (int pageIndex = 0; pageIndex < fHelper->getNumPages(); ++pageIndex)
            pages.try_emplace(fHelper->getPageNumber(pageIndex));
    }
    std::vector<dtpPagePlanState> states;
    for (const auto& [pageNumber, planID] : pages) {
        dtpPagePlanState& state = states.emplace_back();
        state.pageNumber = pageNumber;
        state.planID = planID;
    }
    return dtpObjectRetrievalInterface::it()->getPagePlanState(section, getDocDataHolder().object.objectID, states);
}

// The accepted IDs come in the order of the server's answer, not of the set. An empty set returns
// before the server is asked.
std::vector<std::wstring> dtpDocument::checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                const dtpKARNObjectRef& publication) {
    if (planIDs.empty()) return {};
    const std::vector<dtpPagePlanState> states = dtpObjectRetrievalInterface::it()->checkPlansForPublication(
        publication, std::vector<std::wstring>(planIDs.begin(), planIDs.end()));
    std::vector<std::wstring> accepted;
    accepted.reserve(states.size());
    for (const dtpPagePlanState& state : states) accepted.push_back(state.planID);
    return accepted;
}

// Moves the items of one page to another plan. Items that name no planned page keep their record,
// and the result is true even without a host adapter.
bool dtpDocument::modifyPlansOnPage(int pageNumber, const std::wstring& planID, const dtpKARNObjectRef& plannedPage,
                                    const dtpKARNObjectRef& section) {
    if (!fHelper) return true;
    // The iteration reports page indexes, so the page number is converted once up front.
    const int wantedIndex = fHelper->getPageIndex(pageNumber);
    // Only the type of this reference is used, which is why its ID may be empty.
    const std::wstring sectionType = dtpKARNObjectRef::Factory::createPublicationSection(L"").objectTypeID;
    // A section item takes its content from the section of the new plan, whatever its record says.
    dtpPlaceData sectionRequest;
    sectionRequest.plannedPage = plannedPage;
    sectionRequest.dontUpdateValue = true;
    forEachPlanItem(*this, planMapFilter(), [&](dtpPageItem& item, int pageIndex) {
        if (pageIndex != wantedIndex) return;
        dtpKARNPlaceDataHolder record = item.getPlaceDataHolder();
        if (!record.plannedPageID.empty()) {
            record.plannedPageID = planID;
            // The record is a copy; the change reaches the item only by being written back.
            item.setPlaceDataHolder(record);
        }
        // Tested apart from the record, so a section item is resolved again even if it names no
        // planned page.
        if (item.getKARNPageItemData().object.objectTypeID == sectionType) {
            // The set only borrows the item, which forEachPlanItem still owns.
            std::set<dtpPageItem*> items{&item};
            dtpPlaceHandler::resolveToSection(items, sectionRequest, section, dtpVersionDetailList());
        }
    });
    return true;
}

// Rebuilds the plans from the place records of the mounted items, keyed by planned page ID; an
// empty planID asks for all plans. Items are taken in iteration order, and each one either joins
// an area of its cell or opens a new one.
std::map<std::wstring, dtpPagePlan> dtpDocument::getMountedPlanData(const std::wstring& planID) const {
    std::map<std::wstring, dtpPagePlan> plans;
    const std::wstring planNoteType = dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"").objectTypeID;
    const std::wstring cellTextType = dtpKARNObjectRef::Factory::createCellTextObjectRef(L"").objectTypeID;
    forEachPlanItem(*this, mountedPlanFilter(), [&](const dtpPageItem& item, int) {
        const dtpKARNPlaceDataHolder record = item.getPlaceDataHolder();
        const dtpCell& cell = record.cell;
        if (record.plannedPageID.empty()) return;
        // All edges zero and no cell ID means that the item was not placed into a cell. One
        // nonzero edge or an ID is enough to go on.
        if (cell.left == 0 && cell.top == 0 && cell.right == 0 && cell.bottom == 0 && cell.cellID.empty()) return;
        if (!planID.empty() && planID != record.plannedPageID) return;

        // The entry is created only after the tests above, so a plan without a usable item does
        // not appear in the result.
        dtpPagePlan& plan = plans[record.plannedPageID];
        const dtpKARNPageItemDataHolder& data = item.getKARNPageItemData();
        const bool galley = data.frameType == dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
        const std::wstring& objectType = record.object.objectTypeID;
        const bool planNote = objectType == planNoteType;
        const bool cellText = objectType == cellTextType;
        // A galley frame skips this step because it must replace the cell's areas, not join one of
        // them.
        if (!galley && addToExistingArea(plan, record, data.versionSet, planNote || cellText)) return;

        if (planNote || cellText) {
            dtpPagePlan::CellArea area = createCellArea(cell, planNote ? PlanNoteMode : CellTextMode);
            // For notes and cell texts the record's object ID supplies the text of the area.
            area.text = record.object.objectID;
            plan.cellAreas.push_back(std::move(area));
        } else if (galley) {
            // Mounts met before the galley frame are gathered here, later ones join through
            // addToExistingArea: with A and B before the frame and C after it, the galley ends
            // with A, B, C.
            plan.cellAreas.push_back(gatherIntoGalley(plan, cell));
        } else {
            dtpPagePlan::CellArea area = createCellArea(cell, ObjectsMode);
            area.mounts.push_back(createMountObject(record, data.versionSet));
            plan.cellAreas.push_back(std::move(area));
        }
    });
    return plans;
}

// Measures the box around all outermost items and compares it with the size limits of the
// document, whose data is the starting point for the holder.
void dtpDocument::getTemplateSizes(dtpKARNDocDataHolder& holder) const {
    holder = getDocDataHolder();
    bool measured = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    forEachPlanItem(*this, templateSizeFilter(), [&](const dtpPageItem& item, int) {
        double itemLeft = 0, itemTop = 0, itemRight = 0, itemBottom = 0;
        item.getLocation(itemLeft, itemTop, itemRight, itemBottom, true, false);
        // The first item sets the box. Merging it with the initial zeros would stretch the box to
        // the origin: a single item from 100 to 150 would measure 150 wide instead of 50.
        if (!measured) {
            left = itemLeft, top = itemTop, right = itemRight, bottom = itemBottom;
            measured = true;
            return;
        }
        left = std::min(left, itemLeft);
        top = std::min(top, itemTop);
        right = std::max(right, itemRight);
        bottom = std::max(bottom, itemBottom);
    });
    // Without any item both measures stay 0 and are still checked against the limits.
    const double width = right - left;
    const double height = bottom - top;
    // Whole numbers decide, the limits widened by a half.
    const auto outOfRange = [](double value, double minimum, double maximum) {
        // With limits 50 and 100 the bounds become trunc(49.5) = 49 and trunc(100.5) = 100, so
        // 49.0 and 100.9 still fit, while 48.9 and 101.0 do not.
        return std::trunc(value) > std::trunc(maximum + 0.5) || std::trunc(value) < std::trunc(minimum - 0.5);
    };
    const bool widthOut = outOfRange(width, holder.templateMinWidth, holder.templateMaxWidth);
    const bool heightOut = outOfRange(height, holder.templateMinHeight, holder.templateMaxHeight);
    holder = getDocDataHolder();
    // One direction out of range is enough to replace the sizes of both. Measures within the
    // limits leave an existing template size as it is.
    if (widthOut || heightOut || !holder.hasTemplateSize()) holder.setTemplateSize(width, width, height, height);
}
