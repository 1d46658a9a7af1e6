/*
 * Builds the union of item boxes in member fields: reset empties it, include adds one box, result
 * copies it out. The boxes come either from a list of mounted items or, through scanItems, from
 * the callbacks to processSectionPart. adjustSplitPoint stands apart from this state and only
 * reads the mounted items.
 */
#include "generic/PageItemLocationCalculator.h"

#include "generic/dtpPageItem.h"

#include <algorithm>

namespace {

// The position cuts through the item between its top and bottom; a bottom within rounding
// noise below the position does not count.
bool cuts(double position, double top, double bottom) {
    // For an item from 100 to 200, a position of 150 cuts, while 100 and 200 do not.
    return position > top && dtpPageItem::significantlyGreater(bottom, position);
}

}  // namespace

bool PageItemLocationCalculator::processSectionPart(std::unique_ptr<dtpPageItem>& part, int) {
    if (part) include(*part);
    return false;
}

bool PageItemLocationCalculator::getLocation(double& left, double& top, double& right, double& bottom) {
    // Without this the union of an earlier call would be part of the new one.
    reset();
    const dtpPageItem* item = getItem();
    if (item == nullptr) return false;
    if (!item->getMountedItems().empty()) return getLocation(item->getMountedItems(), left, top, right, bottom);
    scanItems(true);
    return result(left, top, right, bottom);
}

bool PageItemLocationCalculator::getLocation(const std::vector<dtpPageItem*>& items, double& left, double& top,
                                             double& right, double& bottom) {
    reset();
    for (const dtpPageItem* item : items) {
        if (item != nullptr) include(*item);
    }
    return result(left, top, right, bottom);
}

void PageItemLocationCalculator::adjustSplitPoint(double& position, bool upwards) const {
    const dtpPageItem* item = getItem();
    if (item == nullptr) return;
    const std::vector<dtpPageItem*>& mounted = item->getMountedItems();
    const auto adjustAt = [&position, upwards](const dtpPageItem* part) {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        if (part == nullptr || !part->getLocation(left, top, right, bottom, false, false)) return;
        if (cuts(position, top, bottom)) position = upwards ? top : bottom;
    };
    // The direction matters because a moved position is tested against the items still to come.
    // Going up from 250 with items at 150 to 220 and 200 to 300, the last item moves it to 200 and
    // the first one then to 150. There is one pass, so items already walked are not tested again.
    if (upwards) {
        std::for_each(mounted.rbegin(), mounted.rend(), adjustAt);
    } else {
        std::for_each(mounted.begin(), mounted.end(), adjustAt);
    }
}

void PageItemLocationCalculator::reset() {
    fFirstLocation = true;
    fLeft = fTop = fRight = fBottom = 0;
}

void PageItemLocationCalculator::include(const dtpPageItem& item) {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    if (!item.getLocation(left, top, right, bottom, false, false)) return;
    // The first box is copied, since a minimum with the initial 0 would pull a left edge of 50 to
    // 0.
    if (fFirstLocation) {
        fLeft = left;
        fTop = top;
        fRight = right;
        fBottom = bottom;
        fFirstLocation = false;
        return;
    }
    fLeft = std::min(fLeft, left);
    fTop = std::min(fTop, top);
    fRight = std::max(fRight, right);
    fBottom = std::max(fBottom, bottom);
}

bool PageItemLocationCalculator::result(double& left, double& top, double& right, double& bottom) const {
    left = fLeft;
    top = fTop;
    right = fRight;
    bottom = fBottom;
    return !fFirstLocation;
}
