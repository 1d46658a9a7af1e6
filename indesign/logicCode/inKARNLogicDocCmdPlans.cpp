#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpCell.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPlanMountRef.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"

std::vector<std::wstring> inKARNLogicDocCmd::checkPlansForPublication(const std::set<std::wstring>&,
                                                                      const dtpKARNObjectRef&) {
    return {};
}

bool inKARNLogicDocCmd::modifyPlansOnPage(int, const dtpPagePlanState&) {
    return false;
}

bool inKARNLogicDocCmd::mountPlannedPage(const dtpObjectDetail&) {
    return false;
}

void inKARNLogicDocCmd::unmountPlannedPage(const dtpObjectDetail&) {}

void inKARNLogicDocCmd::unmountPlanFromPage(int) {}

dtpDocumentNS::DocumentToPlanMap inKARNLogicDocCmd::getDocumentToPlanMap() {
    return {};
}

dtpDocumentNS::PageToPlanMap inKARNLogicDocCmd::getPageToPlanMap() {
    return {};
}

dtpDocumentNS::PageToPlanMap inKARNLogicDocCmd::getPageToPlanMap(const dtpLocation&) {
    return {};
}

std::vector<dtpPlanMountRef> inKARNLogicDocCmd::getItemsMountedFromPlan(const std::wstring&) {
    return {};
}

std::map<std::wstring, dtpPagePlan> inKARNLogicDocCmd::getMountedPlanData(const std::wstring&) {
    return {};
}

void inKARNLogicDocCmd::tidyTags() {}

void inKARNLogicDocCmd::pickupPlanItems(const UIDRef&, const dtpKARNObjectRef&, const std::vector<std::wstring>&,
                                        const dtpObjectDetail&, int) {}

IinKARNLogicDocCmd::MountedCells inKARNLogicDocCmd::getMountedCells() {
    return {};
}

void inKARNLogicDocCmd::remountItems(MountedCells&) {}

IinKARNLogicDocCmd::Variants inKARNLogicDocCmd::getToMountVariants(const dtpObjectDetail&) const {
    return {};
}

IinKARNLogicDocCmd::Variants inKARNLogicDocCmd::getMountedVariants(const dtpObjectDetail&) {
    return {};
}

bool inKARNLogicDocCmd::mountPlanVariants(const dtpObjectDetail&, const Variants&) {
    return false;
}

bool inKARNLogicDocCmd::allVariantsMounted() {
    return false;
}

void inKARNLogicDocCmd::showVariant(const std::wstring&) {}

void inKARNLogicDocCmd::processVariantContent(const dtpObjectDetail&, const Variants&, bool) {}

void inKARNLogicDocCmd::processCopySiblingVariantContent(const dtpObjectDetail&, const dtpPagePlan::Variant&,
                                                         const Variants&, bool) {}

bool inKARNLogicDocCmd::cellAction(const dtpObjectDetail&, const std::vector<dtpPlanMountRef>&,
                                   const std::vector<int>&, const std::wstring&) {
    return false;
}

std::vector<dtpPagePlanState> inKARNLogicDocCmd::getPagePlanState(const dtpKARNObjectRef&) {
    return {};
}

void inKARNLogicDocCmd::importNotes() {}
