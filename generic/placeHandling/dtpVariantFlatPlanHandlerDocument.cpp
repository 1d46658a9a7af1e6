// What the rest of the system does with plan variants: documents made for a variant, further
// variants mounted into them, variant content copied or removed, and cells mounted and unmounted
// for a variant.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlanMountRef.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

// Narrows a copy of the plan to the mount variant, so fPlan keeps its full version list for later
// calls on this handler. Context and workspace still come from fPlan itself.
dtpDocumentHelper* dtpVariantFlatPlanHandler::createDoc() {
    dtpObjectDetail plan = fPlan;
    plan.pagePlan.versionObjectIDs = {fMountVariantID};
    return dtpFlatPlanHandler::createDocFromPlan(plan, fPlan.context, fPlan.workspace, L".indd");
}

// The mount state (cell maps, layer sets, fResult) lives in a handler made for this one call, so
// nothing carries over from an earlier mount.
bool dtpVariantFlatPlanHandler::mountPlanVariant(dtpDocument& document) {
    MountVariantHandler mount(*this, document);
    return mount.mountVariant();
}

bool dtpVariantFlatPlanHandler::processVariantContent(dtpDocument& document, bool remove) {
    MountVariantHandler mount(*this, document);
    return remove ? mount.removeCopiedVariantContent() : mount.copyVariantContent();
}

// Copying writes to this handler's own mount variant. Removal needs just the source, because the
// cells to keep follow from comparing source and mount variant.
bool dtpVariantFlatPlanHandler::processCopySiblingVariantContent(dtpDocument& document,
                                                                 const dtpPagePlan::Variant& source,
                                                                 const dtpPagePlan::Variant& target, bool remove) {
    MountVariantHandler mount(*this, document);
    return remove ? mount.removeCommonSiblingVariantContent(source) : mount.copySiblingVariantContent(source, target);
}

// With no mount variant the item is unplaced through the document helper. Otherwise deletion is
// restricted to the one cell and to items whose version belongs to the mount variant, so the same
// cell stays in place for other variants.
bool dtpVariantFlatPlanHandler::unmountPageCell(dtpDocument& document, const dtpPlanMountRef& mountRef) {
    if (fMountVariantID.empty()) {
        dtpDocumentHelper* helper = document.getDocumentHelper();
        return helper != nullptr && helper->unplaceItem(mountRef);
    }
    MountVariantHandler mount(*this, document);
    return mount.deleteCells({}, {mountRef.cell.cellID});
}

std::wstring dtpVariantFlatPlanHandler::getDestMountVariantLayerName(dtpDocument& document,
                                                                     const std::wstring& sourceLayer,
                                                                     const std::wstring& baseName,
                                                                     const std::wstring& variantName) {
    const MountVariantHandler mount(*this, document);
    return mount.getDestLayerName(sourceLayer, baseName, variantName);
}

// Unmounting runs before mounting, so a cell named in both lists is emptied first and then filled
// again. The result is false as soon as one cell fails, even if the rest succeed.
bool dtpVariantFlatPlanHandler::cellAction(dtpDocument& document, const dtpObjectDetail& plan,
                                           const std::vector<dtpPlanMountRef>& unmountRefs,
                                           const std::vector<int>& cellIndices, const std::wstring& variantID) {
    // Shared by all the report calls below: with three failing cells the first shows the alert,
    // the other two return early, and the method still returns false.
    bool failed = false;
    // Every cell is tried; the user hears of the first failure only.
    const auto report = [&failed](bool done) {
        if (done || failed) return;
        failed = true;
        dtpShowAlert::method(__FILE__, __LINE__, "cellAction", "0xa7a00kKARNMountPageErrorStringKey", dtpLog::Error);
    };
    // A plan without markets has no variants to tell apart, so its cells go straight to the plain
    // flat plan handler and variantID is not used.
    if (!plan.pagePlan.useMarkets) {
        dtpFlatPlanHandler cells(document);
        for (const dtpPlanMountRef& mountRef : unmountRefs) report(cells.unmountPageCell(mountRef));
        for (int index : cellIndices) report(cells.mountPageCell(plan, index));
        return !failed;
    }
    dtpVariantFlatPlanHandler variant(plan, variantID);
    for (const dtpPlanMountRef& mountRef : unmountRefs) report(variant.unmountPageCell(document, mountRef));
    for (int index : cellIndices) {
        // A new handler for each index, since mountPageCell fills the base layers and cell maps
        // for its own run. The variant handler outside the loop is shared and must outlive it.
        MountVariantHandler mount(variant, document);
        report(mount.mountPageCell(index));
    }
    return !failed;
}
