#pragma once

// One page for placement: which page it is, its edges and its columns, each with the
// vertical ranges that placed page items use. The document adapter fills it from the host
// page; the place handlers and the pagination look in it for a column with room, add what
// they place and cut usage away when they restart a column.

#include "generic/dtpColumnData.h"

#include <vector>

class dtpPageItem;

class dtpPagePlaceData {
public:
    // Records the item's extent (its own location, not its section's; the host item must
    // still exist) in every column it touches. Nothing for a null item or a page without
    // columns, or when the item's location cannot be had.
    void addToUsage(const dtpPageItem* item);
    // Records, per column, the one range that the listed items touching it span.
    void addToUsage(const std::vector<dtpPageItem*>& items);
    // Per column, the range that the listed items touching it span (over their template
    // sections, whether or not the host items still exist); (0, 0) where none touches.
    std::vector<dtpColumnData::UsedRange> mergeItemsIntoUsedRange(const std::vector<dtpPageItem*>& items) const;

    // Removes the used ranges of one column (numbered from 1, the leftmost) that begin below
    // y or contain it; a range that begins exactly at y stays. A number outside 1 to the
    // number of columns is logged as an error and changes nothing.
    void emptyUsageBelowPoint(double y, unsigned long columnNumber);

    // Whether the item lies in the column of that index (from 0). The gap between the first
    // two columns widens every column on both sides. Always true with fewer than two columns.
    bool isInColumn(const dtpPageItem* item, unsigned long columnIndex) const;

    // An index past the last column is logged as an error and changes nothing.
    void setColumnTop(unsigned long columnIndex, double value);
    void setColumnBottom(unsigned long columnIndex, double value);

    // Same number of columns, each pair of widths within 1 point; positions, tops and
    // bottoms do not count.
    bool columnModelMatches(const dtpPagePlaceData& other) const;

    // Removes the columns with their ranges; the page's own fields stay.
    void clear() { columns.clear(); }

    int spreadIndex = 0;
    long pageIndex = 0;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    // True for left and single pages; the document adapter sets it.
    bool leftPage = true;
    // Left to right.
    std::vector<dtpColumnData> columns;
};
