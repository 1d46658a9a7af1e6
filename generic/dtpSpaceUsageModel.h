#pragma once

// Which areas of a page hold which content. What is here is the page's own record, which the
// document adapter fills.

#include <vector>

class dtpSpaceUsageModel {
public:
    dtpSpaceUsageModel() = delete;

    struct Rectangle {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
    };

    // What one frame of a page holds.
    struct FrameInfo;

    // One page: its bounds, its area inside the margins and one rectangle per column.
    struct PageInfo {
        // -1 when not set.
        int pageNumber = -1;
        Rectangle page;
        Rectangle margin;
        std::vector<Rectangle> columns;
    };
};
