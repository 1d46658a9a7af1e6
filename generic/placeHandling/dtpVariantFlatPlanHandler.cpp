// The variant handler's life, the plan's variants and their names. The display name of a
// variant is part of every layer name its content lands on, so its form is fixed: the name,
// then in brackets the default text and the context's name as the server names it.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpPlaceData.h"

const std::wstring dtpVariantFlatPlanHandler::LAYER_SUFFIX = L" - ";

dtpVariantFlatPlanHandler::dtpVariantFlatPlanHandler(const dtpObjectDetail& plan, const std::wstring& mountVariantID)
    : fPlan(plan), fPagePlan(&plan.pagePlan), fMountVariantID(mountVariantID) {
    addSubject(dtpKARNLogicEvent::it());
    dtpPlaceHandler::fPlaceAdaptor = this;
    extractPlanVariantInfo();
}

// The slot is emptied even when a newer handler took it over: while a sibling copy runs, two
// handlers exist, and neither may leave a pointer to a dead handler behind.
dtpVariantFlatPlanHandler::~dtpVariantFlatPlanHandler() { dtpPlaceHandler::fPlaceAdaptor = nullptr; }

void dtpVariantFlatPlanHandler::extractPlanVariantInfo() {
    fBaseVariantID.clear();
    fVariants.clear();
    dtpContextID mountContext;
    for (const dtpPagePlan::Variant& variant : fPagePlan->variants) {
        if (variant.versionObjectID == fMountVariantID) {
            mountContext = variant.context;
            break;
        }
    }
    for (const dtpPagePlan::Variant& variant : fPagePlan->variants) {
        // The last default variant of the context wins; it may be the mount variant itself.
        if (variant.isDefault && variant.context.compare(mountContext) == 0) fBaseVariantID = variant.versionObjectID;
        fVariants[variant.versionObjectID] = variant;
    }
}

std::wstring dtpVariantFlatPlanHandler::getVariantName(const dtpPagePlan::Variant& variant) {
    std::wstring name = variant.name;
    const bool hasContext = !variant.context.empty();
    if (!variant.isDefault && !hasContext) return name;
    name += L" (";
    if (variant.isDefault) {
        name += dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDefaultVariantKey");
        if (hasContext) name += LAYER_SUFFIX;
    }
    if (hasContext) name += dtpDBInterface::it()->getContextName(variant.context);
    name += L")";
    return name;
}

std::wstring dtpVariantFlatPlanHandler::getMountVariantName() const {
    const auto found = fVariants.find(fMountVariantID);
    return found == fVariants.end() ? std::wstring() : getVariantName(found->second);
}

std::wstring dtpVariantFlatPlanHandler::getBaseVariantName() const {
    const auto found = fVariants.find(fBaseVariantID);
    return found == fVariants.end() ? std::wstring() : getVariantName(found->second);
}

std::vector<std::wstring> dtpVariantFlatPlanHandler::getMountLayers() const {
    const auto found = fVariants.find(fMountVariantID);
    return found == fVariants.end() ? std::vector<std::wstring>() : found->second.mountLayers;
}

bool dtpVariantFlatPlanHandler::isVersionUsedByMountVariant(const std::wstring& versionID) const {
    if (versionID == fMountVariantID) return true;
    const auto found = fVariants.find(fMountVariantID);
    if (found == fVariants.end()) return false;
    for (const dtpPagePlan::Variant& price : found->second.priceVariants)
        if (price.versionObjectID == versionID) return true;
    return false;
}

void dtpVariantFlatPlanHandler::update(Subject* subject) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    if (subject != events) return;
    switch (events->getEvent()) {
        case dtpKARNLogicEvent::BeforeMountEvent:
            openPriceTemplate(events->getPlaceData());
            break;
        case dtpKARNLogicEvent::BeforeMountPlanEvent:
        case dtpKARNLogicEvent::BeforeMountPlanCellEvent:
            fPickupVersionDetailList.clear();
            break;
        default:
            break;
    }
}
