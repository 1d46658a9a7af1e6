// Bringing the template onto the destination page and filling it: the frames of the template's
// first spread are copied to the place position on the layers of the placement's versions,
// filled from one server request and fitted to their content and to each other.

#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpTemplateItem.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"

#include <algorithm>
#include <memory>
#include <set>

// Selects the template frames to copy, works out their offset on the destination page, fills the
// copies with data and lets them settle. copyTemplateFramesToDestination yields the copied page
// items and may move the place position to another page first. applyToTemplate works on template
// items: it fetches the data for all of them, applies it, runs adjust and then drops the items
// left without a frame. adjust repeats passes over the items until one changes nothing, and its
// event handlers can ask for further runs. Both loops have an upper bound.
DTP_LOG_AS_PART_OF("dtpModularPlaceHandler.cpp");

namespace {

// The adjustment gives up after this many passes that all changed something.
constexpr int kMaxAdjustPasses = 99;
// A handler that keeps asking for the adjustment again is not followed further than this.
constexpr int kMaxAdjustRetriggers = 99;

// Whether some version owns none of the layers mapped for the versions: the first such
// version among two or more is reported.
void reportVersionWithoutLayer(const dtpVersionDetailList& versions) {
    for (const dtpVersionDetail& version : versions) {
        const bool ownsLayer = std::any_of(version.layerMappings.begin(), version.layerMappings.end(),
                                           [&](const auto& mapping) {
                                               return mapping.second.ownerVersionID == version.versionID;
                                           });
        if (ownsLayer) continue;
        // A single version without its own layer raises no alert; the search ends at the first
        // such version either way.
        if (versions.size() >= 2)
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNLogicVersionWithoutLayerStringKey",
                                 dtpLog::Error);
        return;
    }
}

// Returns the number of passes including the last quiet one: changes in passes one and two and
// none in the third give 3. An empty list gives 1, and giving up gives 100.
int adjustPasses(std::vector<dtpTemplateItem*>& items, double limit) {
    for (int pass = 1;; ++pass) {
        if (pass > kMaxAdjustPasses) return kMaxAdjustPasses + 1;
        if (items.empty()) return pass;
        bool changed = false;
        // The call stands before the "or", so each item is adjusted in every pass; the other way
        // round, the first change would skip the rest.
        for (dtpTemplateItem* item : items) changed = item->adjust(limit) || changed;
        if (!changed) return pass;
    }
}

}  // namespace

// Returns what resizeToAllowPageBelowMargin reported, or 0 if there was nothing to copy. A layer
// mismatch or a missing helper ends the call with an empty result, before any event is sent or the
// adaptor is asked.
double dtpModularPlaceHandler::copyTemplateFramesToDestination(std::vector<dtpPageItem*>& copied,
                                                               const dtpVersionDetailList& versions, bool& mismatch,
                                                               bool fromAdaptor) {
    dtpDiagnosticInfo block(L"Copy Template Frames to Destination");
    copied.clear();

    // The result of the layer test is kept in the place data, so later calls with the same data
    // reuse it.
    if (fPlaceData->layerMissmatchState != dtpPlaceData::LAYERS_NOT_TESTED) {
        mismatch = fPlaceData->layerMissmatchState == dtpPlaceData::LAYERS_MISMATCH;
    } else {
        mismatch = checkLayerVersionMatch(versions);
        fPlaceData->layerMissmatchState = mismatch ? dtpPlaceData::LAYERS_MISMATCH : dtpPlaceData::LAYERS_MATCH;
    }
    dtpDocumentHelper* templateHelper = fTemplateDoc->getDocumentHelper();
    if (mismatch || templateHelper == nullptr || fTargetDocHelper == nullptr) {
        block.message(L"copied %d items", 0);
        return 0;
    }

    dtpPageItemFilter filter;
    filter.includeTables = false;
    filter.descendGroups = false;
    filter.hostLayoutTest = false;
    std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, fTemplateDoc);
    const bool firstPageOdd = templateHelper->getPageNumber(0) % 2 != 0;
    dtpSpaceUsageModel::PageInfo firstPage;
    templateHelper->getPageInfo(firstPage, 0);

    std::set<dtpPageItem*> toCopy;
    bool spreadKnown = false;
    bool otherSpreadReported = false;
    int spread = 0;
    int firstPageIndex = 0;
    int lastPageIndex = 0;
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<dtpPageItem> item = iterator->get();
        if (!item) continue;
        const int pageIndex = iterator->getPageIndex();
        // The first item found fixes the spread. Frames on other spreads are skipped, with one
        // alert however many there are.
        if (!spreadKnown) {
            spreadKnown = true;
            spread = iterator->getSpreadNumber();
            firstPageIndex = lastPageIndex = pageIndex;
        } else if (iterator->getSpreadNumber() != spread) {
            if (!otherSpreadReported)
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kinKARNLogicTemplateOneSpreadStringKey",
                                     dtpLog::Error);
            otherSpreadReported = true;
            continue;
        } else {
            firstPageIndex = std::min(firstPageIndex, pageIndex);
            lastPageIndex = std::max(lastPageIndex, pageIndex);
        }

        double l = 0, t = 0, r = 0, b = 0;
        // A frame without a location is not copied, though its page already counts in the page
        // range.
        if (!item->getLocation(l, t, r, b, true, false)) continue;
        // A frame reaching over the first page's outer edge belongs to the facing page too.
        const bool crossesEdge = firstPageOdd ? dtpPageItem::significantlyGreater(firstPage.page.left, l)
                                              : dtpPageItem::significantlyGreater(r, firstPage.page.right);
        if (crossesEdge) lastPageIndex = std::max(lastPageIndex, pageIndex + 1);
        // Ownership passes from the smart pointer to the set, which is given back through
        // releasePageItemSet after the copy.
        toCopy.insert(item.release());
    }

    double savedHeight = 0;
    if (!toCopy.empty()) {
        if (fCheckVersionLayers) reportVersionWithoutLayer(versions);
        fTemplatePageCount = lastPageIndex - firstPageIndex + 1;

        dtpLocation templateOrigin;
        templateHelper->getPageNCoordinates(templateHelper->getPageNumber(0), templateOrigin);
        double marginTop = 0, marginLeft = 0, pageRight = 0, pageBottom = 0;
        templateHelper->getPageDimensions(marginTop, marginLeft, pageRight, pageBottom, 0);

        if (fTemplatePageCount >= 2) {
            // A template of two pages starts on a left page.
            if (fTargetDocHelper->getPageNumber(static_cast<int>(fPagePlaceData.pageIndex)) % 2 != 0) {
                const double oldLeft = fPagePlaceData.left;
                const double oldTop = fPagePlaceData.top;
                bool pageCreated = false;
                fTargetDocHelper->getNextColumnData(fPagePlaceData, fUseFreeSpace, {}, pageCreated);
                fPlaceLocation->x += fPagePlaceData.left - oldLeft;
                fPlaceLocation->y += fPagePlaceData.top - oldTop;
            }
            // Its right page must exist before the copy lands on it.
            dtpPagePlaceData facing = fPagePlaceData;
            bool pageCreated = false;
            fTargetDocHelper->getNextColumnData(facing, fUseFreeSpace, {}, pageCreated);
        }

        dtpSpaceUsageModel::PageInfo destinationPage;
        fTargetDocHelper->getPageInfo(destinationPage, static_cast<int>(fPagePlaceData.pageIndex));
        dtpSpaceUsageModel::PageInfo templatePage;
        templateHelper->getPageInfo(templatePage, 0);
        savedHeight = fTargetDocHelper->resizeToAllowPageBelowMargin(*fPlaceLocation);
        const std::map<std::wstring, std::set<std::wstring>> layerMapping =
            versions.getTemplateToDocLayerMapping(templateHelper->getLayers(false));

        dtpKARNLogicEvent::it()->beforeCopyTemplateToDestination(*fPlaceData, this);
        // Vertical offset from the template's top margin to the place position, plus half the
        // difference in page height. With a template page 842 high and a destination page 800
        // high, that last term adds 21.
        const double deltaY = (templateOrigin.y - marginTop) + (fPlaceLocation->y - destinationPage.page.top) +
                              0.5 * ((templatePage.page.bottom - templatePage.page.top) -
                                     (destinationPage.page.bottom - destinationPage.page.top));
        // A place position of 50 and a left margin of 36 shift the frames by 14.
        const double deltaX = fPlaceLocation->x - marginLeft;
        templateHelper->copyToDestination(fPagePlaceData.pageIndex, deltaY, deltaX, toCopy, fTargetDocHelper,
                                          layerMapping, copied);
    }

    releasePageItemSet(toCopy);
    // When the call comes from the adaptor, the copied items are not handed to it again.
    if (fPlaceAdaptor != nullptr && !fromAdaptor) fPlaceAdaptor->adaptCopiedItems(*this, copied);
    // Sent even if no frame was selected, unlike the event before the copy.
    dtpKARNLogicEvent::it()->afterCopyTemplateToDestination(*fPlaceData, this);
    block.message(L"copied %d items", static_cast<int>(copied.size()));
    return savedHeight;
}

// Returns false as soon as one item reports 0. The items stay in the list then, and neither the
// closing event nor the adjustment runs. After success the list may be shorter, and pointers to
// dropped items are invalid.
bool dtpModularPlaceHandler::applyToTemplate(std::vector<dtpTemplateItem*>& items, double adjustLimit) {
    dtpDiagnosticInfo block(L"Apply to Template");
    // One cache is shared by all items and all steps, from building it to the resync.
    dtpPageItem::TemplateCache cache;
    prefetchData(items);
    block.message(L"pre-fetch complete");

    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    events->startApplyToTemplate(*fPlaceData, items, this);
    // Anchors and cache are completed for all items before the first one is filled.
    for (dtpTemplateItem* item : items) {
        item->locateAnchorItems(items);
        item->buildApplyCache(cache);
    }
    events->beforeApplyToTemplate(*fPlaceData, items, this);
    for (dtpTemplateItem* item : items)
        if (item->applyToTemplate(*fPlaceData, true, cache) == 0) return false;
    events->afterApplyToTemplate(items, this);

    for (dtpTemplateItem* item : items) item->resyncPageItems(cache);
    adjust(items, adjustLimit, false);
    // Has to precede the removal below, while all template items still exist.
    for (dtpTemplateItem* item : items) item->fixDeletedAnchor();

    // Frames the data left empty removed themselves.
    std::erase_if(items, [](dtpTemplateItem* item) {
        if (item->getPageItem() != nullptr) return false;
        delete item;
        return true;
    });
    return true;
}

// The result counts the passes of the first run only; reruns asked for by a handler are not added.
// With events suppressed, no handler is called and no rerun is considered.
int dtpModularPlaceHandler::adjust(std::vector<dtpTemplateItem*>& items, double limit, bool suppressEvents) {
    dtpDiagnosticInfo block(L"Adjust");
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    if (!suppressEvents) events->beforeMountAdjust(items);
    int result = adjustPasses(items, limit);
    if (suppressEvents) return result;
    events->afterMountAdjust(items);

    // A handler may ask for the adjustment to run again after its change; one that keeps
    // asking would otherwise never let the placement go on.
    for (int retriggers = 0; events->isRetriggerSet(); ++retriggers) {
        // At most 99 reruns follow the first run, then the placement goes on with the items as
        // they are.
        if (retriggers >= kMaxAdjustRetriggers) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "afterMountAdjust asked to adjust again %d times - giving up", kMaxAdjustRetriggers);
            break;
        }
        // Each rerun is framed by the same two events, so a handler sees the new state and can ask
        // again.
        events->beforeMountAdjust(items);
        adjustPasses(items, limit);
        events->afterMountAdjust(items);
    }
    return result;
}
