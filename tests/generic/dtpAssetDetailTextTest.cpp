/*
 * Pins the text form of an asset detail, both for a default object and for one with its fields
 * filled.
 */
#include "generic/dtpAssetDetail.h"

#include <gtest/gtest.h>

namespace dtpassetdetailtexttest {

TEST(dtpAssetDetail, TextFormListsElevenItemsEachFollowedByASeparator) {
    EXPECT_EQ(dtpAssetDetail().toString(), L", , , , , , true, , 0, 0, , ");

    dtpAssetDetail asset;
    asset.name = L"front.jpg";
    asset.referenceType = dtpAttribID(L"picture", 2);
    asset.content = {1, 2, 3};
    asset.object = dtpKARNObjectRef(L"a1", L"Asset");
    asset.objectVersion = L"3";
    asset.relativePath = L"img/front.jpg";
    asset.flag = false;
    asset.text = L"caption";
    // Doubles show six significant digits, so 123.456789 reads 123.457 and 1e7 reads 1e+07. The
    // content bytes set above do not appear.
    asset.width = 123.456789;
    asset.height = 1e7;
    asset.transformation = L"t1";
    EXPECT_EQ(asset.toString(), L"front.jpg, picture, a1, Asset, 3, img/front.jpg, false, caption, 123.457, 1e+07, t1, ");
}

}  // namespace dtpassetdetailtexttest
