// Planned pages mounted onto the destination's pages, one cell after another in frame order.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"

int dtpFlatPlanHandler::getPageNumberForPlannedPage(const dtpObjectDetail& /*plannedPage*/) { return -1; }

bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& /*plannedPage*/) { return false; }

bool dtpFlatPlanHandler::mountPlannedPage(const dtpObjectDetail& /*plannedPage*/,
                                          const std::unique_ptr<dtpCachedDoc>& /*publicationTemplate*/,
                                          const dtpVersionDetailList& /*versions*/, bool /*applyPublicationTemplate*/) {
    return false;
}

std::vector<unsigned long> dtpFlatPlanHandler::makeFrameOrder(const dtpPagePlan& /*plan*/) const { return {}; }

void dtpFlatPlanHandler::mountPageTemplateFurniture(const dtpObjectDetail& /*plannedPage*/,
                                                    const dtpLocation& /*pageLocation*/, int /*templatePageIndex*/) {}

bool dtpFlatPlanHandler::mountPageCell(const dtpObjectDetail& /*plannedPage*/, int /*cellIndex*/) { return false; }

bool dtpFlatPlanHandler::unmountPlannedPage(const dtpObjectDetail& /*plannedPage*/) { return false; }

bool dtpFlatPlanHandler::unmountPlanFromPage(int /*pageNumber*/) { return false; }

bool dtpFlatPlanHandler::unmountPageCell(const dtpPlanMountRef& /*mountRef*/) { return false; }

dtpPlaceData dtpFlatPlanHandler::initPlaceData(const dtpObjectDetail& /*plannedPage*/, unsigned long /*cellIndex*/,
                                               const dtpLocation& /*pageLocation*/) const {
    return dtpPlaceData();
}

bool dtpFlatPlanHandler::mountCell(const dtpObjectDetail& /*plannedPage*/, unsigned long /*cellIndex*/,
                                   const dtpLocation& /*pageLocation*/, const dtpVersionDetailList& /*versions*/,
                                   dtpPlaceData::LayerMissmatchState& /*state*/) {
    return false;
}

bool dtpFlatPlanHandler::mountObject(const dtpObjectDetail& /*plannedPage*/, unsigned long /*cellIndex*/,
                                     dtpPlaceData& /*request*/) {
    return false;
}

bool dtpFlatPlanHandler::mountAsset(const dtpVersionDetailList& /*versions*/, dtpPlaceData& /*request*/) {
    return false;
}

void dtpFlatPlanHandler::mountNote(std::wstring /*text*/, dtpKARNObjectRef /*noteRef*/, dtpPlaceData& /*request*/,
                                   const dtpVersionDetailList& /*versions*/, const std::wstring& /*layer*/,
                                   int /*noteState*/, std::wstring /*cellID*/) {}

bool dtpFlatPlanHandler::mountTextMarker(std::wstring /*text*/, const dtpVersionDetailList& /*versions*/,
                                         dtpPlaceData& /*request*/) {
    return false;
}

dtpPageItem* dtpFlatPlanHandler::createPageItem(const dtpPlaceData& /*request*/, bool /*asset*/,
                                                const std::wstring& /*layer*/) {
    return nullptr;
}

bool dtpFlatPlanHandler::mountPlannedPageNotes(const dtpObjectDetail& /*plannedPage*/, const std::wstring& /*layer*/) {
    return false;
}

dtpPlaceData dtpFlatPlanHandler::getPlaceDataForObject(const dtpKARNObjectRef& /*object*/,
                                                       const dtpObjectDetail& /*plannedPage*/,
                                                       const dtpLocation& /*pageLocation*/) const {
    return dtpPlaceData();
}
