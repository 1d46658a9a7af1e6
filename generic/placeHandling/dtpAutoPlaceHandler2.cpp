/*
 * Sets up an auto-pagination run and takes it down again. The constructor loads the versions,
 * opens the publication template, maps its layers and, where the parameters name an actual
 * document, puts a copy of it into the destination. Only then is the item location pointed at the
 * destination and the handler registered for logic events; the destructor withdraws both value
 * handlers.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetailList.h"

const std::wstring dtpAutoPlaceHandler2::PARENTSECTION_OBJECTTYPE = L"parentSectionObjectType";
const std::wstring dtpAutoPlaceHandler2::PARENTSECTION_OBJECT_ID = L"parentSectionObjectID";
const std::wstring dtpAutoPlaceHandler2::TOPSECTION_OBJECTTYPE = L"topSectionObjectType";
const std::wstring dtpAutoPlaceHandler2::TOPSECTION_OBJECT_ID = L"topSectionObjectID";

namespace {

// The working copy of the actual document, in the documents folder.
const wchar_t* const kWorkingCopyName = L"AutoPageTemp.indd";

// Where the location of mounted items starts looking: the first request's section and object.
std::pair<std::wstring, int> firstRequestedObject(const dtpAutoPlaceHandler2::Params& params) {
    if (params.fMounts.empty()) return {std::wstring(), 0};
    const dtpAutoPlaceHandler2::Params::Mount& first = params.fMounts.front();
    // A request without a position carries -1, which becomes 0 here.
    return {first.fSectionID, std::max(first.fMountNth, 0)};
}

}  // namespace

// Members are initialised in the order the header declares them, and later ones need earlier ones:
// the version detail reads fParams, the template reads the version detail, and fDestDoc binds to
// fOwnDoc when no document is given. The params argument is moved from at the start, so everything
// after it must use fParams.
dtpAutoPlaceHandler2::dtpAutoPlaceHandler2(Params params, bool addToAutopage, dtpDocument* document, int pageIndex)
    : fParams(std::move(params)),
      fVersionDetail(dtpVersionInterface::it()->getVersionDetail(fParams.fVersionID)),
      fPubTemplate(dtpCachedDoc::Factory::openPublicationTemplateFromVersion(
          fVersionDetail.context, dtpDBInterface::getMainWorkspaceID(),
          dtpKARNObjectRef::Factory::createVersionObjectRef(fParams.fVersionID))),
      fOwnDoc(nullptr),
      fDestDoc(document ? *document : fOwnDoc),
      fItemColumnLocation(nullptr, std::wstring(), 0),
      fMountRecord(&fItemColumnLocation),
      fRefreshSuppress(fParams.fProcessInternalID),
      fAddToAutopage(addToAutopage),
      fPublicationTypeID(dtpKARNObjectRef::Factory::createPublication(L"").objectTypeID),
      fVersionTypeID(dtpKARNObjectRef::Factory::createVersionObjectRef(L"").objectTypeID),
      fSectionTypeID(dtpKARNObjectRef::Factory::createPublicationSection(L"").objectTypeID),
      fPageIndex(pageIndex) {
    // Has to come before the layer mapping, which is built from fVersions.
    initVersions();
    if (fPubTemplate && fPubTemplate->getDocumentHelper()) {
        fLayerMapping = dtpVersionDetailList(fVersions.begin(), fVersions.end())
                            .getTemplateToDocLayerMapping(fPubTemplate->getDocumentHelper()->getLayers(false));
    }
    if (!fAddToAutopage && !fParams.fActualDocID.empty()) openActualDocument();

    const auto [sectionID, nth] = firstRequestedObject(fParams);
    // Set only now, since opening the actual document can change the destination's helper.
    // Assigning in place keeps the address that fMountRecord holds valid.
    fItemColumnLocation = ItemColumnLocation(fDestDoc.getDocumentHelper(), sectionID, nth);

    const dtpKARNAppDataHolder& application = dtpKARNUtils::getKARNAppDataHolder(false);
    // Adding to an earlier run turns column snapping on whatever the application setting says.
    fPlaceData.setMountOptions(fAddToAutopage || application.snapToColumn, application.galleyPlace,
                               application.freeSpace, application.multiGap);

    // Registered last, so that events find the members already set.
    addSubject(dtpKARNLogicEvent::it());
    dtpKARNLogicEvent::it()->addValueHandler(&fParams);
    dtpKARNLogicEvent::it()->addValueHandler(static_cast<dtpKARNLogicEvent::ValueHandler*>(this));
}

dtpAutoPlaceHandler2::~dtpAutoPlaceHandler2() {
    // No event may ask a handler that is being taken apart.
    dtpKARNLogicEvent::it()->removeValueHandler(&fParams);
    // The cast names the same base pointer that the constructor registered.
    dtpKARNLogicEvent::it()->removeValueHandler(static_cast<dtpKARNLogicEvent::ValueHandler*>(this));
}

// A list of version IDs replaces the single version instead of adding to it, and its order is
// kept. Either way fVersionDetail stays the version of fVersionID.
void dtpAutoPlaceHandler2::initVersions() {
    if (fParams.fVersionIDs.empty()) {
        fVersions.push_back(fVersionDetail);
        fPlaceData.init(fVersionDetail);
    } else {
        for (const std::wstring& id : fParams.fVersionIDs) {
            fVersions.push_back(dtpVersionInterface::it()->getVersionDetail(id));
            fPlaceData.addVersionObjectID(id);
        }
    }
    fPlaceData.versionList = fVersions;
}

// fDestDoc is a reference, so assigning the copy changes the document it is bound to: the
// caller's, or fOwnDoc when none was given.
void dtpAutoPlaceHandler2::openActualDocument() {
    fActualDoc.reset(dtpCachedDoc::Factory::open(
        fVersionDetail.context, dtpDBInterface::getMainWorkspaceID(),
        dtpKARNObjectRef::Factory::createAssetObjectRef(fParams.fActualDocID, dtpKARNObjectRef::Factory::DTPDocument),
        dtpCachedDoc::Factory::TEMPLATE));
    // Construction goes on without the actual document: the destination is left as it was, and
    // fActualDocMissing records the failure.
    if (!fActualDoc || !fActualDoc->getDocumentHelper()) {
        dtpReportError::method(__FILE__, __LINE__, "dtpAutoPlaceHandler2", "Actual document not found");
        fParams.fActualDocMissing = true;
        return;
    }
    // The run works on a copy, so that the cached actual document stays as the server has it.
    fDestDoc = fActualDoc->openCopy();
    if (dtpDocumentHelper* helper = fDestDoc.getDocumentHelper()) helper->saveDocumentAs(kWorkingCopyName, true);
}
