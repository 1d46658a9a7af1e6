/*
 * Keeps, for each column of a page, the vertical ranges that placed items occupy. An item's bounds
 * are tested against each column; where they touch, its top and bottom go into the column's
 * ranges, either directly or after a list of items has been merged to one range per column. Usage
 * can be removed again from a given depth, and separate checks find an item's column or compare
 * two pages by column width. Coordinates grow downward.
 */
#include "generic/dtpPagePlaceData.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"

#include <algorithm>
#include <cmath>

namespace {

struct ItemBounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A range of (0, 0) is what mergeItemsIntoUsedRange starts from, so it stands for no range.
bool isUnused(const dtpColumnData::UsedRange& range) {
    return range.top == 0 && range.bottom == 0;
}

// Edges that meet count as touching; a NaN touches nothing.
bool touches(const dtpColumnData& column, const ItemBounds& item) {
    return column.right >= item.left && item.right >= column.left && column.bottom >= item.top &&
           item.bottom >= column.top;
}

// The first range that [top, bottom] overlaps or meets takes it in (its top lowered, its
// bottom raised; later ranges that it now reaches stay as they are); otherwise the range
// goes in before the first range that begins below it, or at the end.
void insertUsedRange(dtpColumnData& column, double top, double bottom) {
    // With 10-20 and 30-40 recorded, 22-25 goes in between them, while 15-35 turns the first into
    // 10-35 and leaves 30-40 alone.
    std::vector<dtpColumnData::UsedRange>& ranges = column.usedRanges;
    for (auto range = ranges.begin(); range != ranges.end(); ++range) {
        if (range->top > bottom) {
            ranges.insert(range, dtpColumnData::UsedRange{top, bottom});
            return;
        }
        if (top > range->bottom) continue;
        if (top < range->top) range->top = top;
        if (bottom > range->bottom) range->bottom = bottom;
        return;
    }
    ranges.push_back(dtpColumnData::UsedRange{top, bottom});
}

}  // namespace

void dtpPagePlaceData::addToUsage(const dtpPageItem* item) {
    if (item == nullptr || columns.empty()) return;
    ItemBounds bounds;
    if (!item->getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, false, true)) return;
    for (dtpColumnData& column : columns) {
        if (touches(column, bounds)) insertUsedRange(column, bounds.top, bounds.bottom);
    }
}

// Items at 10-20 and 60-70 are recorded as 10-70, so the space between them counts as used; adding
// them one by one could keep it free.
void dtpPagePlaceData::addToUsage(const std::vector<dtpPageItem*>& items) {
    const std::vector<dtpColumnData::UsedRange> merged = mergeItemsIntoUsedRange(items);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        if (!isUnused(merged[k])) insertUsedRange(columns[k], merged[k].top, merged[k].bottom);
    }
}

std::vector<dtpColumnData::UsedRange> dtpPagePlaceData::mergeItemsIntoUsedRange(
    const std::vector<dtpPageItem*>& items) const {
    std::vector<dtpColumnData::UsedRange> merged(columns.size());
    for (const dtpPageItem* item : items) {
        if (item == nullptr) continue;
        ItemBounds bounds;
        if (!item->getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, true, false)) continue;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (!touches(columns[k], bounds)) continue;
            dtpColumnData::UsedRange& range = merged[k];
            // The first touching item sets the range outright; widening from (0, 0) would leave
            // the top at 0 for an item that begins at 50.
            if (isUnused(range)) {
                range = {bounds.top, bounds.bottom};
                continue;
            }
            if (bounds.top < range.top) range.top = bounds.top;
            if (bounds.bottom > range.bottom) range.bottom = bounds.bottom;
        }
    }
    return merged;
}

void dtpPagePlaceData::emptyUsageBelowPoint(double y, unsigned long columnNumber) {
    if (columnNumber == 0 || columnNumber > columns.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "emptyUsageBelowPoint illegal column number %lu",
                             columnNumber);
        return;
    }
    std::vector<dtpColumnData::UsedRange>& ranges = columns[columnNumber - 1].usedRanges;
    // Ranges go whole and are not cut. For y 50, 40-60 and 60-80 are removed, while 30-50 and
    // 50-70 stay.
    std::erase_if(ranges, [y](const dtpColumnData::UsedRange& range) {
        return range.top > y || (range.top < y && range.bottom > y);
    });
}

bool dtpPagePlaceData::isInColumn(const dtpPageItem* item, unsigned long columnIndex) const {
    if (columns.size() < 2) return true;
    ItemBounds bounds;
    // An item that cannot say where it is counts as standing at the origin.
    if (item != nullptr) item->getLocation(bounds.left, bounds.top, bounds.right, bounds.bottom, true, false);

    const double gutter = columns[1].left - columns[0].right;
    const std::size_t last = columns.size() - 1;
    // The first and last columns are open on their outer side, and the first column that holds the
    // item wins. With columns 0-100, 110-210 and 220-320 the gutter is 10: an item at 105-205 is
    // in column index 1, and one at 0-200 is in none.
    for (std::size_t k = 0; k <= last; ++k) {
        const dtpColumnData& column = columns[k];
        const bool fitsLeft = bounds.left >= column.left - gutter;
        const bool fitsRight = bounds.right <= column.right + gutter;
        const bool holds = k == 0 ? fitsRight : k == last ? fitsLeft : fitsLeft && fitsRight;
        if (holds) return k == columnIndex;
    }
    return false;
}

// The index counts from 0, unlike the column number of emptyUsageBelowPoint.
void dtpPagePlaceData::setColumnTop(unsigned long columnIndex, double value) {
    if (columnIndex >= columns.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setColumnTop illegal column index");
        return;
    }
    columns[columnIndex].top = value;
}

void dtpPagePlaceData::setColumnBottom(unsigned long columnIndex, double value) {
    if (columnIndex >= columns.size()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setColumnBottom illegal column index");
        return;
    }
    columns[columnIndex].bottom = value;
}

bool dtpPagePlaceData::columnModelMatches(const dtpPagePlaceData& other) const {
    // Equal counts also keep the index valid in both lists below.
    if (columns.size() != other.columns.size()) return false;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const double width = columns[k].right - columns[k].left;
        const double otherWidth = other.columns[k].right - other.columns[k].left;
        // Written as a negation so that a NaN width fails to match.
        if (!(std::fabs(width - otherWidth) <= 1.0)) return false;
    }
    return true;
}
