// Placements taken out again, the server objects the placed items read, and the marks that
// bind freshly placed items to what placed them.

#include "generic/dtpDocument.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

namespace {

// Text and graphic frames, tables and inline items in text, the members of groups; no
// master spreads.
const dtpPageItemFilter& placedObjectsFilter() {
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, false, true, true, true, true, false, false, false);
    return filter;
}

// True while the cursor still points at an item: one item with the cursor at 0 gives true, with
// the cursor at 1 false, and an empty list gives false.
bool holdsItem(const dtpPlaceData& request) { return request.itemCursor < request.items.size(); }

}  // namespace

// The helper fills the request while taking the objects out, and the same request then drives the
// new placement. When nothing is placed again, the result only tells whether the request holds an
// item at its cursor.
bool dtpDocument::changePlacedItem(const std::vector<dtpKARNObjectRef>& objects, const std::wstring& mountSource,
                                   const dtpVersionDetail&, bool placeInGalley, bool useFreeSpace) {
    const dtpKARNAppDataHolder& settings = dtpKARNUtils::getKARNAppDataHolder(false);
    dtpPlaceData request;
    // The order matters: the items are taken out before the settings are looked at. With USE_LOCAL
    // and an empty mount source they stay out, and the placing is skipped.
    if (fHelper && fHelper->unplaceItem(objects, placeInGalley, request) &&
        (settings.presentationSource != dtpKARNAppDataHolder::USE_LOCAL || !mountSource.empty())) {
        request.setMountOptions(false, placeInGalley, useFreeSpace, 0.0);
        request.mountSource = mountSource;
        request.mountType = dtpPlaceData::TEMPLATE_FILE;
        return dtpPlaceHandler::place(*this, request, L"");
    }
    return holdsItem(request);
}

// Here the request is built first, with the one object in it, and the helper takes out what it
// names. With replace set, the result is that of the placing, and a failure there does not put the
// removed item back here.
bool dtpDocument::changePlacedItem(const dtpKARNObjectRef& object, bool placeInGalley, bool replace,
                                   const std::wstring& versionID, const std::wstring& mountSource, int mountType) {
    dtpPlaceData request;
    request.placeInGalley = placeInGalley;
    request.appendItem(object);
    if (!fHelper) return false;
    const bool removed = fHelper->unplaceItem(request);
    if (!removed || !replace) return removed;

    // The version is looked up only once an item is out and is to be replaced.
    request.setVersionDetail(dtpVersionInterface::it()->getVersionDetail(versionID));
    request.addVersionObjectID(versionID);
    // An empty mount source leaves the request's own source and type in force, and mountType is
    // then ignored.
    if (!mountSource.empty()) {
        request.mountSource = mountSource;
        request.mountType = static_cast<dtpPlaceData::MountType>(mountType);
    }
    return dtpPlaceHandler::place(*this, request, L"");
}

// The answer comes from the request the helper filled, not from the helper's own return value.
bool dtpDocument::unplaceItem(const std::vector<dtpKARNObjectRef>& objects, bool skip) {
    dtpPlaceData request;
    if (fHelper) fHelper->unplaceItem(objects, skip, request);
    return holdsItem(request);
}

// Gathers the requests without sending them. Items that cannot be modified count too, and without
// a helper none are added.
std::vector<dtpObjectDetailRequest> dtpDocument::getPlacedObjects() {
    dtpQueryHolder holder;
    if (fHelper) {
        const std::unique_ptr<dtpPageItemIterator> items =
            dtpPageFactory::createPageItemIterator(placedObjectsFilter(), this);
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item) item->getUpdateData(holder, false);
        }
    }
    return holder.getQueryRequests();
}

// The list is a copy, so the caller's own stays as it was, though its pointers name the same
// items.
void dtpDocument::markPlacedItems(const dtpPlaceData& request, std::vector<dtpPageItem*> items,
                                  const dtpVersionDetailList& versions) {
    if (!fHelper) return;
    fHelper->markPlacedItems(request, items, getLayerDataMap(versions, items));
}

// Here the list is the caller's own, so a change the helper makes to it would be seen there.
void dtpDocument::markPlacedItems(const dtpPlaceData& request, std::vector<dtpPageItem*>& items,
                                  const dtpVersionDetailList& versions, double x, double y) {
    if (!fHelper) return;
    fHelper->markPlacedItems(request, items, getLayerDataMap(versions, items), x, y);
}
