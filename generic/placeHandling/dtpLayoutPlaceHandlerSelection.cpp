// What a layout pickup takes from its source: the items of the requested object, or of any
// object an observer lets in, on the spread of the first of them, and the untagged items that
// overlap them.

#include "generic/placeHandling/dtpLayoutPlaceHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpPlaceAdaptor.h"

#include <memory>
#include <vector>

DTP_LOG_AS_PART_OF("dtpLayoutPlaceHandler.cpp");

namespace {

constexpr const char* kFlow = "dtpLayoutPlaceHander";

// The source's top-level text, graphic and group items, never on master spreads.
dtpPageItemFilter topLevelFilter() {
    return dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
}

dtpSpaceUsageModel::Rectangle boundsOf(const dtpPageItem& item) {
    dtpSpaceUsageModel::Rectangle bounds;
    item.getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, false, false);
    return bounds;
}

const char* verdict(bool include) { return include ? "add" : "ignore"; }

}  // namespace

// Runs its exclusions from the general to the specific: invalid items, furniture and notes are
// refused before layers are considered. buildItemsToCopy() uses it for top-level items and
// getItemState() for group members, so an excluded member cannot decide what its group is bound
// to.
bool dtpLayoutPlaceHandler::isItemToProcess(const std::unique_ptr<dtpPageItem>& item, int pageIndex) const {
    if (!item) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Bad page item in isItemToProcess - 0");
        return false;
    }
    // A negative index means the item has no usable page, and buildItemsToCopy() would otherwise
    // carry it into the smallest page index it reports.
    if (pageIndex < 0) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Page item returns invalid page index %d, not copied",
                             pageIndex);
        return false;
    }
    const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
    if (data.frameType == dtpKARNPageItemDataHolder::FURNITURE) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Furniture page item excluded from pickup list");
        return false;
    }
    if (!data.noteID.empty()) {
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "Note page item excluded from pickup list");
        return false;
    }
    const std::wstring layer = item->getLayerName();
    // The layer as stored: an emptied setting names no layer.
    if (fAppData != nullptr && layer == fAppData->noteLayer) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                               "Page item is on plan-note layer but not a note.  Excluded from pickup list");
        return false;
    }
    // With an adaptor installed its answer is final and fPickupLayers is not consulted. Standing
    // after the exclusions, it cannot bring back furniture or notes.
    if (fPlaceAdaptor != nullptr) return fPlaceAdaptor->includeItemInLayoutPickup(item);
    // Must precede the layer lookup: without mappings the set is empty and the lookup would refuse
    // every item.
    if (fSingleVersionNoLayers) return true;
    if (fPickupLayers.count(layer) != 0) return true;
    dtpLogMessage::info(__FILE__, __LINE__, __func__, "Page item not included in pickup layers (on layer %ls\n",
                        layer.c_str());
    return false;
}

// Finds the binding by precedence: the place record first, then the parent object of a group bound
// to an attribute, then the item's own object, and last the members of a group. An item whose
// place record names object A while its item data names B therefore counts as A.
int dtpLayoutPlaceHandler::getItemState(const std::unique_ptr<dtpPageItem>& item,
                                        const dtpPageItemFilter& filter) const {
    const dtpKARNObjectRef& requested = fPlaceData->getObjectRef();
    const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
    const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "found object Place Data=%ls, Page Item Data=%ls",
                         record.object.objectID.c_str(), data.object.objectID.c_str());
    const auto stateFor = [&](const dtpKARNObjectRef& object) {
        return object == requested ? kRequestedObject : kOtherObject;
    };
    if (!record.object.empty()) return stateFor(record.object);
    const bool group = item->isGroupItem();
    // A bound group without a parent object falls through to its own object below.
    if (group && !data.attribID.id.empty() && !data.parentObject.empty()) return stateFor(data.parentObject);
    if (!data.object.empty()) return stateFor(data.object);
    if (!group) return kNoObject;

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "scanning group children\n");
    int state = kNoObject;
    const std::unique_ptr<dtpPageItemIterator> members = dtpPageFactory::createChildIterator(filter, item.get());
    // The first member with a binding decides for the whole group, nested groups being resolved by
    // recursion. With members unbound, other object, requested object in that order, the group
    // counts as another object's.
    while (state == kNoObject && members && members->hasNext()) {
        const std::unique_ptr<dtpPageItem> member = members->get();
        // A group whose members are all refused or unbound stays kNoObject and so becomes a
        // candidate for the overlap pass.
        if (isItemToProcess(member, members->getPageIndex())) state = getItemState(member, filter);
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "done with group children\n");
    return state;
}

// Works in two passes. The first collects bound items and their common bounds and sets unbound
// ones aside; the second adds those that overlap the finished bounds. The overlap test cannot run
// earlier, because the bounds keep growing until the last bound item is seen. The returned
// pointers are released from their owners, so the caller must free them, and the deltas are
// written only when the place records agree.
std::set<dtpPageItem*> dtpLayoutPlaceHandler::buildItemsToCopy(dtpSpaceUsageModel::Rectangle& bounds, int& pageIndex,
                                                               double& deltaX, double& deltaY) {
    std::set<dtpPageItem*> result;
    bounds = dtpSpaceUsageModel::Rectangle();
    dtpKARNPlaceDataHolder common;
    // Tracks whether the place records found so far agree. Once they differ the state stays
    // kDiffering, even if later records match the first one again.
    enum { kNoRecord, kAllEqual, kDiffering } recordState = kNoRecord;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Looking for %ls\n",
                         fPlaceData->getObjectRef().objectID.c_str());

    const dtpPageItemFilter filter = topLevelFilter();
    // Untagged items, in source order, for the overlap pass.
    std::vector<std::unique_ptr<dtpPageItem>> candidates;
    // Runs parallel to candidates: both are appended together and share an index, which the
    // overlap pass relies on.
    std::vector<int> candidateSpreads;
    int firstSpread = -1;
    bool spreadAlertShown = false;
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, fTemplateDoc);
    while (items && items->hasNext()) {
        std::unique_ptr<dtpPageItem> item = items->get();
        const int itemPage = items->getPageIndex();
        if (!isItemToProcess(item, itemPage)) continue;
        const int state = getItemState(item, filter);
        if (state == kNoObject) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Not a karn item\n");
            // The spread has to be read before the item is moved into the list, as the pointer is
            // empty afterwards.
            candidateSpreads.push_back(item->getSpreadIndex());
            candidates.push_back(std::move(item));
            continue;
        }
        // Items of other objects start as not included but are still announced below, which gives
        // an observer the chance to let them in.
        bool include = state == kRequestedObject;
        if (include && !result.empty() && item->getSpreadIndex() != firstSpread) {
            // One layout lies on one spread.
            if (!spreadAlertShown)
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kinKARNLogicLayoutOneSpreadStringKey",
                                     dtpLog::Error);
            spreadAlertShown = true;
            continue;
        }
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "layout handler thinks %s\n", verdict(include));
        dtpKARNLogicEvent::it()->notifyItemPickup(this, item.get(), include);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "after event %s\n", verdict(include));
        if (!include) continue;

        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        const dtpSpaceUsageModel::Rectangle itemBounds = boundsOf(*item);
        // The first included item sets the bounds outright; expanding the default rectangle
        // instead would mix its initial coordinates into the result. It also fixes the spread for
        // the rest of the pickup.
        if (result.empty()) {
            bounds = itemBounds;
            firstSpread = item->getSpreadIndex();
            pageIndex = itemPage;
        } else {
            bounds.expand(itemBounds.left, itemBounds.top, itemBounds.right, itemBounds.bottom);
            // Keeps the smallest page index, so a layout reaching over pages 2 and 3 of a spread
            // reports 2 whatever the iteration order.
            pageIndex = std::min(pageIndex, itemPage);
        }
        // A default record means the item carries no placement, and it neither sets nor spoils the
        // agreement. Two equal records with an empty one between them still give kAllEqual.
        if (record != dtpKARNPlaceDataHolder()) {
            if (recordState == kNoRecord) {
                common = record;
                recordState = kAllEqual;
            } else if (record != common) {
                recordState = kDiffering;
            }
        }
        // Needs the item while the pointer still holds it, hence before the release into the
        // result.
        manageVersionChangeState(item);
        result.insert(item.release());
    }

    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Checking %d non-karn items for overlap (found %d)\n",
                         static_cast<int>(candidates.size()), static_cast<int>(result.size()));
    // Overlap is tested against the object's own items only; without them there is nothing
    // an untagged item could belong to.
    const dtpSpaceUsageModel::Rectangle objectBounds = bounds;
    dtpSpaceUsageModel::Rectangle overall = bounds;
    if (!result.empty()) {
        for (std::size_t index = 0; index < candidates.size(); ++index) {
            std::unique_ptr<dtpPageItem>& candidate = candidates[index];
            // Items on other spreads may have coordinates that happen to overlap, so the spread is
            // compared first.
            if (candidateSpreads[index] != firstSpread) continue;
            const dtpSpaceUsageModel::Rectangle candidateBounds = boundsOf(*candidate);
            bool include = objectBounds.intersects(candidateBounds);
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Non karn layout handler thinks %s\n",
                                 verdict(include));
            // Candidates that do not overlap are offered too, so an observer can add them or turn
            // away one that does.
            dtpKARNLogicEvent::it()->notifyItemPickup(this, candidate.get(), include);
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kFlow, "Non karn event thinks %s\n", verdict(include));
            if (!include) continue;
            overall.expand(candidateBounds.left, candidateBounds.top, candidateBounds.right, candidateBounds.bottom);
            // Candidates left in the list are freed with it when the method returns.
            result.insert(candidate.release());
        }
    }

    if (recordState == kAllEqual) {
        // Restates the recorded delta for the corner of the enlarged rectangle. With a recorded
        // delta of 5, the object's left at 100 and the overall left at 90, deltaX becomes 5 - 10 =
        // -5.
        deltaX = common.deltaX - (objectBounds.left - overall.left);
        deltaY = common.deltaY - (objectBounds.top - overall.top);
        // The left edge works out as the object's own left minus its recorded delta: 90 + 5 = 95,
        // the same as 100 - 5. Added untagged items thus do not shift the object, which lands 5 to
        // the right of the place position again.
        bounds = dtpSpaceUsageModel::Rectangle{overall.left - deltaX, overall.top - deltaY, overall.right, overall.bottom};
    } else {
        // Without agreeing records the corner of everything picked up goes to the place position,
        // and the deltas keep the values the caller gave them.
        bounds = overall;
    }
    return result;
}
