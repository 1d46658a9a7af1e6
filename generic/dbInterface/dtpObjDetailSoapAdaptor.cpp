/*
 * Builds the retrieval record for one request, or an adaptor for each request of a list. The
 * constructor converts most ids to UTF-8 members and prepares the selector tree; buildData then
 * fills a record that partly points into those members. The adaptor therefore has to live as long
 * as its record is in use.
 */
#include "generic/dbInterface/dtpObjDetailSoapAdaptor.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dbInterface/dtpRetrievalFormat.h"

namespace {

std::string utf8(const std::wstring& text) {
    return requestText(text);
}

}  // namespace

ObjDetailSoapDataAdaptor::ObjDetailSoapDataAdaptor(const dtpObjectDetailRequest& request, bool useFormat)
    : SoapDataAdaptor(request), fUseFormat(useFormat), fContextID(utf8(request.context.id)),
      fObjectID(utf8(request.objectRef.objectID)), fObjectTypeID(utf8(request.objectRef.objectTypeID)),
      fWorkspaceID(utf8(request.workspace.id)), fPlanID(utf8(request.planID)),
      fDisplayContextID(utf8(request.displayContext.id)) {
    // A null root leaves fSelector empty, and buildData then sends a null selector.
    if (const dtpObjectDetailSelector* root = request.setGetObjectDetails()) {
        fSelector = std::make_unique<ObjDetailSelectorSoapDataAdaptor>(*root, std::wstring());
    }
}

std::unique_ptr<obj__ObjectDetailRetriever> ObjDetailSoapDataAdaptor::buildData() {
    auto record = std::make_unique<obj__ObjectDetailRetriever>();
    record->format = fUseFormat ? INDESIGN : "";
    // Object type and object id go as addresses of members, while context, workspace and display
    // context are assigned as values.
    record->objectTypeID = &fObjectTypeID;
    record->contextID = fContextID;
    record->objectID = &fObjectID;
    record->selector = fSelector ? fSelector->getData() : nullptr;
    record->workspaceID = fWorkspaceID;
    // Tested on the request's own text; the member is converted here and not in the constructor,
    // since its address is needed only when there is a version object.
    if (!fSource.versionObjectID.empty()) {
        fVersionObjectID = utf8(fSource.versionObjectID);
        record->versionObjectID = &fVersionObjectID;
    }
    // The constructor has converted the plan id in any case; the test decides whether the record
    // points to it.
    if (!fSource.planID.empty()) record->planID = &fPlanID;
    record->displayContextID = fDisplayContextID;
    return record;
}

ObjDetailSoapArrayHolder::ObjDetailSoapArrayHolder(const std::vector<dtpObjectDetailRequest>& requests,
                                                   bool useFormat) {
    fAdaptors.reserve(requests.size());
    for (const dtpObjectDetailRequest& request : requests) {
        fAdaptors.add(std::make_unique<ObjDetailSoapDataAdaptor>(request, useFormat));
    }
}
