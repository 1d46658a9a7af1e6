/*
 * Builds the record of a tree node and fetches a planned page's two details from the server when
 * they are first asked for. getActualPage goes through getPagePlan, because the plan names the
 * actual page, so one call may send two requests. A fetched detail is kept only when the answer is
 * OK; until then its loaded flag stays false.
 */
#include "generic/ui/dtpPublicationTreeNodeValue.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "indesign/uiCode/dtpUIDBInterface.h"

namespace {
// The asset form of the page previews the actual page delivers.
constexpr int kPreviewAssetForm = 3;
}  // namespace

dtpPublicationTreeNodeValue::dtpPublicationTreeNodeValue(const dtpKARNObjectRef& ref, const std::wstring& name,
                                                         const std::wstring& userType, Type type,
                                                         const dtpObjectDetail& detail, int childCount)
    : type(type), objectRef(ref), name(name), userType(userType), childCount(childCount) {
    if (type == PlannedPage && detail.userTypeID == dtpKARNStringSupport::PLANNED_PAGE_USERTYPE) {
        planDetail = detail;
        planLoaded = true;
    }
}

const dtpObjectDetail& dtpPublicationTreeNodeValue::getPagePlan() const {
    // A node without an object reference sends no request and answers planDetail as it stands.
    if (planLoaded || objectRef.empty()) return planDetail;
    planDetail = dtpObjectDetail();
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    dtpObjectDetail reply = facade->getObjectDetail(facade->createPublicationObjectDetailRequest(objectRef));
    if (dtpUIDBInterface::isAnsweredOK(reply)) {
        planDetail = std::move(reply);
        planLoaded = true;
    }
    return planDetail;
}

const dtpObjectDetail& dtpPublicationTreeNodeValue::getActualPage() const {
    if (actualPageLoaded) return actualPageDetail;
    actualPageDetail = dtpObjectDetail();
    // When the plan names no actual page the loaded flag stays false, so later calls look at the
    // plan again, but without a request once the plan is loaded.
    const dtpKARNObjectRef actualPage = getPagePlan().pagePlan.actualPage;
    if (!actualPage.empty()) {
        dtpUIDBFacade* facade = dtpUIDBFacade::it();
        dtpObjectDetailRequest request = facade->createPublicationObjectDetailRequest(actualPage);
        dtpObjectDetailSelector* root = request.setGetObjectDetails();
        root->assetForm = kPreviewAssetForm;
        root->getAllAsset = true;
        dtpObjectDetail reply = facade->getObjectDetail(request);
        if (dtpUIDBInterface::isAnsweredOK(reply)) {
            actualPageDetail = std::move(reply);
            actualPageLoaded = true;
        }
    }
    return actualPageDetail;
}
