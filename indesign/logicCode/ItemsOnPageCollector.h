#pragma once

// Told by the host of each top-level item of a spread, it keeps those that belong to one
// page: items with the plug-in's page-item data whose left edge (pasteboard coordinates)
// lies at or right of the left bound and strictly left of the right bound, where each bound
// applies. It always asks the host to go on.

#include "host/doc/ItemManipulator.h"

class UIDList;

class ItemsOnPageCollector : public ItemManipulator {
public:
    // The target must outlive the collector.
    explicit ItemsOnPageCollector(UIDList* target) : fTarget(target) {}

    void setLeftBound(double left) {
        fLeft = left;
        fHasLeft = true;
    }
    void setRightBound(double right) {
        fRight = right;
        fHasRight = true;
    }

    bool ManipulateItem(IHierarchy* item) override;

private:
    UIDList* fTarget;
    double fLeft = 0;
    double fRight = 0;
    bool fHasLeft = false;
    bool fHasRight = false;
};
