#pragma once

// Mounts an object of a galley cell by picking it up from a galley document, where the
// object's text already runs inside galley frames among other objects' text: the cell's
// first object copies the galley frames, emptied; the object's keyletter items are copied
// with the page template's key letter; its runs of text are picked up into the copied
// frames on their own layers and refreshed from the server.

#include "generic/dtpPageItemIDData.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalley.h"
#include "generic/placeHandling/dtpLayoutPlaceHandler.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FlatPlanGalleyHandler;
class dtpPageItemGroup;

class dtpFlatPlanHandler::GalleyPickupHandler : public dtpLayoutPlaceHandler, public dtpFlatPlanHandler::Galley {
public:
    // One run of the object's text in a galley frame, as text positions.
    struct GalleyRange {
        long start = 0;
        long end = 0;
    };

    // Scans the galley document for the request's object.
    GalleyPickupHandler(dtpDocument& galleyDocument, FlatPlanGalleyHandler& galleyHandler, dtpPlaceData& request);
    ~GalleyPickupHandler() override;

    bool prepareToMount() override;
    bool wantsKeyletter() const override;
    bool performMount(const dtpPageTemplateFrameData* keyletter) override;

    void scanGroup(const dtpPageItemGroup* group);
    void scanGalleyFrame(dtpPageItem* item);
    void storeKeyletterValue(const dtpPageTemplateFrameData& node);
    void assignKeyLetterValue(dtpPageItem* item);

    std::set<dtpPageItem*> buildItemsToCopy(dtpSpaceUsageModel::Rectangle& bounds, int& pageIndex, double& deltaX,
                                            double& deltaY) override;
    bool copyFramesToDestination(std::vector<dtpPageItem*>& copies, bool useGivenShift, double dx,
                                 double dy) override;

protected:
    FlatPlanGalleyHandler& fGalleyHandler;
    bool fWantsKeyletter = false;
    std::map<dtpPageItemIDData, std::vector<GalleyRange>> fGalleyRanges;
    std::set<dtpPageItemIDData> fPickupItems;
    std::wstring fKeyletterValue;
    // 0 while galley frames are copied, 1 while keyletter items are.
    int fPickupMode = 0;
};
