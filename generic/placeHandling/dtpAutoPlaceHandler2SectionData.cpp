/*
 * Loads the name and the objects to place for one section or parent object with a single server
 * request. The mount mode decides whether the objects are the children of the given object or the
 * section's own autopage list; a failed read or a refused status ends the load before name and
 * objects are set.
 */
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpLogFrontEnds.h"

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

dtpAutoPlaceHandler2::SectionData::SectionData(const dtpVersionDetail& version, const dtpKARNObjectRef& object,
                                               Params::Mount::Mode mode)
    : fEmpty(false) {
    dtpObjectDetailRequest request(version.workspace, version.context, object, version.context, version.versionID,
                                   L"");
    const bool children = mode == Params::Mount::kObjectAutoPlace;
    if (children) request.setGetChildren();
    // Taken before the request, so that failedSince() covers this read.
    const dtpObjectRetrievalInterface::FailureMark mark;
    const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(request, false);
    // Tested before the status, so only a failed read sets fReadFailed; a refused status is
    // reported without it.
    if (mark.failedSince()) {
        fReadFailed = true;
        dtpReportError::method(__FILE__, __LINE__, __func__, "The objects of %ls could not be read from the server\n",
                               object.objectID.c_str());
        return;
    }
    if (!dtpDBInterface::it()->isOK(detail)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Section info status %ls\n", detail.status.c_str());
        return;
    }
    fName = detail.name;
    if (children) {
        for (const dtpObjectDetail& child : detail.getChildren()) fObjects.push_back(child.object);
        return;
    }
    // Set only when the objects come from a section; in children mode fSection is left as it was.
    fSection = object;
    fObjects = detail.autoPageObjects;
    if (fObjects.empty()) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpAutopage", "No autopage items in section %ls\n",
                             object.objectID.c_str());
    }
}
