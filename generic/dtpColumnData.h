#pragma once

// One column of a page for placement: its edges (points, pasteboard coordinates, y growing
// downwards; top and bottom at the page margins) and the vertical ranges that placed page
// items already use, in ascending order of top. Ranges are widened or inserted, never joined.

#include <vector>

class dtpColumnData {
public:
    struct UsedRange {
        double top = 0;
        double bottom = 0;
    };

    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    std::vector<UsedRange> usedRanges;
};
