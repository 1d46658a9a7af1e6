#pragma once

// Orderings and measures over the page items of a template section, for the base update and
// the template-section code.

#include <vector>

class dtpPageItem;

// Strictly before: the smaller top, then the smaller left, then the layer name that sorts
// first (character by character, a prefix first).
bool topLeftCompare(const dtpPageItem* a, const dtpPageItem* b);

// How far a tiled arrangement reaches. Across (rows): first and second are the right and top of
// the item with the greatest top (on a tie the greatest right), the extent runs from the
// smallest left to first. Down (columns): first and second are the left and bottom of the item
// with the greatest left (on a tie the greatest bottom), the extent runs from the smallest top
// to second. The extent is returned as well; for no items 0, the positions left alone.
double calcOldPosition(const std::vector<dtpPageItem*>& items, bool across, double& first, double& second,
                       double& extent);
