// Documents made from page plans: a planned page turned into a document of its own.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"

dtpDocumentHelper* dtpFlatPlanHandler::createDocFromPlan(const dtpObjectDetail& /*plannedPage*/,
                                                         const dtpContextID& /*context*/,
                                                         const dtpWorkspaceID& /*workspace*/,
                                                         const std::wstring& /*suffix*/) {
    return nullptr;
}

void dtpFlatPlanHandler::recordCreateDocFromPlan(const dtpObjectDetail& /*plannedPage*/,
                                                 const dtpContextID& /*context*/,
                                                 const dtpWorkspaceID& /*workspace*/) {}

std::wstring dtpFlatPlanHandler::getDocName(const dtpObjectDetail& /*plannedPage*/, const std::wstring& /*suffix*/) {
    return std::wstring();
}

bool dtpFlatPlanHandler::createDocFromPubTemplate(dtpDocument& /*document*/,
                                                  std::unique_ptr<dtpCachedDoc>& /*publicationTemplate*/,
                                                  const std::wstring& /*name*/,
                                                  const std::map<std::wstring, std::set<std::wstring>>& /*layerMap*/,
                                                  const dtpVersionDetailList& /*versions*/,
                                                  const dtpObjectDetail& /*plannedPage*/) {
    return false;
}
