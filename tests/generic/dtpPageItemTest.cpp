#include "generic/dtpPageItem.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"

#include <gtest/gtest.h>

namespace {

// A page item made without a host adapter.
class BareItem : public dtpPageItem {};

}  // namespace

TEST(dtpPageItemTest, AnItemWithoutAnAdapterAnswersNeutrally) {
    BareItem item;
    EXPECT_TRUE(item.getKARNPageItemData() == dtpKARNPageItemDataHolder());
    EXPECT_TRUE(item.getPlaceDataHolder() == dtpKARNPlaceDataHolder());
    EXPECT_EQ(item.getLayerName(), L"");
    EXPECT_EQ(item.getPageItemTextHelper(), nullptr);
    EXPECT_FALSE(item.isGroupItem());
    EXPECT_FALSE(item.isLocked());
    dtpKARNPageItemDataHolder locked;
    locked.setLockState(true);
    item.setKARNPageItemData(locked);
    item.destroy();
    EXPECT_FALSE(item.isLocked()) << "the shared empty record stays empty";
}
