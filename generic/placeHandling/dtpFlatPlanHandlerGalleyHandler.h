#pragma once

// Mounts one galley cell of a planned page: the text of the cell's objects runs one after
// the other through galley frames copied from the page template (filled through a galley
// template) or from a galley document (picked up). Objects that want a key letter take the
// page template's keyletter frames in keyletter order. One handler per cell, one mount().

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class dtpCachedDoc;
class dtpDocument;

class FlatPlanGalleyHandler {
public:
    // Orders keyletter nodes by the frame order of the first keyletter frame in them;
    // nodes without one come last.
    struct KeyLetterOrderCompare {
        bool operator()(const dtpPageTemplateFrameData* a, const dtpPageTemplateFrameData* b) const;
        // The frame order of the node's first keyletter frame, depth first; false when it
        // holds none.
        bool findKeyletterOrder(const dtpPageTemplateFrameData& node, int& order) const;
    };

    FlatPlanGalleyHandler(dtpDocument& destination, const dtpPageTemplateFrameData& pageTemplate,
                          const dtpDocument* pageTemplateDocument, const dtpObjectDetail& plannedPage,
                          unsigned long cellIndex, const dtpPlaceData& cellPlaceData);
    ~FlatPlanGalleyHandler();
    FlatPlanGalleyHandler(const FlatPlanGalleyHandler&) = delete;
    FlatPlanGalleyHandler& operator=(const FlatPlanGalleyHandler&) = delete;

    // Mounts every mount object of the cell; true when every mount succeeded or there was
    // nothing to mount.
    bool mount();
    // Prepares the working request and the source document for the mount object.
    bool beforeMount(const dtpPagePlan::MountObject& mountObject);

    // The keyletter nodes below the root (keyletter frames, and for each top-level group the
    // innermost group holding one), sorted in keyletter order.
    void locatePageTemplateKeyLetters(const dtpPageTemplateFrameData& root,
                                      std::vector<const dtpPageTemplateFrameData*>& out) const;
    // Appends the first group, depth first, that directly holds a keyletter frame.
    bool addGroupIfContainsKeyletter(const dtpPageTemplateFrameData& group,
                                     std::vector<const dtpPageTemplateFrameData*>& out) const;

private:
    // The mounters read the cell's state through their back reference.
    friend class dtpFlatPlanHandler::GalleyTemplate;
    friend class dtpFlatPlanHandler::GalleyPickupHandler;

    const dtpPageTemplateFrameData& fPageTemplate;
    dtpDocument& fDestination;
    const dtpDocument* fPageTemplateDocument;
    dtpObjectDetail fPlannedPage;
    dtpPlaceData fCellPlaceData;
    unsigned long fCellIndex;
    dtpPagePlaceData fColumnData;
    dtpVersionDetailList fVersions;
    // Template layer to the document layers of fVersions.
    std::map<std::wstring, std::set<std::wstring>> fTemplateToDocLayers;
    // The source document of the current mount object; null when none or it failed to open.
    std::unique_ptr<dtpCachedDoc> fGalleyDocument;
    // What fGalleyDocument was opened for.
    dtpKARNObjectRef fGalleyDocumentRef;
    // Set with fKeyletters at the first mount object.
    std::vector<const dtpPageTemplateFrameData*>::const_iterator fNextKeyletter{};
    // The working request, carried from mount object to mount object.
    dtpPlaceData fMountData;
    std::vector<const dtpPageTemplateFrameData*> fKeyletters;
};
