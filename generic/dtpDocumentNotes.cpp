// The notes of actual pages: the planned pages' notes are kept on the server with the page
// plans of the document object's children and shown on a layer of their own.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

namespace {

// Left out of every placed-item list.
const std::wstring kActualNotesLayer = L"ActualNotes";

}  // namespace

void dtpDocument::importNotes() {
    if (!fHelper) return;
    dtpObjectDetailRequest request(dtpDBInterface::getMainWorkspaceID(), dtpContextID(), getDocDataHolder().object,
                                   dtpContextID(), L"", L"");
    request.setGetChildren();
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // Every page loses its old notes, whatever the server answered.
    const int pages = fHelper->getNumPages();
    for (int index = 0; index < pages; ++index) {
        fHelper->clearNotesFromPageLayer(fHelper->getPageNumber(index), kActualNotesLayer);
    }
    for (const dtpObjectDetail& child : detail.getChildren()) {
        if (child.pagePlan.cellAreas.empty()) continue;
        // A page whose notes cannot go on is reported, and the other pages still get theirs.
        dtpFlatPlanHandler handler(*this);
        if (!handler.mountPlannedPageNotes(child, kActualNotesLayer))
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNMountPageErrorStringKey", dtpLog::Error);
    }
}
