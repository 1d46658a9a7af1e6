#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"

// The frame's own part of its record: bounds, last placement, template role and layer. The
// kinds add what their content covers.
void dtpPageItem::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const {
    dtpSpaceUsageModel::Rectangle& bounds = info.rectangle;
    // A record already given bounds (a group's, for its members) keeps them.
    if (bounds.left == bounds.right && bounds.top == bounds.bottom) {
        getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, false, false);
    }
    const dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr) return;

    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    if (info.placeDataHolder == dtpKARNPlaceDataHolder()) {
        info.placeDataHolder = helper->getPlaceDataHolder();
        // A frame never placed through a request still names the object it is bound to.
        if (info.placeDataHolder == dtpKARNPlaceDataHolder()) info.placeDataHolder.object = data.object;
    }
    info.frameType = static_cast<int>(data.frameType);
    info.layer = helper->getLayerName();
}
