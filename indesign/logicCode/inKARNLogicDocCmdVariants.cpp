// The document facade's plan variants: which variants of a plan the document shows, mounting
// and copying their content, and showing one variant's layers.
//
// A variant counts as mounted when an item mounted from its plan carries the variant's version.
// Every question is answered from one pass over the document's items.

#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include <map>
#include <set>

namespace {

using VersionSet = std::set<std::wstring>;

// Every frame a variant's content can lie in: text and graphic frames, also inside groups and in
// the tables of text frames; not the groups themselves, not the master spreads.
const dtpPageItemFilter& variantScanFilter() {
    // Built once, on the first scan, and shared by the later ones. The flags go by position, so
    // their order matters, and a changed value changes what each scan in this file sees.
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, false, true, false, false, false);
    return filter;
}

// Calls visit with every item of the document the filter yields; items without a host item
// behind them only when asked.
template <class Visit>
void scanPageItems(const dtpDocument& document, bool withoutHostItems, Visit visit) {
    const std::unique_ptr<dtpPageItemIterator> iterator =
        dtpPageFactory::createPageItemIterator(variantScanFilter(), const_cast<dtpDocument*>(&document));
    // Without an iterator nothing is visited and callers go on as if the document had no items:
    // getToMountVariants then returns every variant of the plan.
    if (!iterator) return;
    while (iterator->hasNext()) {
        // Each item lives only for its turn of the loop, so visit must copy what it wants to keep.
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        if (item && (withoutHostItems || item->getPageItemHelper() != nullptr)) visit(*item);
    }
}

bool isMountedFrom(const dtpPageItem& item, const dtpObjectDetail& plan) {
    return item.getPlaceDataHolder().plannedPageID == plan.object.objectID;
}

// An item can carry several versions, and several frames can carry the same one. Items with {A}
// and {A, B} add up to {A, B}, so a variant counts once however many frames it fills.
void addVersions(const dtpPageItem& item, VersionSet& versions) {
    const VersionSet& own = item.getKARNPageItemData().versionSet;
    versions.insert(own.begin(), own.end());
}

constexpr std::string_view kMountPlanKey = "0xa7a00kKARNLogicMountPlanCmdKey";

// The file and line passed on are those of this helper whichever method failed, so the operation
// name is what tells the callers apart.
void alertMountFailure(const char* operation) {
    inKARNLogicFailureCollection::alertStepFailed(__FILE__, __LINE__, operation, "0xa7a00kKARNMountPageErrorStringKey");
}

// Runs the operation with a handler of each listed variant, in list order, all of them even
// after a failure, inside the plain mount sequence; the user hears of a failure once. False when
// any failed or there was none to run.
template <class Operation>
bool forEachVariant(inKARNLogicDocCmd& facade, const dtpObjectDetail& plan,
                    const IinKARNLogicDocCmd::Variants& variants, const char* name, Operation operation) {
    return facade.runInFrame(
        {.sequenceKey = kMountPlanKey, .abortable = false, .waitCursor = true, .endAlways = true},
        [&](dtpDocument& document) {
            // With three variants of which the second and third fail, the user is alerted at the
            // second, the third is still tried, and the result is false.
            bool failed = false;
            for (const dtpPagePlan::Variant& variant : variants) {
                dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
                if (operation(handler, document, variant)) continue;
                if (!failed) alertMountFailure(name);
                failed = true;
            }
            // An empty list fails without an alert, since no operation ran.
            return !failed && !variants.empty();
        });
}

}  // namespace

// Keeps the plan's order and leaves out the variants whose version was found: with A, B and C in
// the plan and B mounted, the answer is A and C. Without a document it is the whole list.
IinKARNLogicDocCmd::Variants inKARNLogicDocCmd::getToMountVariants(const dtpObjectDetail& plan) const {
    const Variants& variants = plan.pagePlan.variants;
    const std::unique_ptr<const dtpDocument> document = createDocument();
    if (document == nullptr) return variants;

    VersionSet mounted;
    // Items without a host item do not count here, while getMountedVariants does count them. A
    // variant with only such items is therefore in both answers.
    scanPageItems(*document, false, [&](const dtpPageItem& item) {
        if (isMountedFrom(item, plan)) addVersions(item, mounted);
    });
    Variants toMount;
    for (const dtpPagePlan::Variant& variant : variants)
        if (mounted.count(variant.versionObjectID) == 0) toMount.push_back(variant);
    return toMount;
}

IinKARNLogicDocCmd::Variants inKARNLogicDocCmd::getMountedVariants(const dtpObjectDetail& plan) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return {};

    dtpLayerMap layers;
    VersionSet mounted;
    // Layer data are collected from every scanned item, before the plan is checked; the loop over
    // the variants picks out its layers by version ID.
    scanPageItems(*document, true, [&](const dtpPageItem& item) {
        item.getMountedLayerVersionData(layers);
        if (isMountedFrom(item, plan)) addVersions(item, mounted);
    });

    Variants result;
    for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants) {
        if (mounted.count(variant.versionObjectID) == 0) continue;
        // Works on a copy, so the plan passed in keeps its own layer list. The reference holds
        // only until the next emplace_back, which may move the elements.
        dtpPagePlan::Variant& shown = result.emplace_back(variant);
        // Just the first mount layer is swapped for the name the handler gives it in this
        // document; further ones stay. Layers found on the items follow at the end: {a, b} with a
        // found layer c becomes {new name of a, b, c}.
        if (!shown.mountLayers.empty()) {
            dtpVariantFlatPlanHandler handler(plan, variant.versionObjectID);
            shown.mountLayers.front() = handler.getDestMountVariantLayerName(*document, shown.mountLayers.front(),
                                                                             variant.name,
                                                                             handler.getMountVariantName());
        }
        for (const auto& [layer, version] : layers)
            if (version.versionID == variant.versionObjectID) shown.mountLayers.push_back(layer);
    }
    return result;
}

bool inKARNLogicDocCmd::mountPlanVariants(const dtpObjectDetail& plan, const Variants& variants) {
    return forEachVariant(*this, plan, variants, "mountPlanVariants",
                          [](dtpVariantFlatPlanHandler& handler, dtpDocument& document, const dtpPagePlan::Variant&) {
                              return handler.mountPlanVariant(document);
                          });
}

void inKARNLogicDocCmd::processVariantContent(const dtpObjectDetail& plan, const Variants& variants, bool remove) {
    forEachVariant(*this, plan, variants, "processVariantContent",
                   [remove](dtpVariantFlatPlanHandler& handler, dtpDocument& document, const dtpPagePlan::Variant&) {
                       return handler.processVariantContent(document, remove);
                   });
}

void inKARNLogicDocCmd::processCopySiblingVariantContent(const dtpObjectDetail& plan,
                                                         const dtpPagePlan::Variant& sibling,
                                                         const Variants& variants, bool remove) {
    forEachVariant(*this, plan, variants, "processCopySiblingVariantContent",
                   [&](dtpVariantFlatPlanHandler& handler, dtpDocument& document, const dtpPagePlan::Variant& variant) {
                       return handler.processCopySiblingVariantContent(document, sibling, variant, remove);
                   });
}

bool inKARNLogicDocCmd::allVariantsMounted() {
    const std::unique_ptr<dtpDocument> document = createDocument();
    if (document == nullptr) return true;

    // Grouped by plan because a document can hold items of several plans; one request per plan
    // then fetches all details in a single call.
    std::map<std::wstring, VersionSet> mountedByPlan;
    scanPageItems(*document, false, [&](const dtpPageItem& item) {
        const std::wstring planID = item.getPlaceDataHolder().plannedPageID;
        // Items that belong to no plan are skipped; an empty ID would otherwise become a request
        // of its own.
        if (!planID.empty()) addVersions(item, mountedByPlan[planID]);
    });
    std::vector<dtpObjectDetailRequest> requests;
    requests.reserve(mountedByPlan.size());
    for (const auto& [planID, versions] : mountedByPlan)
        requests.emplace_back(dtpDBInterface::getMainWorkspaceID(), dtpContextID(),
                              dtpKARNObjectRef::Factory::createPlannedPageObjectRef(planID), dtpContextID(), L"",
                              L"");
    if (requests.empty()) return true;

    for (const dtpObjectDetail& plan : dtpObjectRetrievalInterface::it()->getObjectDetail(requests)) {
        // A plan outside markets has no variants to mount; the plans after it still count.
        if (!plan.pagePlan.useMarkets) continue;
        const auto mounted = mountedByPlan.find(plan.object.objectID);
        if (mounted == mountedByPlan.end()) return false;
        // Fewer mounted versions than variants means one is missing. The count alone does not
        // prove the opposite: {A, X} mounted for a plan of A and B has the right size, so each ID
        // is looked up as well.
        if (plan.pagePlan.variants.size() > mounted->second.size()) return false;
        for (const dtpPagePlan::Variant& variant : plan.pagePlan.variants)
            if (mounted->second.count(variant.versionObjectID) == 0) return false;
    }
    return true;
}

// The argument is looked up in the items' version sets, which the other methods compare with
// versionObjectID. An empty one takes the layers from getLayers(false) instead. If no item
// matches, an empty set goes to setVisibleLayers.
void inKARNLogicDocCmd::showVariant(const std::wstring& variantName) {
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    if (helper == nullptr) return;

    VersionSet layers;
    if (variantName.empty()) {
        layers = helper->getLayers(false);
    } else {
        scanPageItems(*document, false, [&](const dtpPageItem& item) {
            if (item.getKARNPageItemData().versionSet.count(variantName) != 0) layers.insert(item.getLayerName());
        });
    }
    helper->setVisibleLayers(layers);
}
