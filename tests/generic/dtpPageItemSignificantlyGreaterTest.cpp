// Positions compared for table placement: only a difference beyond rounding noise counts.

#include "generic/dtpPageItem.h"

#include <gtest/gtest.h>

namespace dtppageitemsignificantlygreatertest {

TEST(dtpPageItemSignificantlyGreaterTest, OnlyADifferenceBeyondATenThousandthOfAThousandthCounts) {
    EXPECT_FALSE(dtpPageItem::significantlyGreater(1.000005, 1.0));
    EXPECT_TRUE(dtpPageItem::significantlyGreater(1.00002, 1.0));
    EXPECT_FALSE(dtpPageItem::significantlyGreater(1.0, 1.0));
    EXPECT_FALSE(dtpPageItem::significantlyGreater(0.5, 1.0));
}

}  // namespace dtppageitemsignificantlygreatertest
