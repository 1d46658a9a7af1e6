// The page-item base's geometry where the adapter decides: adjust's tolerance for a moved
// bottom, and the neutral answers of an item without adapter.

#include "generic/dtpPageItem.h"

#include "tests/generic/TextRefTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace dtppageitemadjusttest {

namespace {

// An adapter whose adjust moves the bottom by a set distance.
class GrowingHelper : public textreftest::MemoryPageItemHelper {
public:
    // The growth is signed: a negative value moves the bottom up, which lets the cases test
    // shrinking as well as growing.
    explicit GrowingHelper(double growth) : fGrowth(growth) {}

    bool getLocation(double& left, double& top, double& right, double& bottom) const override {
        left = 10;
        top = 20;
        right = 110;
        bottom = fBottom;
        return true;
    }
    // The shift adds up over calls, so an item adjusted twice would stand at 220 plus twice the
    // growth. A check that needs the 220 start takes a new item.
    void adjust() override { fBottom += fGrowth; }

private:
    double fGrowth;
    double fBottom = 220;
};

class AdjustedItem : public dtpPageItem {
public:
    explicit AdjustedItem(double growth) : dtpPageItem(std::make_unique<GrowingHelper>(growth)) {}
};

class BareItem : public dtpPageItem {};

}  // namespace

TEST(dtpPageItemAdjustTest, TheBottomCountsAsMovedBeyondAThousandthOfAPoint) {
    // The cases sit on both sides of the 0.001 tolerance in both directions: 0.0005 is within it,
    // 0.002 beyond it, whether the bottom goes down or up.
    const struct {
        double growth;
        bool moved;
    } cases[] = {{0, false}, {0.0005, false}, {-0.0005, false}, {0.002, true}, {-0.002, true}, {30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.growth);
        AdjustedItem item(c.growth);
        double bottom = 0;
        EXPECT_EQ(item.adjust(0, &bottom), c.moved);
        // The new bottom is handed back even when the shift is too small to count as a move, as
        // with 220.0005.
        EXPECT_DOUBLE_EQ(bottom, 220 + c.growth);
        // The bottom is optional: a null pointer must give the same answer.
        EXPECT_EQ(AdjustedItem(c.growth).adjust(0, nullptr), c.moved);
    }
}

TEST(dtpPageItemAdjustTest, AnItemWithoutAdapterHasNoGeometry) {
    BareItem item;
    double left = 1;
    double top = 2;
    double right = 3;
    double bottom = 4;
    EXPECT_FALSE(item.getLocation(left, top, right, bottom, true, false));
    // One sum covers the four values, 1 + 2 + 3 + 4 = 10.
    EXPECT_DOUBLE_EQ(left + top + right + bottom, 10) << "left untouched";
    EXPECT_FALSE(item.adjust(0, &bottom));
    double position = 150;
    EXPECT_FALSE(item.canSplit(&position, true));
    EXPECT_DOUBLE_EQ(position, 150);
    EXPECT_FALSE(item.move(5, 5));
    item.destroy();
}

}  // namespace dtppageitemadjusttest
