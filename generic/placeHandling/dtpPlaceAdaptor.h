#pragma once

// What one component at a time may change about placement while it is installed as
// dtpPlaceHandler::fPlaceAdaptor: the versions placed, the items picked up from layouts and
// their layers, and what happens to items copied from templates. Plan variants install one
// for the time a variant is mounted.

#include "generic/dtpSubjectObserver.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpDocument;
class dtpPageItem;
class dtpPlaceData;

class dtpPlaceHandler::PlaceAdaptor : public Observer {
public:
    ~PlaceAdaptor() override = default;
    void update(Subject* subject) override = 0;
    // Used in place of the version service's mapping of the request's version objects.
    virtual dtpVersionDetailList getVersionMapping(const dtpPlaceData& request,
                                                   const dtpDocument& templateDoc) const = 0;
    // The items of a publication template were copied onto a planned page.
    virtual void pubTemplateItemsCopied(dtpDocument& document, std::vector<dtpPageItem*> copiedItems) const = 0;
    // A document was made from a plan's publication template.
    virtual void docCreatedFromPubTemplate(dtpDocument& document) const = 0;
    // False keeps the candidate out of a layout pickup.
    virtual bool includeItemInLayoutPickup(const std::unique_ptr<dtpPageItem>& candidate) const = 0;
    // Fills the layout pickup's layers to pick up, its layer map, the versions of its layers
    // and the version IDs of its layers, in place of its own computation.
    virtual void storeLayoutPickupMappingInfo(std::set<std::wstring>& pickupLayers,
                                              std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                              std::map<std::wstring, dtpVersionDetail>& layerVersions,
                                              std::map<std::wstring, std::set<std::wstring>>& layerVersionIDs) const = 0;
    // Frames were copied from a template by the handler. The adaptor may take copies out of
    // the list (deleting them) and add its own, which the handler then goes on with.
    virtual void adaptCopiedItems(dtpPlaceHandler& handler, std::vector<dtpPageItem*>& copiedItems) = 0;
};
