#pragma once

// A table in a story, seen as a page item of its own.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTableHelper.h"

class dtpPageItemTable : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemTable(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTableHelper> tableHelper)
        : dtpPageItem(std::move(helper)), fTableHelper(std::move(tableHelper)) {}

    dtpPageItemTableHelper* getPageItemTableHelper() const { return fTableHelper.get(); }

private:
    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};
