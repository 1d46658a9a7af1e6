#pragma once

// A graphic frame showing server assets.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAssetHelper.h"

#include <vector>

class dtpAssetDetail;
class dtpAttribID;

class dtpPageItemAsset : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemAsset(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemAssetHelper> assetHelper)
        : dtpPageItem(std::move(helper)), fAssetHelper(std::move(assetHelper)) {}

    dtpPageItemAssetHelper* getPageItemAssetHelper() const { return fAssetHelper.get(); }

    // The assets to mount, in list order: all of them with takeAll; otherwise those whose
    // reference type names the attribute (price number aside), and with a price number n
    // only the n-th entry of the list, when it is one of them.
    static std::vector<dtpAssetDetail> buildMountAssetList(const std::vector<dtpAssetDetail>& details,
                                                           const dtpAttribID& attribID, bool takeAll);

protected:
    // For items that get their host frame only later: the old adapter is deleted.
    void replacePageItemAssetHelper(std::unique_ptr<dtpPageItemAssetHelper> assetHelper) {
        fAssetHelper = std::move(assetHelper);
    }

private:
    std::unique_ptr<dtpPageItemAssetHelper> fAssetHelper;
};
