// A galley cell: its mount objects one after the other, each through the mounter its source
// document calls for, keyletter frames handed out in keyletter order.

#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyPickup.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyTemplate.h"

#include <memory>

// Mounts the objects of one galley cell in the order of the plan. The constructor works out what
// they share: versions, layer mapping and column data; the mapping is built from fVersions, which
// must therefore be declared before it. For each object mount() calls beforeMount, which puts
// object and source into fMountData and sees that fGalleyDocument is open, and then runs a mounter
// on both. Source, document and keyletter position carry over from one object to the next, so the
// objects cannot be mounted out of order.
FlatPlanGalleyHandler::FlatPlanGalleyHandler(dtpDocument& destination, const dtpPageTemplateFrameData& pageTemplate,
                                             const dtpDocument* pageTemplateDocument,
                                             const dtpObjectDetail& plannedPage, unsigned long cellIndex,
                                             const dtpPlaceData& cellPlaceData)
    : fPageTemplate(pageTemplate),
      fDestination(destination),
      fPageTemplateDocument(pageTemplateDocument),
      fPlannedPage(plannedPage),
      fCellPlaceData(cellPlaceData),
      fCellIndex(cellIndex),
      fVersions(dtpVersionInterface::it()->getMapping(cellPlaceData.versionObjectIDs)),
      fTemplateToDocLayers(fVersions.getTemplateToDocLayerMapping({})) {
    fDestination.getColumnData(fColumnData, fCellPlaceData.destLocation, false);
}

FlatPlanGalleyHandler::~FlatPlanGalleyHandler() = default;

bool FlatPlanGalleyHandler::mount() {
    const dtpPagePlan& plan = fPlannedPage.pagePlan;
    // A cell with nothing to mount, or an index past the plan's cells, counts as success.
    if (fCellIndex >= plan.cellAreas.size() || plan.cellAreas[fCellIndex].mounts.empty()) return true;
    const std::vector<dtpPagePlan::MountObject>& mounts = plan.cellAreas[fCellIndex].mounts;
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();

    bool result = true;
    for (std::size_t index = 0; index < mounts.size(); ++index) {
        const bool first = index == 0;
        // The state of the cell starts afresh here, so another mount() begins again at the first
        // keyletter. fKeyletters must not change after this, as fNextKeyletter points into it.
        if (first) {
            locatePageTemplateKeyLetters(fPageTemplate, fKeyletters);
            fNextKeyletter = fKeyletters.cbegin();
            fGalleyDocument.reset();
            fGalleyDocumentRef = dtpKARNObjectRef();
            fMountData = fCellPlaceData;
            fMountData.placeInGalley = true;
        }
        if (!beforeMount(mounts[index])) {
            // beforeMount has already sent its event, so the closing event is sent for a skipped
            // object too. The skip itself leaves the result as it is.
            events->afterMount(fMountData, fDestination, nullptr);
            continue;
        }

        std::unique_ptr<dtpFlatPlanHandler::Galley> mounter;
        // beforeMount sets this type from the plan: a source flagged as template goes to
        // GalleyTemplate, any other to GalleyPickupHandler.
        if (fMountData.mountType == dtpPlaceData::SERVER_LAYOUT) {
            mounter = std::make_unique<dtpFlatPlanHandler::GalleyPickupHandler>(*fGalleyDocument, *this, fMountData);
        } else {
            mounter = std::make_unique<dtpFlatPlanHandler::GalleyTemplate>(*fGalleyDocument, fDestination, fMountData,
                                                                           *this);
        }
        // Only the cell's first mounter copies the galley frames; the later ones fill them.
        if (first) mounter->prepareToMount();

        bool ok = true;
        bool ranOut = false;
        // A page template without any keyletters lets the object mount with null; one whose
        // keyletters are used up does not. With two keyletters and three objects wanting one, the
        // third is not mounted, mount() returns false and no afterMount is sent for it.
        if (mounter->wantsKeyletter() && !fKeyletters.empty()) {
            if (fNextKeyletter != fKeyletters.cend()) {
                const dtpPageTemplateFrameData* keyletter = *fNextKeyletter;
                ++fNextKeyletter;
                ok = mounter->performMount(keyletter);
            } else {
                // An object that needs a key letter is not shown without one.
                ok = false;
                ranOut = true;
            }
        } else {
            ok = mounter->performMount(nullptr);
        }
        result = result && ok;
        // The mounter was given the galley document, which the next beforeMount may replace, so it
        // is deleted before the closing event and the next round.
        mounter.reset();
        if (!ranOut) events->afterMount(fMountData, fDestination, nullptr);
    }
    return result;
}

bool FlatPlanGalleyHandler::beforeMount(const dtpPagePlan::MountObject& mountObject) {
    // The list is emptied for each object, otherwise the earlier objects of the cell would be
    // mounted again with this one.
    fMountData.clearItemList();
    fMountData.appendItem(mountObject.object);
    // A mount object without source keeps the source of the one before it.
    if (!mountObject.placeObject.empty()) {
        // If the first object names no source, the one that came with fCellPlaceData applies.
        fMountData.mountSource = mountObject.placeObject.objectID;
        fMountData.mountType = mountObject.isTemplate ? dtpPlaceData::SERVER_DOCUMENT : dtpPlaceData::SERVER_LAYOUT;
    }
    dtpKARNLogicEvent::it()->beforeMount(fMountData, fDestination);
    if (fMountData.mountSource.empty()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "No template for galley mount of %ls",
                             mountObject.object.objectID.c_str());
        return false;
    }

    const dtpKARNObjectRef ref =
        dtpKARNObjectRef::Factory::createAssetObjectRef(fMountData.mountSource, dtpKARNObjectRef::Factory::DTPDocument);
    // Objects in a row with the same source share one open document; for sources A, A, B it is
    // opened twice, not three times.
    if (ref != fGalleyDocumentRef) {
        // A source that failed to open is not asked for again while the objects keep naming it.
        dtpCachedDoc* opened = dtpCachedDoc::Factory::open(fPlannedPage.context, fPlannedPage.workspace, ref,
                                                           dtpCachedDoc::Factory::TEMPLATE);
        // The factory may hand back the very document already held. Resetting the pointer to
        // itself would delete that document and leave fGalleyDocument dangling.
        if (opened != fGalleyDocument.get()) fGalleyDocument.reset(opened);
        fGalleyDocumentRef = ref;
    }
    // Checked for every object, not just after an open, so each object that names a failed source
    // is logged and skipped.
    if (!fGalleyDocument || fGalleyDocument->getDocumentHelper() == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Problem with source document %ls", ref.objectID.c_str());
        return false;
    }
    return true;
}
