#pragma once

// A host group (and the base of buttons and multi-state objects): its members do most of
// its work.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemGroupHelper.h"

class dtpPageItemGroup : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemGroup(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper)
        : dtpPageItem(std::move(helper)), fGroupHelper(std::move(groupHelper)) {}

    dtpPageItemGroupHelper* getPageItemGroupHelper() const { return fGroupHelper.get(); }

private:
    std::unique_ptr<dtpPageItemGroupHelper> fGroupHelper;
};
