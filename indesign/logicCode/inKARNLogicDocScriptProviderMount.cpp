// The document object's mounting of a page plan, whole, in one version or in the market
// variants that carry that version.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/script/IScript.h"
#include "host/script/ScriptData.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicCmdScriptProvider.h"
#include "indesign/logicCode/inKARNLogicDocScriptIDs.h"
#include "indesign/logicCode/inKARNLogicDocScriptProvider.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNLogicScriptUtils_Factory.h"

#include <algorithm>
#include <optional>

namespace {

// Whether anything was mounted, and the last mount's answer.
struct DocScriptMountOutcome {
    bool mounted = false;
    bool succeeded = false;
};

bool hasPriceVariantNamed(const dtpPagePlan::Variant& variant, const std::wstring& name) {
    return std::any_of(variant.priceVariants.begin(), variant.priceVariants.end(),
                       [&](const dtpPagePlan::Variant& price) { return price.name == name; });
}

// A plan with markets: the variant of that name ends the search; every variant holding a
// price variant of that name is mounted whole, each by its own call.
DocScriptMountOutcome mountMarketVariants(IinKARNLogicDocCmd& facade, const dtpObjectDetail& plan,
                                          const std::wstring& versionID) {
    DocScriptMountOutcome outcome;
    for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants) {
        if (variant.name == versionID) {
            outcome = {true, facade.mountPlanVariants(plan, {variant})};
            break;
        }
        if (hasPriceVariantNamed(variant, versionID)) outcome = {true, facade.mountPlanVariants(plan, {variant})};
    }
    return outcome;
}

DocScriptMountOutcome mountPlan(IinKARNLogicDocCmd& facade, dtpObjectDetail plan, const std::wstring& planID,
                                const std::wstring& versionID) {
    if (versionID.empty()) return {true, facade.mountPlannedPage(plan)};
    std::vector<std::wstring>& versions = plan.pagePlan.versionObjectIDs;
    if (std::find(versions.begin(), versions.end(), versionID) == versions.end()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Version %ls not found for Plan %ls\n", versionID.c_str(),
                               planID.c_str());
        return {};
    }
    if (plan.pagePlan.useMarkets) return mountMarketVariants(facade, plan, versionID);
    versions = {versionID};
    return {true, facade.mountPlannedPage(plan)};
}

}  // namespace

ErrorCode inKARNLogicDocScriptProvider::handleEvent_MountPlannedPage(IScriptRequestData* data, IScript* target,
                                                                     ScriptID method) {
    namespace docScriptIDs = inKARNLogicDocScriptIDs;
    using Factory = inKARNLogicScriptUtils_Factory;
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring contextID;
    std::wstring workspaceID;
    std::wstring planID;
    std::wstring objectTypeID;
    if (!inKARNLogicScriptUtils::get(contextID, docScriptIDs::kContextID, data, result) ||
        !inKARNLogicScriptUtils::get(workspaceID, docScriptIDs::kWorkspaceID, data, result) ||
        !inKARNLogicScriptUtils::get(planID, docScriptIDs::kObjectID, data, result) ||
        !inKARNLogicScriptUtils::get(objectTypeID, docScriptIDs::kObjectTypeID, data, result))
        return result;
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "inKARNLogicDocCmd");
        return kinKARNScriptFailure;
    }

    const dtpContextID context = Factory::createContextID(contextID);
    const dtpKARNObjectRef plan = Factory::createKARNObjectRef(planID, objectTypeID);
    const dtpObjectDetailRequest request(Factory::createWorkspaceID(workspaceID), context, plan, context, L"", L"");
    const dtpObjectRetrievalInterface::FailureMark failures;
    // The error frame shows what this mount met, not what the session logged before it.
    const std::size_t logMark = inKARNLogicUtils::monitoredMark();
    const std::vector<dtpObjectDetail> details = dtpObjectRetrievalInterface::it()->getObjectDetail({request});
    const bool read = details.size() == 1 && !details.front().object.objectID.empty();
    if (!inKARNLogicScriptUtils::objectRead(read ? details.front() : dtpObjectDetail(), read, plan,
                                            failures.failedSince(), L"mountPlannedPage")) {
        // A plan the server answered for, but refused, is a failed mount; no answer mounts nothing.
        if (details.size() == 1) inKARNLogicScriptUtils::insertErrorFrame(target, logMark);
    } else {
        std::wstring versionID;
        ErrorCode versionResult = kSuccess;
        inKARNLogicScriptUtils::get(versionID, docScriptIDs::kVersionID, data, versionResult);
        const DocScriptMountOutcome outcome = mountPlan(*facade, details.front(), planID, versionID);
        // The script gets the document whatever happened; the error frame is what shows a
        // failed mount.
        if (!outcome.mounted || !outcome.succeeded) inKARNLogicScriptUtils::insertErrorFrame(target, logMark);
    }

    return inKARNLogicCmdScriptProvider::setDocScriptReturnValue(document, data, target, method);
}
