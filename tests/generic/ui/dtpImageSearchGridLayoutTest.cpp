// Where the image search grid puts its thumbnails and labels, how many rows it scrolls, and
// the sizes that fit no column.

#include "generic/ui/dtpImageSearchGridLayout.h"

#include <gtest/gtest.h>

namespace dtpimagesearchgridlayouttest {

TEST(dtpImageSearchGridLayoutTest, ASize100GridOf230HasTwoColumnsInsetHalfTheirSpare) {
    const dtpImageSearchGridLayout layout(230, 400, 100, 5);
    ASSERT_TRUE(layout.fits());
    EXPECT_EQ(layout.columns, 2);
    EXPECT_DOUBLE_EQ(layout.columnWidth, 115);
    EXPECT_DOUBLE_EQ(layout.rowHeight, 122);
    const auto second = layout.thumbnail(1, 1);
    EXPECT_DOUBLE_EQ(second.left, 115 + 7.5);
    EXPECT_DOUBLE_EQ(second.top, 122 + 5);
    EXPECT_DOUBLE_EQ(second.right, 115 + 7.5 + 100);
    EXPECT_DOUBLE_EQ(second.bottom, 227);
    // The label starts exactly where the thumbnail ends, at 227, and shares its left edge.
    const auto label = layout.label(1, 1);
    EXPECT_DOUBLE_EQ(label.top, 227);
    EXPECT_DOUBLE_EQ(label.bottom, 239);
    EXPECT_DOUBLE_EQ(label.left, second.left);
}

// Nine items in four columns need three rows, the last holding one item. With the same 22 of
// insets and label as above, a row is 72 high, so 150 shows two whole rows and a strip of 6.
// Scrolling counts whole rows only, drawing also the partial one.
TEST(dtpImageSearchGridLayoutTest, NineItemsInFourColumnsScrollOneRowWhenTwoFit) {
    const dtpImageSearchGridLayout layout(240, 150, 50, 9);
    ASSERT_EQ(layout.columns, 4);
    EXPECT_EQ(layout.rows, 3);
    EXPECT_EQ(layout.visibleRows, 2);
    EXPECT_EQ(layout.maxScroll(), 1);
    EXPECT_EQ(layout.shownRows(0), 3) << "the partly visible third row is drawn";
    EXPECT_EQ(layout.shownRows(1), 2);
    EXPECT_EQ(dtpImageSearchGridLayout(240, 1000, 50, 9).maxScroll(), 0);
}

TEST(dtpImageSearchGridLayoutTest, SizesBelowOneAndNarrowGridsFitNoColumn) {
    struct Case {
        double width;
        int32_t size;
    };
    // A column needs the size plus 10, so 109 is one short for size 100, while 11 is just enough
    // for size 1 below. Sizes -10 and -11 bring that sum to zero and below, where a plain division
    // would fail or give nonsense.
    for (const Case& c : {Case{230, 0}, Case{230, -5}, Case{230, -10}, Case{230, -11}, Case{230, -1000},
                          Case{109, 100}, Case{0, 100}}) {
        const dtpImageSearchGridLayout layout(c.width, 300, c.size, 9);
        EXPECT_FALSE(layout.fits()) << c.width << " " << c.size;
        EXPECT_EQ(layout.shownRows(0), 0);
        EXPECT_EQ(layout.maxScroll(), 0);
    }
    EXPECT_TRUE(dtpImageSearchGridLayout(11, 300, 1, 9).fits());
}

}  // namespace dtpimagesearchgridlayouttest
