// Documents made from page plans: a copy of the plan's publication template reduced to the
// one page the planned page uses, saved under a name made from the planned page, numbered
// like it, its furniture bound to the plan, and mounted with the plan's cells.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <algorithm>

dtpDocumentHelper* dtpFlatPlanHandler::createDocFromPlan(const dtpObjectDetail& plannedPage,
                                                         const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                         const std::wstring& suffix) {
    recordCreateDocFromPlan(plannedPage, context, workspace);
    if (!planGiven(plannedPage)) return nullptr;
    const dtpPagePlan& plan = plannedPage.pagePlan;
    if (plan.publicationTemplate.objectID.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoPublicationTemplateStringKey", dtpLog::Error);
        return nullptr;
    }
    // The document is the plan's page: a plan that names no page number has no page to make.
    const int pageNumber = getPageNumberForPlannedPage(plannedPage);
    if (pageNumber < 1) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "dtpFlatPlanHandler::createDocFromPlan Invalid source page number [%d] of plan %ls, "
                               "page is < 1: no document is made",
                               pageNumber, plannedPage.name.c_str());
        return nullptr;
    }
    const std::wstring name = getDocName(plannedPage, suffix);
    if (name.empty()) return nullptr;

    std::unique_ptr<dtpCachedDoc> publicationTemplate(dtpCachedDoc::Factory::open(
        context, workspace, plan.publicationTemplate, dtpCachedDoc::Factory::TEMPLATE));
    if (!publicationTemplate || publicationTemplate->getDocumentHelper() == nullptr) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNPublicationTemplateNotOpenedKey",
                             dtpLog::Error);
        return nullptr;
    }
    const dtpObjectRetrievalInterface::FailureMark serverFailures;
    const unsigned long failedCallsBefore = dtpDBInterface::it()->failedCalls();
    const dtpVersionDetailList versions =
        dtpPlaceHandler::getVersionMapping(plan.versionObjectIDs, *publicationTemplate);
    // Pages made without their versions would lack their context, workspace and layers.
    if (!plan.versionObjectIDs.empty() &&
        (versions.empty() || dtpDBInterface::it()->failedCalls() != failedCallsBefore)) {
        // A failed call told why already; the log keeps which step it stopped.
        if (dtpDBInterface::it()->failedCalls() != failedCallsBefore || serverFailures.failedSince())
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to read the versions of the plan\n");
        else
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNPlanVersionsNotReadKey", dtpLog::Error);
        return nullptr;
    }
    const std::map<std::wstring, std::set<std::wstring>> layerMap =
        versions.getTemplateToDocLayerMapping(publicationTemplate->getDocumentHelper()->getLayers(false));

    dtpDocument document(nullptr);
    if (createDocFromPubTemplate(document, publicationTemplate, name, layerMap, versions, plannedPage)) return nullptr;
    if (dtpPlaceHandler::fPlaceAdaptor != nullptr) dtpPlaceHandler::fPlaceAdaptor->docCreatedFromPubTemplate(document);
    if (document.getDocumentHelper() == nullptr) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNPublicationTemplateCopyNotOpenedKey",
                             dtpLog::Error);
        return nullptr;
    }
    {
        // The document is the publication template's page already: it is not copied again.
        dtpFlatPlanHandler handler(document);
        handler.mountPlannedPage(plannedPage, publicationTemplate, versions, false);
    }
    if (serverFailures.failedSince()) {
        // A page the server could not fill in full is no page of the plan.
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "dtpFlatPlanHandler::createDocFromPlan A server call failed, the document is closed\n");
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNPlanPageNotFilledKey", dtpLog::Error);
        document.close(true);
        return nullptr;
    }
    return document.getDocumentHelper()->clone();
}

void dtpFlatPlanHandler::recordCreateDocFromPlan(const dtpObjectDetail& plannedPage, const dtpContextID& context,
                                                 const dtpWorkspaceID& workspace) {
    dtpLog& log = dtpLog::it();
    if (!log.isOn(dtpLog::MsgRecord, "commsState") || log.isPlayBackRunning()) return;
    // With the clients' caches empty every server call that follows is recorded.
    dtpDBInterface::it()->notify();
    log.logActionInstruction(0);
    log.logActionParameters(context.id + L"\n" + workspace.id + L"\n" + plannedPage.object.objectID + L"\n" +
                            plannedPage.object.objectTypeID + L"\n");
    // The exchange is what the replay needs; the answer itself is not. The document is made
    // from reads of its own: a read here that failed is asked again by this reader, so that it
    // does not stand against a document that had its answers.
    const dtpObjectDetailRequest request(workspace, context, plannedPage.object, context, L"", L"");
    dtpFailedRequests::readAskingAgainOnce([&] { dtpObjectRetrievalInterface::it()->getObjectDetail(request, true); });
}

std::wstring dtpFlatPlanHandler::getDocName(const dtpObjectDetail& plannedPage, const std::wstring& suffix) {
    const std::wstring prefix = dtpKARNAssetUtils::sanitizeDocName(plannedPage.documentPrefix);
    std::wstring name = prefix;
    if (!name.empty()) name += L" - ";
    name += dtpKARNAssetUtils::sanitizeDocName(plannedPage.name);
    if (name.empty() || name == L"-") name = L"Untitled";
    name += suffix;
    if (!plannedPage.documentPrefix.empty()) {
        std::replace(name.begin(), name.end(), L'-', L'_');
        std::erase_if(name, [](wchar_t c) { return c == L' ' || c == L';'; });
    }

    // The name checked is the name the document is saved under, so that no other document
    // is overwritten unasked. A server asks nobody: a document of its own session open under
    // the name (one made from the same plan before) leaves the file to that one, and the new
    // document takes the next free number.
    bool open = false;
    if (dtpKARNUtils::runningAsServer()) {
        // The number goes before the suffix (the file's extension).
        const std::size_t end = name.ends_with(suffix) ? name.size() - suffix.size() : name.size();
        std::wstring numbered = name;
        for (int number = 2; dtpKARNAssetUtils::documentExists(numbered, &open) && open; ++number)
            numbered = name.substr(0, end) + L"_" + std::to_wstring(number) + name.substr(end);
        return numbered;
    }
    if (dtpKARNAssetUtils::documentExists(name, &open)) {
        if (open) {
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNDocumentIsOpenKey", dtpLog::Error);
            return std::wstring();
        }
        if (!dtpShowQuestion::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNOverwriteExistingDocumentKey"))
            return std::wstring();
    }
    return name;
}

bool dtpFlatPlanHandler::createDocFromPubTemplate(dtpDocument& document,
                                                  std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                                                  const std::wstring& name,
                                                  const std::map<std::wstring, std::set<std::wstring>>& layerMap,
                                                  const dtpVersionDetailList& versions,
                                                  const dtpObjectDetail& plannedPage) {
    if (document.getDocumentHelper() != nullptr) return false;
    if (!publicationTemplate) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pPublicationTemplate.get()");
        return false;
    }
    document = publicationTemplate->openCopy();
    const int pageNumber = getPageNumberForPlannedPage(plannedPage);
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docHelper");
        return false;
    }
    // A copy that could not be saved under its name (told by the save) is no document of the
    // plan: it could never be saved to the server.
    if (!helper->saveDocumentAs(name, true)) {
        document.close(true);
        return true;
    }

    const dtpPagePlan& plan = plannedPage.pagePlan;
    const bool left = pageNumber % 2 == 0;
    helper->makeSinglePage(left ? plan.leftPageSpreadIndex : plan.rightPageSpreadIndex, left, layerMap, true);
    helper->setSectionStart(pageNumber);
    if (!dtpPlaceHandler::checkPublicationTemplate(document, versions)) {
        document.close(true);
        return true;
    }

    const std::set<dtpPageItem*> items = MountPagePrep::getItemsOnPage(helper, 0);
    std::vector<dtpPageItem*> furniture(items.begin(), items.end());
    MountPagePrep::markAsFurniture(furniture);
    MountPagePrep::handleCopiedFurniture(document, furniture, plannedPage.object, plan.section, versions);

    if (!dtpKARNUtils::runningAsServer()) helper->openWindow();
    return false;
}
