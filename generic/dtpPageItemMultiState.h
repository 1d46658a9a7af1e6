#pragma once

// A host multi-state object: a group whose states show and hide actions switch.

#include "generic/dtpPageItemGroup.h"
#include "generic/dtpPageItemMultiStateHelper.h"

class dtpPageItemMultiState : public dtpPageItemGroup {
public:
    // Owns the three adapters; any may be null.
    dtpPageItemMultiState(std::unique_ptr<dtpPageItemHelper> helper,
                          std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                          std::unique_ptr<dtpPageItemMultiStateHelper> multiStateHelper)
        : dtpPageItemGroup(std::move(helper), std::move(groupHelper)),
          fMultiStateHelper(std::move(multiStateHelper)) {}

    dtpPageItemMultiStateHelper* getPageItemMultiStateHelper() const { return fMultiStateHelper.get(); }

private:
    std::unique_ptr<dtpPageItemMultiStateHelper> fMultiStateHelper;
};
