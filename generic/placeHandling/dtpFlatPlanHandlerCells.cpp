// The cells of a planned page: the place request each cell stands for, the mount of one cell
// by its mode, the plan notes of a whole page, and which cell mounts a given object.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"

#include <algorithm>
#include <string>

DTP_LOG_AS_PART_OF("dtpFlatPlanHandler.cpp");

namespace {

// Values of a cell's mode; mountCell treats a value not listed here like an object cell.
enum CellMode : int {
    kObjectCell = 0,
    kTextMarkerCell = 1,
    kPlanNoteCell = 2,
    kGalleyCell = 3,
};

enum NoteState : int {
    kOfferNote = 0,
    kOpenPlanNote = 1,
    kDonePlanNote = 2,
};

// Null for an index past the cells, which includes kNoCell, so callers must test the result before
// using it.
const dtpPagePlan::CellArea* cellAt(const dtpPagePlan& plan, unsigned long cellIndex) {
    return cellIndex < plan.cellAreas.size() ? &plan.cellAreas[cellIndex] : nullptr;
}

// With markets, a version goes to a cell only when one of its mount objects lets it through.
bool cellsTakeVersion(const dtpPagePlan& plan, const dtpPagePlan::CellArea* cell, const std::wstring& version) {
    // Without markets the filters are ignored. With them, a mount with an empty filter list takes
    // every version, while a cell without mounts takes none. Two mounts filtered to A and to B let
    // versions A and B through, but not C.
    if (!plan.useMarkets) return true;
    const auto letsThrough = [&](const dtpPagePlan::MountObject& mount) {
        return mount.filterVersionObjectIDs.empty() ||
               std::find(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end(), version) !=
                   mount.filterVersionObjectIDs.end();
    };
    const auto cellLetsThrough = [&](const dtpPagePlan::CellArea& area) {
        return std::any_of(area.mounts.begin(), area.mounts.end(), letsThrough);
    };
    // Without a cell the question is put to the whole plan: one mount in some cell is enough.
    if (cell) return cellLetsThrough(*cell);
    return std::any_of(plan.cellAreas.begin(), plan.cellAreas.end(), cellLetsThrough);
}

bool isAsset(const dtpKARNObjectRef& object) {
    return dtpDBInterface::it()->getObjectTypeKind(object) == dtpDBInterface::AssetKind;
}

}  // namespace

// Builds the request in steps: options, cell area, location, items, then versions. For an index
// past the cells it still carries the planned page, the page location and the plan's versions, but
// no area and no items.
dtpPlaceData dtpFlatPlanHandler::initPlaceData(const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                                               const dtpLocation& pageLocation) const {
    dtpPlaceData request;
    request.init(dtpContextID());
    request.setMountOptions(false, false, false, 0);
    request.fixedPosition = true;

    const dtpPagePlan& plan = plannedPage.pagePlan;
    const dtpPagePlan::CellArea* cell = cellAt(plan, cellIndex);
    if (cell) {
        request.cellLeft = cell->left;
        request.cellTop = cell->top;
        request.cellRight = cell->right;
        request.cellBottom = cell->bottom;
        request.cellID = cell->cellID;
    }
    request.plannedPage = plannedPage.object;

    dtpLocation location = pageLocation;
    // Cell edges are in millimetres and the location is in points: a left edge of 10 mm adds about
    // 28.3 points. Without a document helper the request stays at the page location.
    if (cell && fDocumentHelper) {
        location.x += fDocumentHelper->convertMillimetresToPoints(cell->left);
        location.y += fDocumentHelper->convertMillimetresToPoints(cell->top);
    }
    request.setDestLocation(location);

    if (cell) {
        for (const dtpPagePlan::MountObject& mount : cell->mounts) {
            if (isAsset(mount.object))
                request.appendItem(mount.object, dtpAttribID(), dtpPlaceData::ASSET_TEXT);
            else if (!mount.object.empty())
                request.appendItem(mount.object);
        }
    }

    // Kept beside the request in plan order, because the mapping is asked for exactly the versions
    // that passed the cell's filter.
    std::vector<std::wstring> versions;
    for (const std::wstring& version : plan.versionObjectIDs) {
        if (!cellsTakeVersion(plan, cell, version)) continue;
        request.addVersionObjectID(version);
        versions.push_back(version);
    }
    if (!versions.empty()) {
        // The cell is placed by this mapping: a read of it that failed is asked again here, by
        // the reader that goes on with the answer.
        dtpVersionDetailList details;
        dtpFailedRequests::readAskingAgainOnce([&] { details = dtpVersionInterface::it()->getMapping(versions); });
        request.versionList.assign(details.begin(), details.end());
    }
    return request;
}

// Builds the cell's request, mounts it by mode and hands the layer check on through state. There
// is no early return, so the before and after events stay paired when a mount reports failure.
bool dtpFlatPlanHandler::mountCell(const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                                   const dtpLocation& pageLocation, const dtpVersionDetailList& versions,
                                   dtpPlaceData::LayerMissmatchState& state) {
    const dtpPerformance::Item timing(dtpPerformance::FunctionState, "mountCell", std::to_wstring(cellIndex));
    dtpPlaceData request = initPlaceData(plannedPage, cellIndex, pageLocation);
    // An untested state leaves the request's own value alone, so this cell can make the check.
    // Once tested, a mismatch stays a mismatch and everything else counts as a match.
    if (state != dtpPlaceData::LAYERS_NOT_TESTED) {
        request.layerMissmatchState =
            state == dtpPlaceData::LAYERS_MISMATCH ? dtpPlaceData::LAYERS_MISMATCH : dtpPlaceData::LAYERS_MATCH;
    }
    dtpKARNLogicEvent::it()->beforeMountPlanCell(fDocument, plannedPage);

    const dtpPagePlan::CellArea* cell = cellAt(plannedPage.pagePlan, cellIndex);
    const std::wstring noteLayer = fAppData->getNoteLayer();
    bool result = true;
    // A missing cell takes the object path, which is why the other cases may use cell without
    // testing it.
    switch (cell ? cell->mode : kObjectCell) {
        case kGalleyCell:
            // The cell's own mounts were added by initPlaceData; they are removed so that the
            // galley handler starts with an empty item list.
            request.clearItemList();
            result = mountGalleyCell(plannedPage, cellIndex, request);
            break;
        case kPlanNoteCell:
            // A done note that is excluded is skipped but counts as success, so an offer on the
            // same cell is still mounted.
            if (!(cell->noteStatus && fAppData->excludeDoneNotes)) {
                mountNote(cell->text, dtpKARNObjectRef::Factory::createPlanNoteObjectRef(cell->text), request, versions,
                          noteLayer, cell->noteStatus ? kDonePlanNote : kOpenPlanNote, cell->cellID);
            }
            break;
        case kTextMarkerCell:
            result = mountTextMarker(cell->text, versions, request);
            break;
        default:
            if (isAsset(request.getObjectRef()))
                result = mountAsset(versions, request);
            else
                result = mountObject(plannedPage, cellIndex, request);
            break;
    }
    // An offer belongs to what the cell shows, so it only goes with a successful mount.
    if (result && cell && !cell->offer.empty()) {
        mountNote(cell->offer, dtpKARNObjectRef::Factory::createCellOfferObjectRef(cell->offer), request, versions,
                  noteLayer, kOfferNote, L"");
    }

    // Read back only after all mounting, so the next cell starts from what this one found out
    // about the layers.
    state = request.layerMissmatchState;
    dtpKARNLogicEvent::it()->afterMountPlanCell(fDocument, plannedPage);
    return result;
}

bool dtpFlatPlanHandler::mountGalleyCell(const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                                         dtpPlaceData& request) {
    // Works with the page template held by this handler, so that must already be the one for this
    // page. The request is shared, so changes to it are visible to mountCell afterwards.
    FlatPlanGalleyHandler galley(fDocument, fPageTemplate, fPageTemplateDocument.get(), plannedPage, cellIndex,
                                 request);
    return galley.mount();
}

bool dtpFlatPlanHandler::mountPlannedPageNotes(const dtpObjectDetail& plannedPage, const std::wstring& layer) {
    dtpLocation location;
    // Also moves location to the page's corner, so it has to run before the requests are built.
    // When no page can be used, nothing is mounted.
    MountPagePrep prep(fDocument, plannedPage, location);
    if (prep.fPageNumber == -1) return false;
    {
        // Only the frame tree is wanted; the template document goes at once.
        dtpPageTemplateFrameData frames;
        const std::unique_ptr<dtpCachedDoc> pageTemplate = prep.openPageTemplate(frames);
        fPageTemplate = std::move(frames);
    }
    const dtpPagePlan& plan = plannedPage.pagePlan;
    for (unsigned long index = 0; index < plan.cellAreas.size(); ++index) {
        const dtpPagePlan::CellArea& cell = plan.cellAreas[index];
        // Applies the same exclusion of done notes as mountCell, but sends no cell events and
        // carries no layer check.
        if (cell.mode != kPlanNoteCell || (cell.noteStatus && fAppData->excludeDoneNotes)) continue;
        dtpPlaceData request = initPlaceData(plannedPage, index, location);
        // The version list is empty here, and the layer is the caller's rather than the configured
        // note layer.
        mountNote(cell.text, dtpKARNObjectRef::Factory::createPlanNoteObjectRef(cell.text), request,
                  dtpVersionDetailList(), layer, cell.noteStatus ? kDonePlanNote : kOpenPlanNote, cell.cellID);
    }
    return true;
}

dtpPlaceData dtpFlatPlanHandler::getPlaceDataForObject(const dtpKARNObjectRef& object,
                                                       const dtpObjectDetail& plannedPage,
                                                       const dtpLocation& pageLocation) const {
    const std::vector<dtpPagePlan::CellArea>& cells = plannedPage.pagePlan.cellAreas;
    for (unsigned long index = 0; index < cells.size(); ++index) {
        for (const dtpPagePlan::MountObject& mount : cells[index].mounts) {
            // The first match in plan order wins, so an object mounted in several cells yields the
            // request of the lowest cell index. That request holds all items of the cell, not just
            // this object.
            if (!(mount.object == object)) continue;
            dtpPlaceData request = initPlaceData(plannedPage, index, pageLocation);
            // A mount with its own place object is mounted from that server document; otherwise
            // source and type stay as initPlaceData left them.
            if (!mount.placeObject.empty()) {
                request.mountSource = mount.placeObject.objectID;
                request.mountType = dtpPlaceData::SERVER_DOCUMENT;
            }
            return request;
        }
    }
    return dtpPlaceData();
}
