#pragma once

// The extent of a template section: the union of the boxes of the items mounted for its item,
// or of all its parts in the document when nothing is mounted; and the split position of a
// section that cuts none of its mounted items.

#include "generic/AbstractSectionPartScanner.h"

#include <memory>
#include <vector>

class PageItemLocationCalculator : public AbstractSectionPartScanner {
public:
    explicit PageItemLocationCalculator(const dtpPageItem* item) : AbstractSectionPartScanner(item) {}

    // Folds the part's box into the union; the part is left to be deleted.
    bool processSectionPart(std::unique_ptr<dtpPageItem>& part, int pageIndex) override;

    // The union over the item's mounted items, or over the section's parts when it has none;
    // false, the values 0, when no box was found.
    bool getLocation(double& left, double& top, double& right, double& bottom);
    // The union over the items (null entries skipped); false, the values 0, when none has a box.
    bool getLocation(const std::vector<dtpPageItem*>& items, double& left, double& top, double& right,
                     double& bottom);
    // Moves the position off every mounted item it cuts: to the item's top upwards (walking from
    // the last item to the first), to its bottom downwards (first to last).
    void adjustSplitPoint(double& position, bool upwards) const;

private:
    void reset();
    void include(const dtpPageItem& item);
    bool result(double& left, double& top, double& right, double& bottom) const;

    bool fFirstLocation = true;
    double fLeft = 0;
    double fTop = 0;
    double fRight = 0;
    double fBottom = 0;
};
