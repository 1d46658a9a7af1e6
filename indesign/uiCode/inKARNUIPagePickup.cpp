#include "indesign/uiCode/inKARNUIPagePickup.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpVersionMappingModel.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/Database.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/session/WaitCursor.h"
#include "host/ui/OpenFileChooser.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "indesign/uiCode/inKARNUIVersionMappingDialogController.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The picked document, closed again however the pickup ends. A document the user already
// has open is picked as it is and left open (closing it would drop its unsaved changes), with
// the document that was in front brought back there.
class PickedDocument {
public:
    explicit PickedDocument(const IDFile& file) {
        Session* session = Session::Current();
        if (session != nullptr) {
            fFront = session->GetApplication().GetFrontDocument();
            fWasOpen = session->GetApplication().FindDocument(file) != nullptr;
        }
        fDocument = LayoutHelper::OpenDocument(file);
    }
    ~PickedDocument() {
        if (fDocument.GetDataBase() == nullptr) return;
        if (!fWasOpen) {
            LayoutHelper::CloseDocument(fDocument);
            return;
        }
        Session* session = Session::Current();
        if (session != nullptr && fFront != nullptr) session->GetApplication().SetFrontDocument(fFront);
    }
    PickedDocument(const PickedDocument&) = delete;
    PickedDocument& operator=(const PickedDocument&) = delete;

    const UIDRef& get() const { return fDocument; }

private:
    UIDRef fDocument;
    Database* fFront = nullptr;
    bool fWasOpen = false;
};

// The plans of the parent from the selected one onwards, fetched with the parent; empty when
// the selected plan is not among them. Only planned pages receive pages: a document filed
// beside the plans is no place to pick a page up onto.
std::vector<dtpObjectDetail> plansFromSelected(const dtpKARNObjectRef& parent, const dtpKARNObjectRef& plan) {
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    dtpObjectDetailRequest request = facade->createPublicationObjectDetailRequest(parent);
    request.setGetChildren();
    const std::vector<dtpObjectDetail> children = facade->getObjectDetail(request).getChildren();
    std::vector<dtpObjectDetail> plans;
    bool reached = false;
    for (const dtpObjectDetail& child : children) {
        if (!reached && child.object != plan) continue;
        reached = true;
        if (child.userTypeID == dtpKARNStringSupport::PLANNED_PAGE_USERTYPE) plans.push_back(child);
    }
    return plans;
}

}  // namespace

void inKARNUIPagePickup::pickup(IActiveContext* context, int32_t startPage) {
    // The receiving document is the one in front now, whatever opening the picked one does.
    InterfacePtr<IinKARNLogicDocCmd> frontCmd(inKARNUIUtils::queryDocCommand(context));
    if (!frontCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }

    OpenFileChooser chooser;
    chooser.SetTitle(PMString(std::string_view("0xa7b00kinKARNUIPagePickupChooserTitleKey"), true));
    chooser.ShowDialog();
    if (!chooser.IsChosen()) return;
    const PickedDocument picked(chooser.GetIDFile());
    if (picked.get().GetDataBase() == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pickupDoc");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> pickedCmd(picked.get(), IID_IINKARNLOGICDOCCMD);
    if (!pickedCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pickupDocCmd");
        return;
    }

    const dtpObjectDetail plan = dtpKARNPublicationViewUtils::getSelectionPlan();
    const std::vector<dtpObjectDetail> plans =
        plansFromSelected(dtpKARNPublicationViewUtils::getSelectionParent(), plan.object);

    std::set<std::wstring> sourceVersions;
    for (const auto& [layer, versions] : pickedCmd->getLayerVersionUsage())
        sourceVersions.insert(versions.begin(), versions.end());
    const std::set<std::wstring> targetVersions(plan.pagePlan.versionObjectIDs.begin(),
                                                plan.pagePlan.versionObjectIDs.end());
    dtpVersionMappingModel::setVersions(sourceVersions, targetVersions);

    // Page after page onto plan after plan, while both last.
    std::map<std::wstring, dtpObjectDetail> targetPlans;
    std::map<std::wstring, std::wstring> planMap;
    auto target = plans.begin();
    for (const auto& [page, sourcePlan] : pickedCmd->getPageToPlanMap()) {
        if (target == plans.end()) break;
        targetPlans[target->object.objectID] = *target;
        planMap[sourcePlan] = target->object.objectID;
        ++target;
    }

    if (!dtpVersionMappingModel::allVersionsMapped())
        inKARNUIUtils::showDialog(kinKARNUIVersionMappingDialogResourceID, true);
    if (!dtpVersionMappingModel::applyMappings()) return;

    WaitCursor waiting;
    const std::map<std::wstring, std::wstring> versionMap(dtpVersionMappingModel::begin(),
                                                          dtpVersionMappingModel::end());
    std::vector<std::wstring> versions;
    versions.reserve(versionMap.size());
    for (const auto& [source, mapped] : versionMap) versions.push_back(source);
    int page = startPage;
    for (const auto& [sourcePlan, targetPlan] : planMap) {
        frontCmd->pickupPlanItems(picked.get(), dtpKARNObjectRef::Factory::createPlannedPageObjectRef(sourcePlan),
                                  versions, targetPlans[targetPlan], page);
        ++page;
    }
    frontCmd->relinkDocument(versionMap, planMap);
}
