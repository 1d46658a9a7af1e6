#pragma once

// Where the image search grid draws its items: square thumbnails of the chosen size with a
// label below, in as many columns as fit the grid's width, rows from the scroll position
// down to the bottom edge. A size below 1 fits no column: the grid shows its background only.

#include "generic/ui/dtpImageSearchModel.h"

#include <cstdint>

struct dtpImageSearchGridLayout {
    using Rect = dtpImageSearchModel::Rect;

    static constexpr double kColumnGap = 10;
    static constexpr double kThumbnailTop = 5;
    static constexpr double kLabelHeight = 12;
    static constexpr double kRowExtra = 22;

    dtpImageSearchGridLayout(double width, double height, int32_t size, int32_t items);

    bool fits() const { return columns >= 1; }
    // The largest scroll position: the rows that do not fit below the first shown one.
    int32_t maxScroll() const;
    // The number of the shown rows that start above the bottom edge (a partly visible last
    // row is drawn), from the item at the scroll position on.
    int32_t shownRows(int32_t scroll) const;
    Rect thumbnail(int32_t column, int32_t shownRow) const;
    Rect label(int32_t column, int32_t shownRow) const;

    double width;
    double height;
    int32_t size;
    int32_t items;
    int32_t columns = 0;
    double columnWidth = 0;
    double margin = 0;
    double rowHeight = 0;
    int32_t rows = 0;
    int32_t visibleRows = 0;
};
