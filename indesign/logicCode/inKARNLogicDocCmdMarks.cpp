/*
 * Marks existing page items as the place of an object, and checks whether given items are already
 * marked so. Both operations start from the items the document's place tags mount for the object,
 * which come back as raw pointers and are wrapped at once so that they are freed on every path.
 */
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPlaceData.h"
#include "host/db/HostObjectUtils.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <algorithm>
#include <limits>

namespace {

using PageItems = std::vector<std::unique_ptr<dtpPageItem>>;

// The items the document's place tags mount for the object; the caller owns them.
PageItems mountedItemsOf(const dtpDocumentHelper& helper, const dtpKARNObjectRef& object) {
    std::set<dtpPageItem*> found;
    helper.getMountedItems(found, object);
    PageItems owned;
    owned.reserve(found.size());
    for (dtpPageItem* item : found) owned.emplace_back(item);
    return owned;
}

}  // namespace

void inKARNLogicDocCmd::markAsPlace(const dtpKARNObjectRef& object, const UIDList& items) {
    const std::unique_ptr<dtpKARNCommandSequence> sequence =
        openSequence("0xa7a00kKARNLogicMarkAsPlaceCmdKey", false);
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpPlaceData placeData;
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    if (helper == nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "markAsPlace - problem getting document");
        return;
    }
    // Kept in a set's order, as the place tags give them.
    const PageItems mounted = mountedItemsOf(*helper, object);

    PageItems kept;
    // Starting from the largest double lets the first located item set both values. The two are
    // minimised separately: items at left 30, top 50 and at left 10, top 80 give 10 and 50, the
    // corner of the area around them, which need not be the corner of either.
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    for (int32_t index = 0; index < items.Length(); ++index) {
        std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(items.GetRef(index));
        if (pageItem == nullptr) continue;
        double itemLeft = 0, itemTop = 0, itemRight = 0, itemBottom = 0;
        if (pageItem->getLocation(itemLeft, itemTop, itemRight, itemBottom, false, false)) {
            left = std::min(left, itemLeft);
            top = std::min(top, itemTop);
        }
        kept.push_back(std::move(pageItem));
    }
    // When no reference yields a page item there is nothing to mark, and the document is left as
    // it was.
    if (kept.empty()) return;

    placeData.appendItem(object);
    // An object that is already mounted keeps the location of its first mounted item, so marking
    // further items does not move its destination. Only an object without mounted items takes the
    // corner worked out above.
    if (!mounted.empty()) {
        const dtpKARNPlaceDataHolder first = mounted.front()->getPlaceDataHolder();
        placeData.setDestLocation(dtpLocation{first.x, first.y});
    } else {
        placeData.setDestLocation(dtpLocation{left, top});
    }
    // These pointers are borrowed from kept, which has to outlive the call that marks them.
    std::vector<dtpPageItem*> marked;
    marked.reserve(kept.size());
    for (const auto& pageItem : kept) marked.push_back(pageItem.get());
    helper->markPlacedItems(placeData, marked, {});
}

bool inKARNLogicDocCmd::isMarkedPlaceOf(const dtpKARNObjectRef& object, const UIDList& items) {
    if (items.Length() == 0) return false;
    const std::unique_ptr<dtpDocument> document = createDocument();
    dtpDocumentHelper* helper = document != nullptr ? document->getDocumentHelper() : nullptr;
    if (helper == nullptr) return false;
    // A UID identifies an object only within its database, so items of another document could
    // match by number alone.
    if (items.GetDataBase() != ::GetUIDRef(this).GetDataBase()) return false;

    // Items are struck off as they are found mounted, and what remains is unmarked. With items 5,
    // 8 and 9 and mounted frames 5, 8 and 12, the 9 remains and the answer is false; the extra 12
    // has no effect.
    std::set<UID> unmarked;
    for (int32_t index = 0; index < items.Length(); ++index) unmarked.insert(items[index]);
    for (const auto& item : mountedItemsOf(*helper, object)) {
        if (dtpPageItemHelper* itemHelper = item->getPageItemHelper()) unmarked.erase(itemHelper->getFrameUIDRef().GetUID());
    }
    return unmarked.empty();
}

