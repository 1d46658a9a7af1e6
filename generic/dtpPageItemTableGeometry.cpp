// The table as the document's geometry and placement see it: its least height, placing into
// its cells, following its content, and being cut at a height. A table lives in its story,
// so the cutting and sizing are the table adapter's; the frame's bottom is only moved for a
// trial and put back when the adapter cuts nothing.

#include "generic/dtpPageItemTable.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"

#include <algorithm>
#include <cmath>

namespace {

// A bottom counts as moved beyond this.
constexpr double kMovedBottom = 0.001;

double bottomOf(const dtpPageItemHelper& helper) {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    helper.getLocation(left, top, right, bottom);
    return bottom;
}

// Moves the frame's bottom to the position; the bottom it had. An adapter that cannot move
// the bottom answers 0 for the previous bottom, so the bottom is read before: putting back
// that 0 would move the frame.
double moveBottom(dtpPageItemHelper& helper, double position) {
    const double before = bottomOf(helper);
    helper.setBottom(position);
    return before;
}

}  // namespace

dtpPageItemTable::~dtpPageItemTable() = default;

double dtpPageItemTable::getMinHeight() const {
    if (!fTableHelper) return 0;
    double height = 0;
    const int rows = fTableHelper->getNumRows();
    for (int row = 0; row < rows; ++row) height = std::max(height, fTableHelper->getRowHeight(row));
    return height;
}

bool dtpPageItemTable::place(dtpPlaceData& placeData) {
    if (!fTableHelper) return true;
    const dtpLocation& destination = placeData.destLocation;
    const std::unique_ptr<dtpPageItemText> cell = fTableHelper->getItemForTableLocation(destination.x, destination.y);
    if (!cell) return true;
    return cell->place(placeData);
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItemTable::createTextHelper() const {
    if (!fTableHelper) return nullptr;
    return std::unique_ptr<dtpPageItemTextHelper>(fTableHelper->createTextHelper());
}

bool dtpPageItemTable::canModify() const {
    return dtpPageItem::canModify() && fTableHelper && fTableHelper->canModify();
}

bool dtpPageItemTable::adjust(double limit, double* newBottom) {
    const bool adjusted = dtpPageItem::adjust(limit, newBottom);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (!fTableHelper || helper == nullptr || !getKARNPageItemData().fitHeightToContent) return adjusted;
    if (!canMove()) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "dtpPageItemTable::adjust ignored - frame cannot move");
        return adjusted;
    }
    const double before = bottomOf(*helper);
    fTableHelper->adjust(limit);
    if (getOversetState() == 0) {
        // Content that fits leaves the frame where it was.
        helper->setBottom(before);
        return false;
    }
    const double after = bottomOf(*helper);
    if (newBottom != nullptr) *newBottom = after;
    return adjusted || std::fabs(after - before) > kMovedBottom;
}

int dtpPageItemTable::getOversetState() const {
    return fTableHelper ? fTableHelper->getOversetState() : 0;
}

bool dtpPageItemTable::canSplit(double* splitPosition, bool upwards) {
    bool answer = dtpPageItem::canSplit(splitPosition, upwards);
    dtpPageItemHelper* helper = getPageItemHelper();
    if (splitPosition == nullptr || answer || helper == nullptr || !fTableHelper) return answer;
    const double position = *splitPosition;
    const double previousBottom = moveBottom(*helper, position);
    // A trial: the part is only asked whether it could be made.
    fTableHelper->createSplitPart(position, previousBottom, true, &answer);
    helper->setBottom(previousBottom);
    return answer;
}

std::unique_ptr<dtpPageItem> dtpPageItemTable::split(double position) {
    dtpPageItemHelper* helper = getPageItemHelper();
    if (helper == nullptr || !fTableHelper) return nullptr;
    const double previousBottom = moveBottom(*helper, position);
    std::unique_ptr<dtpPageItem> part = fTableHelper->createSplitPart(position, previousBottom, false, nullptr);
    if (!part) {
        helper->setBottom(previousBottom);
        return nullptr;
    }
    if (part->getPageItemHelper() != nullptr) part->getPageItemHelper()->setKARNPageItemData(getKARNPageItemData());
    return part;
}
