// The preparation of one planned page: which page of the destination it goes to, whether the
// destination's layers carry the plan's versions, which page of its page template it uses,
// and the publication template's furniture copied onto it.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

// Log entries from these lines go under the name of the handler's main source, so the handler's
// output stays together although its methods are spread over several sources.
DTP_LOG_AS_PART_OF("dtpFlatPlanHandler.cpp");

namespace {

// The version that owns the layer among the plan's versions; null when none does. A single
// version without layer mappings places onto the layers of the same name, so it owns them all;
// not while a place adaptor is installed: the adaptor maps such a version onto layers of its
// own (a plan variant's), beside layers that other variants' versions rightly hold, and the
// placements check the layers the adaptor's mapping names.
const dtpVersionDetail* layerOwner(const dtpVersionDetailList& versions, const std::wstring& layer) {
    for (const dtpVersionDetail& version : versions) {
        for (const auto& [templateLayer, mapping] : version.layerMappings) {
            // A mapping counts only when the version itself owns the target layer. If version A
            // maps onto layer "Text" but the entry names B as owner, A is passed over here, and B
            // is returned only if an entry of its own names B and "Text".
            if (mapping.ownerVersionID == version.versionID && mapping.documentLayer == layer) return &version;
        }
    }
    if (versions.size() == 1 && versions.front().layerMappings.empty() && dtpPlaceHandler::fPlaceAdaptor == nullptr)
        return &versions.front();
    return nullptr;
}

// The three values fill the gaps between four localised fragments, in the order plan's owner,
// layer, version found mounted. A translation has to read correctly with that fixed order.
std::wstring differentVersionMessage(const std::wstring& owner, const std::wstring& layer, const std::wstring& mounted) {
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer1Key") + L" " + owner + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer2Key") + L" " + layer + L" " +
           dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer3Key") + L" " + mounted +
           L" " + dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDifferentVersionOnLayer4EKey");
}

}  // namespace

// A constructor has no return value, so the outcome is left in fPageNumber: -1 means the page must
// not be mounted, and the reason has been reported by then. On success the page's coordinates are
// in the location passed in, which the callers go on using. Both mountPlannedPage and
// mountPageCell test fPageNumber before doing anything with the page.
dtpFlatPlanHandler::MountPagePrep::MountPagePrep(dtpDocument& destination, const dtpObjectDetail& plannedPage,
                                                 dtpLocation& location)
    : fDocumentHelper(destination.getDocumentHelper()), fPlannedPage(plannedPage), fLocation(location) {
    fPageNumber = getPageNumberForPlannedPage(plannedPage);
    // A destination without a helper counts as having no pages, so the second branch below catches
    // it and the last branch can use the helper without a further test.
    const int pages = fDocumentHelper ? fDocumentHelper->getNumPages() : 0;
    if (fPageNumber < 1) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Invalid source page number [%d], page is < 1",
                               fPageNumber);
        fPageNumber = -1;
    } else if (pages < 1) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed find mount location in document\n");
        fPageNumber = -1;
    } else {
        // The numbers of the document's pages may have gaps, so being between first and last is
        // not enough and each page is compared. With pages 10, 11 and 14, a planned 9 is reported
        // as before the first page, 12 as not occurring, and 14 goes on to the coordinates.
        const int first = fDocumentHelper->getPageNumber(0);
        const int last = fDocumentHelper->getPageNumber(pages - 1);
        bool found = false;
        for (int index = 0; index < pages && !found; ++index) found = fDocumentHelper->getPageNumber(index) == fPageNumber;
        if (fPageNumber < first) {
            dtpReportError::method(__FILE__, __LINE__, __func__,
                                   "Source page [%d] occurs before the first target page [%d]", fPageNumber, first);
            fPageNumber = -1;
        } else if (fPageNumber < last && !found) {
            dtpReportError::method(__FILE__, __LINE__, __func__, "Source page [%d] does not occur in the target document",
                                   fPageNumber);
            // A number beyond the last page gets past both tests above. For pages 10 to 14 a
            // planned 15 is decided by the coordinate lookup alone, and its failure ends as -1
            // too.
            fPageNumber = -1;
        } else if (!fDocumentHelper->getPageNCoordinates(fPageNumber, fLocation)) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed find mount location in document\n");
            fPageNumber = -1;
        }
    }

    // Every layer is checked, so that each conflicting layer is reported at once. Unread, the
    // mapping would let every layer pass: a read of it that failed is asked again by this check,
    // and when that fails too the failure stands for the action.
    const dtpLayerMap mounted = destination.getMountedLayerVersionData();
    // Declared outside the lambda so that the result outlives the read, which may be run a second
    // time and then assigns the list again.
    dtpVersionDetailList versions;
    dtpFailedRequests::readAskingAgainOnce(
        [&] { versions = dtpVersionInterface::it()->getMapping(plannedPage.pagePlan.versionObjectIDs); });
    // This runs even when the page number has already been refused, so a page error and the layer
    // conflicts come out of one attempt. A conflict can only turn fPageNumber to -1, never make a
    // refused page usable again.
    for (const auto& [layer, details] : mounted) {
        // An empty version ID means no version is recorded as mounted on the layer, so there is
        // nothing to conflict with.
        if (details.versionID.empty()) continue;
        const dtpVersionDetail* owner = layerOwner(versions, layer);
        // Only a layer that the plan claims for a different version is a conflict. If the plan's
        // V2 owns "Text" and V1 is recorded there, the page is refused; if V2 is recorded there,
        // or no version of the plan owns the layer, it passes.
        if (!owner || owner->versionID == details.versionID) continue;
        dtpReportError::method(__FILE__, __LINE__, __func__, "%ls",
                               differentVersionMessage(owner->versionID, layer, details.versionID).c_str());
        fPageNumber = -1;
    }
}

// Every null return leaves the frames untouched, so the caller has to pass in empty ones to tell a
// page without a template from one with it. It relies on fPageNumber being a valid page: for -1
// the remainder below would be -1 and no page index.
std::unique_ptr<dtpCachedDoc> dtpFlatPlanHandler::MountPagePrep::openPageTemplate(dtpPageTemplateFrameData& frames) {
    const dtpPagePlan& plan = fPlannedPage.pagePlan;
    if (plan.pageTemplate.empty()) return nullptr;
    std::unique_ptr<dtpCachedDoc> document(dtpCachedDoc::Factory::open(
        fPlannedPage.context, fPlannedPage.workspace, plan.pageTemplate, dtpCachedDoc::Factory::TEMPLATE));
    if (!document || !document->getDocumentHelper()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to open page template\n");
        return nullptr;
    }
    const dtpDocumentHelper* helper = document->getDocumentHelper();
    const int templatePages = helper->getNumPages();
    fTemplatePageIndex = 0;
    // Odd numbers are right pages. Planned page 7 in a plan of 16 document pages is refused when
    // the template's single page has number 2, but accepted when that page has number 1. In a plan
    // with a document page count below 2 the side does not matter, and the single template page
    // serves either way.
    if (fPageNumber % 2 != 0 && plan.documentPageCount >= 2 && templatePages <= 1 && helper->getPageNumber(0) % 2 == 0) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "This is a right page but the template doc only contains a single left page");
        return nullptr;
    }
    // With two or more template pages the first serves the even pages and the second the odd ones:
    // page 6 gives index 0, page 7 gives index 1. A single page gives index 0 for both.
    fTemplatePageIndex = templatePages > 1 ? fPageNumber % 2 : 0;
    frames = dtpPageTemplateFrameData::getPageTemplateFrameData(helper, fTemplatePageIndex, false);
    return document;
}

// The items in the returned set belong to the caller, who hands them to
// dtpPlaceHandler::releasePageItemSet when done, as applyPubTemplate does after copying.
std::set<dtpPageItem*> dtpFlatPlanHandler::MountPagePrep::getItemsOnPage(dtpDocumentHelper* helper, int pageIndex) {
    // Static: the shared walk keeps a reference to its filter while it runs.
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
    return dtpPlaceHandler::getItemsOnPage(helper, pageIndex, filter);
}

// The steps depend on their order: the items are collected from the template page, copied, marked
// as furniture, shown to the place adaptor and then recorded. handleCopiedFurniture releases the
// copies, so whatever needs them has to come before it.
void dtpFlatPlanHandler::MountPagePrep::applyPubTemplate(dtpDocument& destination,
                                                         const std::unique_ptr<dtpCachedDoc>& publicationTemplate,
                                                         const dtpVersionDetailList& versions, int pageIndex) {
    if (!destination.getDocumentHelper()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pDestDoc.getDocumentHelper()");
        return;
    }
    if (!publicationTemplate) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pPubTemplate.get()");
        return;
    }
    dtpDocumentHelper* templateHelper = publicationTemplate->getDocumentHelper();
    if (!templateHelper) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pPubTemplate->getDocumentHelper()");
        return;
    }
    const dtpPagePlan& plan = fPlannedPage.pagePlan;
    // The plan names a template spread for each side separately, so the side is settled first and
    // then used twice: to choose the spread index and to find the page within that spread.
    const bool left = fPageNumber % 2 == 0;
    const int spread = left ? plan.leftPageSpreadIndex : plan.rightPageSpreadIndex;
    const int templatePage = templateHelper->getPageIndex(spread, left, true);
    std::set<dtpPageItem*> items = getItemsOnPage(templateHelper, templatePage);

    dtpLocation templateLocation;
    // The template page's own position is needed because the copy is moved by the difference
    // between the two pages. With the destination page at x 420 and the template page at x 210,
    // the items move by 210.
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePage), templateLocation);
    const auto layers = versions.getTemplateToDocLayerMapping(templateHelper->getLayers(false));

    std::vector<dtpPageItem*> copies;
    publicationTemplate->copyToDestination(destination, pageIndex, 0, fLocation.x - templateLocation.x, items,
                                           versions, layers, copies);
    markAsFurniture(copies);
    if (dtpPlaceHandler::fPlaceAdaptor) dtpPlaceHandler::fPlaceAdaptor->pubTemplateItemsCopied(destination, copies);
    handleCopiedFurniture(destination, copies, fPlannedPage.object, plan.section, versions);
    // The template's items are needed until the copy is done and are released separately from the
    // copies, which handleCopiedFurniture has released by now.
    dtpPlaceHandler::releasePageItemSet(items);
}

void dtpFlatPlanHandler::MountPagePrep::markAsFurniture(const std::vector<dtpPageItem*>& copies) {
    for (dtpPageItem* copy : copies) {
        dtpKARNPageItemDataHolder data(copy->getKARNPageItemData());
        // An item that already carries a frame type keeps it; only untyped copies become
        // furniture. The data is a local holder, so the change reaches the item only through the
        // call that sets it back.
        if (data.frameType != dtpKARNPageItemDataHolder::NO_FRAME_TYPE) continue;
        data.frameType = dtpKARNPageItemDataHolder::FURNITURE;
        copy->setKARNPageItemData(data);
    }
}

// Takes over the copies: they are recorded under the planned page, resolved to the section and
// then released, so the caller must not use the pointers in its vector afterwards.
void dtpFlatPlanHandler::MountPagePrep::handleCopiedFurniture(dtpDocument& destination,
                                                              std::vector<dtpPageItem*>& copies,
                                                              const dtpKARNObjectRef& plannedPage,
                                                              const dtpKARNObjectRef& section,
                                                              const dtpVersionDetailList& versions) {
    dtpPlaceData request;
    request.plannedPage = plannedPage;
    // Without a destination helper the recording is skipped, but the copies are still resolved and
    // released.
    if (dtpDocumentHelper* helper = destination.getDocumentHelper()) helper->markPlacedItems(request, copies, {});
    // The set holds each pointer once, so an item that appears twice in the vector is still
    // released only once.
    std::set<dtpPageItem*> placed(copies.begin(), copies.end());
    dtpPlaceHandler::resolveToSection(placed, request, section, versions);
    dtpPlaceHandler::releasePageItemSet(placed);
}
