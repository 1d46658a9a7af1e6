#pragma once

// One cell of a planned page: its rectangle (left, top, right, bottom, in millimetres from
// the page's top-left corner) and the cell's identifier. Cells key the maps of mounted
// items, so they order themselves: by left, top, right and bottom, then by identifier.

#include <string>

class dtpCell {
public:
    dtpCell() = default;
    dtpCell(double cellLeft, double cellTop, double cellRight, double cellBottom, const std::wstring& id)
        : left(cellLeft), top(cellTop), right(cellRight), bottom(cellBottom), cellID(id) {}

    // Numbers by value (a NaN equals nothing), the identifier exactly.
    bool operator==(const dtpCell& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom &&
               cellID == other.cellID;
    }
    bool operator!=(const dtpCell& other) const { return !(*this == other); }
    // The first position that differs decides; one that holds a NaN differs and gives
    // false. Identifiers by character code.
    bool operator<(const dtpCell& other) const {
        if (left != other.left) return left < other.left;
        if (top != other.top) return top < other.top;
        if (right != other.right) return right < other.right;
        if (bottom != other.bottom) return bottom < other.bottom;
        return cellID < other.cellID;
    }

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::wstring cellID;
};
