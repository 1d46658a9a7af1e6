// Planned pages mounted onto the destination's pages: the page template's furniture, then
// either the pickup page whole or the cells one after another in frame order, and the plan
// recorded on the page.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <sstream>

DTP_LOG_AS_PART_OF("dtpFlatPlanHandler.cpp");

namespace {

// Millimetres within which a page-template frame counts as the cell's frame.
constexpr double kCoincidence = 0.5;

// The cell is stored as edges and the frame as corner and size, so the frame's right and bottom
// edges are worked out first. All four edges must lie closer than the tolerance: a frame at x 10
// with width 50 matches a cell's right edge of 60.4, but not one of 60.5.
bool coincides(const dtpPageTemplateFrameData& frame, const dtpPagePlan::CellArea& cell) {
    return std::fabs(frame.x - cell.left) < kCoincidence && std::fabs(frame.y - cell.top) < kCoincidence &&
           std::fabs(frame.x + frame.width - cell.right) < kCoincidence &&
           std::fabs(frame.y + frame.height - cell.bottom) < kCoincidence;
}

// With several versions, one that owns no layer of its own cannot be told apart on the page.
void alertVersionWithoutLayer(const dtpVersionDetailList& versions) {
    for (const dtpVersionDetail& version : versions) {
        const bool ownsLayer = std::any_of(version.layerMappings.begin(), version.layerMappings.end(),
                                           [&](const auto& entry) { return entry.second.ownerVersionID == version.versionID; });
        // The first version without a layer of its own ends the search, so the alert appears at
        // most once however many such versions there are. A single version gives no alert.
        if (ownsLayer) continue;
        if (versions.size() >= 2)
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLogicVersionWithoutLayerStringKey",
                                 dtpLog::Error);
        return;
    }
}

}  // namespace

// Tells the user why the server withheld the plan, so callers can just return on false without an
// alert of their own.
bool dtpFlatPlanHandler::planGiven(const dtpObjectDetail& plannedPage) {
    if (plannedPage.isOK()) return true;
    // The server's text, as one line of a line's length.
    constexpr std::size_t kLongestStatus = 200;
    // A text of 250 characters is cut to its first 200 and gets three dots; one of exactly 200
    // stays as it is.
    std::wstring status = plannedPage.status.substr(0, kLongestStatus);
    if (plannedPage.status.size() > kLongestStatus) status += L"...";
    // Every character below the space, such as a line break or tab, becomes a space, which keeps
    // the text on one line.
    std::replace_if(status.begin(), status.end(), [](wchar_t c) { return c < L' '; }, L' ');
    const std::wstring detail =
        plannedPage.object.objectID + L" (" + plannedPage.object.objectTypeID + L")" + (status.empty() ? L"" : L": " + status);
    dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNObjectNotGivenKey", detail, dtpLog::Error);
    return false;
}

// The page number is the number at the start of the name: "12 left" gives 12, while "A4" and an
// empty name give -1. A name such as "-3" gives -3, so callers have to test for less than 1, as
// MountPagePrep does.
int dtpFlatPlanHandler::getPageNumberForPlannedPage(const dtpObjectDetail& plannedPage) {
    std::wistringstream name(plannedPage.name);
    int number = -1;
    // A failed extraction overwrites the variable, with 0 or with a limit when the number is too
    // large, so -1 is returned explicitly rather than through the variable.
    if (!(name >> number)) return -1;
    return number;
}

// Everything the mount depends on is obtained here before the destination is touched: the plan,
// its publication template and the version mapping read against that template. Each failure has
// its own alert and leaves the document as it was.
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage) {
    if (!planGiven(plannedPage)) return false;
    const dtpPagePlan& plan = plannedPage.pagePlan;
    if (plan.publicationTemplate.objectID.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoPublicationTemplateStringKey", dtpLog::Error);
        return false;
    }
    const std::unique_ptr<dtpCachedDoc> publicationTemplate(dtpCachedDoc::Factory::open(
        plannedPage.context, plannedPage.workspace, plan.publicationTemplate, dtpCachedDoc::Factory::TEMPLATE));
    if (!publicationTemplate) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNPublicationTemplateNotOpenedKey",
                             dtpLog::Error);
        return false;
    }
    const dtpVersionDetailList versions = dtpPlaceHandler::getVersionMapping(plan.versionObjectIDs, *publicationTemplate);
    return mountPlannedPage(plannedPage, publicationTemplate, versions, true);
}

// The page template is opened before any cell because makeFrameOrder reads its frames. The page
// template's furniture goes on first, then the publication template's if asked for, then the
// pickup page or the cells.
bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& plannedPage,
                                          const std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                                          const dtpVersionDetailList& versions, bool applyPublicationTemplate) {
    dtpLocation location;
    MountPagePrep prep(fDocument, plannedPage, location);
    // The preparation has already reported the reason, so nothing more is shown here.
    if (prep.fPageNumber == -1) return false;

    openPageTemplate(prep);
    if (fPageTemplateDocument) mountPageTemplateFurniture(plannedPage, location, prep.fTemplatePageIndex);

    if (!dtpPlaceHandler::checkPublicationTemplate(fDocument, versions)) return false;
    if (applyPublicationTemplate) {
        dtpPagePlaceData model;
        // The copy needs a page index, not a page number, and the column data for the page's
        // location supplies it.
        fDocument.getColumnData(model, location, false);
        prep.applyPubTemplate(fDocument, publicationTemplate, versions, static_cast<int>(model.pageIndex));
    }

    // No return lies between this event and afterMountPlan, so the two come as a pair. The
    // refusals above raise neither.
    dtpKARNLogicEvent::it()->beforeMountPlan(fDocument, plannedPage);
    alertVersionWithoutLayer(versions);

    bool result = true;
    const dtpPagePlan& plan = plannedPage.pagePlan;
    if (!plan.pickupPage.empty()) {
        result = pickUpPlannedPage(plannedPage, location);
        mountPlannedPageNotes(plannedPage, fAppData->getNoteLayer());
    } else {
        // Declared outside the loop so that the cells of the page share one state of the layer
        // check instead of each starting untested.
        dtpPlaceData::LayerMissmatchState state = dtpPlaceData::LAYERS_NOT_TESTED;
        // The mount stands to the left of the && below, so an earlier failure cannot short-circuit
        // it; the result turns false with the first failure and stays false.
        for (const unsigned long cell : makeFrameOrder(plan)) {
            // A failed cell does not keep the others from their mount.
            result = mountCell(plannedPage, cell, location, versions, state) && result;
        }
    }

    // The plan is recorded on the page even when some cells or the pickup failed, so the page is
    // known to carry this plan and what did get mounted can be traced to it.
    if (fDocumentHelper) fDocumentHelper->markPage(prep.fPageNumber, initPlaceData(plannedPage, kNoCell, location));
    dtpKARNLogicEvent::it()->afterMountPlan(fDocument, plannedPage);
    return result;
}

void dtpFlatPlanHandler::openPageTemplate(MountPagePrep& prep) {
    // A page without a usable page template must not see the frames of the previous page's
    // template, whose document is released here.
    dtpPageTemplateFrameData frames;
    fPageTemplateDocument = prep.openPageTemplate(frames);
    fPageTemplate = std::move(frames);
}

// Returns cell indexes sorted by the frame order of the template frame each cell coincides with.
// Cells 0, 1 and 2 with orders 5, none and 2 come out as 2, 0, 1. Without a page template no cell
// matches a frame, and the plan's own order results.
std::vector<unsigned long> dtpFlatPlanHandler::makeFrameOrder(const dtpPagePlan& plan) const {
    std::vector<std::pair<int, unsigned long>> keyed;
    keyed.reserve(plan.cellAreas.size());
    for (unsigned long index = 0; index < plan.cellAreas.size(); ++index) {
        // A cell without a matching frame keeps the largest key and so comes after those whose
        // frame gives a smaller one.
        int key = INT_MAX;
        for (const dtpPageTemplateFrameData& frame : fPageTemplate.children) {
            if (!coincides(frame, plan.cellAreas[index])) continue;
            // The first coinciding frame decides; a later one at the same place is not looked at.
            key = frame.frameOrder;
            break;
        }
        keyed.emplace_back(key, index);
    }
    // The sort has to be stable, because cells with equal keys, including all unmatched ones, must
    // keep the order they have in the plan.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<unsigned long> order;
    order.reserve(keyed.size());
    for (const auto& [key, index] : keyed) order.push_back(index);
    return order;
}

void dtpFlatPlanHandler::mountPageTemplateFurniture(const dtpObjectDetail& plannedPage, const dtpLocation& pageLocation,
                                                    int templatePageIndex) {
    // Copied a frame order at a time, highest first, so that the lower orders end up on top.
    std::map<int, std::vector<std::unique_ptr<dtpPageItem>>, std::greater<int>> groups;
    for (const dtpPageTemplateFrameData& frame : fPageTemplate.children) {
        if (frame.frameType != dtpKARNPageItemDataHolder::FURNITURE) continue;
        // Each item made here is owned by its group, and the groups live to the end of the method,
        // so the raw pointers passed to the copy stay valid. A frame for which no item can be made
        // is left out.
        if (std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame.pageItem, 0))
            groups[frame.frameOrder].push_back(std::move(item));
    }
    dtpDocumentHelper* templateHelper = fPageTemplateDocument ? fPageTemplateDocument->getDocumentHelper() : nullptr;
    if (groups.empty() || !templateHelper) return;

    const dtpPagePlan& plan = plannedPage.pagePlan;
    // The place adaptor's mapping, as for the cells: a plan variant's furniture belongs on the
    // variant's layers, not on the template's, which another variant's furniture may hold.
    const dtpVersionDetailList versions =
        dtpPlaceHandler::getVersionMapping(plan.versionObjectIDs, *fPageTemplateDocument);
    const auto layers = versions.getTemplateToDocLayerMapping(templateHelper->getLayers(false));
    dtpPagePlaceData model;
    fDocument.getColumnData(model, pageLocation, false);
    dtpLocation templateLocation;
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePageIndex), templateLocation);
    // Moves the furniture from the template page's horizontal position to the destination's: pages
    // at x 0 and x 210 give a shift of 210.
    const double shiftX = pageLocation.x - templateLocation.x;

    // Shared by all the groups, so that marking and recording are done once for the whole
    // furniture after the last group is copied.
    std::vector<dtpPageItem*> copies;
    for (auto& [order, items] : groups) {
        std::set<dtpPageItem*> group;
        for (const auto& item : items) group.insert(item.get());
        templateHelper->copyToDestination(model.pageIndex, 0, shiftX, group, fDocumentHelper, layers, copies);
    }
    MountPagePrep::markAsFurniture(copies);
    // Releases the copies as well, so this has to be the last use of them.
    MountPagePrep::handleCopiedFurniture(fDocument, copies, plannedPage.object, plan.section, versions);
}

// Mounts a single cell without opening a page template, copying furniture or raising the plan
// events. The preparation still runs in full, so a page or layer conflict refuses the cell just as
// it would refuse the page.
bool dtpFlatPlanHandler::mountPageCell(const dtpObjectDetail& plannedPage, int cellIndex) {
    dtpLocation location;
    MountPagePrep prep(fDocument, plannedPage, location);
    const dtpVersionDetailList versions =
        dtpVersionInterface::it()->getMapping(plannedPage.pagePlan.versionObjectIDs);
    if (prep.fPageNumber < 1) return false;
    dtpPlaceData::LayerMissmatchState state = dtpPlaceData::LAYERS_NOT_TESTED;
    // -1 widens to the index that names no cell.
    const unsigned long cell = static_cast<unsigned long>(static_cast<long>(cellIndex));
    return mountCell(plannedPage, cell, location, versions, state);
}
