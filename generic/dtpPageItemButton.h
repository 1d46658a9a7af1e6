#pragma once

// A host button: a group that can carry a URL or show and hide a detail view.

#include "generic/dtpPageItemButtonHelper.h"
#include "generic/dtpPageItemGroup.h"

class dtpPageItemButton : public dtpPageItemGroup {
public:
    // Owns the three adapters; any may be null.
    dtpPageItemButton(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                      std::unique_ptr<dtpPageItemButtonHelper> buttonHelper)
        : dtpPageItemGroup(std::move(helper), std::move(groupHelper)), fButtonHelper(std::move(buttonHelper)) {}

    dtpPageItemButtonHelper* getPageItemButtonHelper() const { return fButtonHelper.get(); }

private:
    std::unique_ptr<dtpPageItemButtonHelper> fButtonHelper;
};
