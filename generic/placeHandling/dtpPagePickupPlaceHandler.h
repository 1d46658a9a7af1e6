#pragma once

// Reuses a whole page of an earlier publication for a planned page: every item of the pickup
// page (not only those of one object) is copied onto the planned page so that the margins
// line up, updated from the server like any layout pickup, and recorded as placed for the
// plan cell that mounts its object, or else for the planned page itself.
//
// The handler owns the document that holds the pickup page; it serves one pickup.

#include "generic/placeHandling/dtpLayoutPlaceHandler.h"

#include <memory>
#include <set>
#include <vector>

class dtpCachedDoc;
class dtpFlatPlanHandler;
class dtpObjectDetail;
struct dtpLocation;

class dtpPagePickupPlaceHandler : public dtpLayoutPlaceHandler {
public:
    // A handler over the document that holds the planned page's pickup page, that page's
    // number read from its name; none when the name is no positive number or the document
    // cannot be found or opened.
    static std::unique_ptr<dtpPagePickupPlaceHandler> createPagePickupHandler(dtpDocument& destination,
                                                                              dtpPlaceData& request,
                                                                              const dtpObjectDetail& plannedPage);

    // Takes the source document over from the caller; pageNumber is the number of the page
    // to pick up in it.
    dtpPagePickupPlaceHandler(std::unique_ptr<dtpCachedDoc>& source, dtpDocument& destination, dtpPlaceData& request,
                              int pageNumber);
    ~dtpPagePickupPlaceHandler() override;

    // Copies the pickup page onto the planned page at the page location, between the page
    // pickup events. False only when a document is missing.
    bool placeUsingPickup(const dtpFlatPlanHandler& flatPlanHandler, const dtpObjectDetail& plannedPage,
                          const dtpLocation& pageLocation);

    // Every item of the pickup page on a layer picked up, furniture and notes only when an
    // observer asks for them.
    std::set<dtpPageItem*> buildItemsToCopy(dtpSpaceUsageModel::Rectangle& bounds, int& pageIndex, double& deltaX,
                                            double& deltaY) override;
    // Each copy is recorded as placed for the cell that mounts its object, or for the planned
    // page; furniture is not recorded.
    void markPlacedItems(std::vector<dtpPageItem*>& copies, double deltaX, double deltaY) override;

    int getPageNumber() const { return fPageNumber; }

private:
    // The object a copy stands for: its own, or for a group without one, that of its first
    // text member that has one.
    static dtpKARNObjectRef objectOf(const dtpPageItem& copy);
    // The request a copy is recorded with.
    dtpPlaceData requestFor(const dtpKARNObjectRef& object) const;

    int fPageNumber = -1;
    std::unique_ptr<dtpCachedDoc> fSourceDocument;
    // Set only while placeUsingPickup runs.
    const dtpFlatPlanHandler* fFlatPlanHandler = nullptr;
    const dtpObjectDetail* fPlannedPage = nullptr;
    const dtpLocation* fPlannedPageLocation = nullptr;
};
