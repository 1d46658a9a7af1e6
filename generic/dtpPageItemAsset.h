#pragma once

// A graphic frame showing server assets.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAssetHelper.h"

class dtpPageItemAsset : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemAsset(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemAssetHelper> assetHelper)
        : dtpPageItem(std::move(helper)), fAssetHelper(std::move(assetHelper)) {}

    dtpPageItemAssetHelper* getPageItemAssetHelper() const { return fAssetHelper.get(); }

private:
    std::unique_ptr<dtpPageItemAssetHelper> fAssetHelper;
};
