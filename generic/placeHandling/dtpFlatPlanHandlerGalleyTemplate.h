#pragma once

// Mounts an object of a galley cell through a template document: the cell's first object
// copies the page template's galley frames onto the page, emptied; every object's text is
// filled from the template's galley frame and appended to those copies; an object that
// wants a key letter gets a filled copy of the page template's keyletter frame.

#include "generic/placeHandling/dtpFlatPlanHandlerGalley.h"
#include "generic/placeHandling/dtpGalleyPlaceHandler.h"

#include <set>
#include <vector>

class FlatPlanGalleyHandler;

class dtpFlatPlanHandler::GalleyTemplate : public dtpGalleyPlaceHandler, public dtpFlatPlanHandler::Galley {
public:
    // source is the galley template; request is the galley handler's working request.
    GalleyTemplate(dtpDocument& source, dtpDocument& destination, dtpPlaceData& request,
                   FlatPlanGalleyHandler& galleyHandler);

    // The page template's galley frames onto the destination page; false, logged, when the
    // page template has none.
    bool prepareToMount() override;
    bool wantsKeyletter() const override;
    bool performMount(const dtpPageTemplateFrameData* keyletter) override;

    // The page items of the root's galley frame nodes, in the nodes' order; owned by the
    // caller. Nodes whose item cannot be found are left out.
    void locateTemplateGalleyInfo(const dtpPageTemplateFrameData& root, std::vector<dtpPageItem*>& frames);
    // Copies the frames, empties and marks the copies and leaves the working request's
    // location at the bottom-right corner of the first copy. True when anything was copied.
    bool copyGalleyFrameToDestination(std::vector<dtpPageItem*> frames);
    // Copies the node's page item and fills it for the request's object.
    bool copyPageItemToDestination(const dtpDocument* pageTemplateDocument, const dtpPageTemplateFrameData* node,
                                   const dtpPlaceData& request);

private:
    // Copies the page-template items, in the given order, onto the cell's page, moved
    // sideways from their template page to the cell's page; the copies in that order.
    std::vector<dtpPageItem*> copyFromPageTemplate(const dtpDocument* pageTemplateDocument,
                                                   const std::vector<dtpPageItem*>& items);

    FlatPlanGalleyHandler& fGalleyHandler;
};
