/*
 * Computes the grid's geometry once, in the constructor, from its size, the thumbnail size and the
 * item count; the other methods only derive scroll limits, row counts and rectangles from those
 * results. When no column fits, the derived fields stay zero.
 */
#include "generic/ui/dtpImageSearchGridLayout.h"

#include <algorithm>
#include <cmath>

dtpImageSearchGridLayout::dtpImageSearchGridLayout(double w, double h, int32_t s, int32_t n)
    : width(w), height(h), size(s), items(n) {
    // A size below 1 would leave the column divisor at or below zero (or a thumbnail of no
    // size): nothing fits.
    if (size < 1 || width <= 0) return;
    const double perColumn = static_cast<double>(size) + kColumnGap;
    // Capped before the cast, as a double beyond int32_t has no defined conversion. Width 350 with
    // size 100 gives 350 / 110, so 3 columns.
    columns = static_cast<int32_t>(std::min(width / perColumn, 1e6));
    if (columns < 1) {
        columns = 0;
        return;
    }
    columnWidth = width / columns;
    margin = (columnWidth - size) * 0.5;
    rowHeight = size + kRowExtra;
    rows = items <= 0 ? 0 : (items + columns - 1) / columns;
    visibleRows = static_cast<int32_t>(std::max(0.0, std::trunc(height)) / rowHeight);
}

int32_t dtpImageSearchGridLayout::maxScroll() const { return std::max(0, rows - visibleRows); }

int32_t dtpImageSearchGridLayout::shownRows(int32_t scroll) const {
    if (!fits()) return 0;
    const int32_t left = std::max(0, rows - std::max(0, scroll));
    // With height 250 and rowHeight 122, rows start at 0, 122 and 244, so 3 are shown though
    // visibleRows is 2.
    int32_t shown = 0;
    while (shown < left && rowHeight * shown <= height + 1e-8) ++shown;
    return shown;
}

dtpImageSearchGridLayout::Rect dtpImageSearchGridLayout::thumbnail(int32_t column, int32_t shownRow) const {
    Rect rect;
    rect.left = column * columnWidth + margin;
    rect.top = rowHeight * shownRow + kThumbnailTop;
    rect.right = rect.left + size;
    rect.bottom = rect.top + size;
    return rect;
}

dtpImageSearchGridLayout::Rect dtpImageSearchGridLayout::label(int32_t column, int32_t shownRow) const {
    Rect rect = thumbnail(column, shownRow);
    rect.top = rect.bottom;
    rect.bottom = rect.top + kLabelHeight;
    return rect;
}
