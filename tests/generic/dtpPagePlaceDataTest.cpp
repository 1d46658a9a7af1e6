/*
 * Checks how the columns of a page keep track of the vertical space that items take up. An item's
 * box is compared with the edges of each column, and its top and bottom then go into that column's
 * list of used ranges, either directly or after a list of items has been merged to one range per
 * column. The same columns decide whether an item lies in a column and whether two pages have
 * matching columns. Column numbers start at 1 when usage is emptied, but the other calls that take
 * a column count from 0.
 */
#include "generic/dtpPagePlaceData.h"

#include "generic/dtpPageItem.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace dtppageplacedatatest {

namespace {

// A page item that knows its bounds and remembers how it was asked for them.
class BoxItem : public dtpPageItem {
public:
    BoxItem(double l, double t, double r, double b, bool found = true)
        : left(l), top(t), right(r), bottom(b), located(found) {}

    // For an item without a place the result is false and the four out values stay untouched, so
    // they may be used only after a true result. The flags of the latest call are kept in mutable
    // members because the method is const.
    bool getLocation(double& l, double& t, double& r, double& b, bool sectionWide, bool mustExist) const override {
        askedSectionWide = sectionWide;
        askedMustExist = mustExist;
        if (!located) return false;
        l = left;
        t = top;
        r = right;
        b = bottom;
        return true;
    }

    double left, top, right, bottom;
    bool located;
    mutable bool askedSectionWide = false;
    mutable bool askedMustExist = false;
};

using Ranges = std::vector<std::pair<double, double>>;

dtpColumnData column(double left, double right, double top = 0, double bottom = 800) {
    dtpColumnData data;
    data.left = left;
    data.right = right;
    data.top = top;
    data.bottom = bottom;
    return data;
}

dtpPagePlaceData model(std::vector<dtpColumnData> columns) {
    dtpPagePlaceData page;
    page.columns = std::move(columns);
    return page;
}

// Pairs can be compared and printed by the test macros without further operators.
Ranges ranges(const dtpColumnData& data) {
    Ranges out;
    for (const dtpColumnData::UsedRange& range : data.usedRanges) out.emplace_back(range.top, range.bottom);
    return out;
}

// Stores the ranges as given, without sorting or joining them, so a test can start from ranges
// that overlap.
void setRanges(dtpColumnData& data, const Ranges& values) {
    data.usedRanges.clear();
    for (const auto& [top, bottom] : values) data.usedRanges.push_back({top, bottom});
}

}  // namespace

// A new range widens the first used range it meets or overlaps, and the list is not joined
// afterwards: 150 to 320 turns 100 to 200 into 100 to 320, which then overlaps 300 to 400. If it
// meets none, it is inserted in order of position.
TEST(dtpPagePlaceData, UsageIsWidenedInsertedOrAppended) {
    const struct {
        double top;
        double bottom;
        Ranges expected;
    } cases[] = {
        {150, 320, {{100, 320}, {300, 400}}},            // widens the first, not joined with the second
        {210, 250, {{100, 200}, {210, 250}, {300, 400}}},  // inserted between
        {500, 600, {{100, 200}, {300, 400}, {500, 600}}},  // appended
        {10, 50, {{10, 50}, {100, 200}, {300, 400}}},      // inserted first
        {200, 210, {{100, 210}, {300, 400}}},              // meeting counts as overlapping
        {50, 450, {{50, 450}, {300, 400}}},                // only the first range takes it
    };
    for (const auto& c : cases) {
        dtpPagePlaceData page = model({column(0, 100)});
        setRanges(page.columns[0], {{100, 200}, {300, 400}});
        const BoxItem item(10, c.top, 90, c.bottom);
        page.addToUsage(&item);
        EXPECT_EQ(ranges(page.columns[0]), c.expected) << c.top << "-" << c.bottom;
        EXPECT_FALSE(item.askedSectionWide);
        EXPECT_TRUE(item.askedMustExist);
    }
}

TEST(dtpPagePlaceData, AnItemCountsInEveryColumnItTouches) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210), column(220, 320, 100, 700)});
    const BoxItem edge(100, 10, 110, 20);  // meets the right edge of column 0 and the left of column 1
    page.addToUsage(&edge);
    EXPECT_EQ(ranges(page.columns[0]), (Ranges{{10, 20}}));
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{10, 20}}));
    EXPECT_TRUE(page.columns[2].usedRanges.empty());

    const BoxItem above(230, 0, 300, 99);  // ends above column 2's top
    page.addToUsage(&above);
    EXPECT_TRUE(page.columns[2].usedRanges.empty());

    // This box would cover all three columns, but getLocation returns false and so it counts in
    // none.
    const BoxItem lost(0, 0, 320, 800, false);
    page.addToUsage(&lost);
    page.addToUsage(nullptr);
    // Ordered comparisons with a NaN are false, so this left edge places the item in no column.
    // Otherwise its 0 to 10 would meet the used 10 to 20 and widen it to 0 to 20.
    const BoxItem nan(std::nan(""), 0, 50, 10);
    page.addToUsage(&nan);
    EXPECT_EQ(ranges(page.columns[0]), (Ranges{{10, 20}}));
}

TEST(dtpPagePlaceData, ListedItemsAreMergedPerColumn) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210)});
    BoxItem a(10, 300, 50, 350);
    BoxItem b(20, 100, 150, 120);
    BoxItem lost(0, 0, 210, 800, false);
    const std::vector<dtpPageItem*> items = {&a, nullptr, &lost, &b};
    // Each column gets the least top and the greatest bottom of the items touching it. Items a and
    // b both touch column 0, which gives 100 to 350 with the gap between them included; only b
    // reaches column 1, which gives 100 to 120. The null entry and the item without a place are
    // skipped.
    const std::vector<dtpColumnData::UsedRange> merged = page.mergeItemsIntoUsedRange(items);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(std::make_pair(merged[0].top, merged[0].bottom), std::make_pair(100.0, 350.0));
    EXPECT_EQ(std::make_pair(merged[1].top, merged[1].bottom), std::make_pair(100.0, 120.0));
    // Items in a list are asked with both flags the other way round from a single item.
    EXPECT_TRUE(a.askedSectionWide);
    EXPECT_FALSE(a.askedMustExist);

    setRanges(page.columns[1], {{500, 600}});
    page.addToUsage(items);
    EXPECT_EQ(ranges(page.columns[0]), (Ranges{{100, 350}}));
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{100, 120}, {500, 600}}));

    // No items: (0, 0) everywhere, and nothing is added.
    const std::vector<dtpColumnData::UsedRange> none = page.mergeItemsIntoUsedRange({});
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1].top + none[1].bottom, 0);
    page.addToUsage(std::vector<dtpPageItem*>{});
    // The (0, 0) of an empty merge means no usage and must not turn up as a range at the top of
    // the column.
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{100, 120}, {500, 600}}));
    EXPECT_TRUE(dtpPagePlaceData().mergeItemsIntoUsedRange(items).empty());
}

TEST(dtpPagePlaceData, EmptyingUsageBelowAPointKeepsRangesStartingThere) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210)});
    setRanges(page.columns[0], {{100, 200}, {240, 260}, {250, 400}, {300, 350}});
    setRanges(page.columns[1], {{100, 200}, {300, 400}});
    // Number 1 is the first column. 100 to 200 ends above 250 and stays, 240 to 260 crosses the
    // point and is removed whole rather than cut, 250 to 400 starts exactly there and stays, and
    // 300 to 350 starts below and is removed.
    page.emptyUsageBelowPoint(250, 1);
    EXPECT_EQ(ranges(page.columns[0]), (Ranges{{100, 200}, {250, 400}}));
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{100, 200}, {300, 400}}));
    // A range that ends exactly at the point, here 100 to 200, stays.
    page.emptyUsageBelowPoint(200, 2);
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{100, 200}}));
}

TEST(dtpPagePlaceData, AColumnNumberOutsideTheModelIsAnErrorAndChangesNothing) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210)});
    setRanges(page.columns[0], {{100, 200}});
    setRanges(page.columns[1], {{100, 200}});
    // The valid numbers are 1 and 2. 4000000000 does not fit a signed 32-bit integer and would
    // become negative if narrowed to one.
    for (const unsigned long number : {0ul, 3ul, 4000000000ul}) {
        // Point 0 lies above 100 to 200, so a call that did reach a column would remove its range.
        const std::string logged = loggedWhile([&] { page.emptyUsageBelowPoint(0, number); });
        EXPECT_NE(logged.find("emptyUsageBelowPoint illegal column number " + std::to_string(number)),
                  std::string::npos)
            << logged;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_NE(logged.rfind("ERR ", 0), std::string::npos) << logged;
    }
    EXPECT_EQ(ranges(page.columns[0]), (Ranges{{100, 200}}));
    EXPECT_EQ(ranges(page.columns[1]), (Ranges{{100, 200}}));
}

TEST(dtpPagePlaceData, IsInColumnWidensColumnsByTheGutter) {
    // The gutter from 100 to 110 belongs to both columns: column 0 reaches right to 110 and column
    // 1 reaches left to 100. So 102 to 200 lies in column 1, while 50 to 150 fits neither.
    const dtpPagePlaceData twoColumns = model({column(0, 100), column(110, 210)});
    const struct {
        double left;
        double right;
        bool inFirst;
        bool inSecond;
    } cases[] = {
        {5, 108, true, false},    // within the gutter of column 0
        {102, 200, false, true},  // within the gutter of column 1
        {50, 150, false, false},  // across both
        {5, 110, true, false},    // up to the gutter's end
        {-500, 5, true, false},   // the first column is open to the left
        {120, 900, false, true},  // the last column is open to the right
    };
    for (const auto& c : cases) {
        const BoxItem item(c.left, 0, c.right, 10);
        EXPECT_EQ(twoColumns.isInColumn(&item, 0), c.inFirst) << c.left << "-" << c.right;
        EXPECT_EQ(twoColumns.isInColumn(&item, 1), c.inSecond) << c.left << "-" << c.right;
    }

    const dtpPagePlaceData threeColumns = model({column(0, 100), column(110, 210), column(220, 320)});
    // A middle column is widened on both sides, here to 100 to 220, which takes in 101 to 219.
    const BoxItem middle(101, 0, 219, 10);
    EXPECT_FALSE(threeColumns.isInColumn(&middle, 0));
    EXPECT_TRUE(threeColumns.isInColumn(&middle, 1));
    EXPECT_FALSE(threeColumns.isInColumn(&middle, 5));

    const dtpPagePlaceData oneColumn = model({column(0, 100)});
    const BoxItem far(900, 0, 1000, 10);
    // With a single column neither the item's position nor the index matters, whereas index 5 of
    // three columns gave false.
    EXPECT_TRUE(oneColumn.isInColumn(&far, 0));
    EXPECT_TRUE(oneColumn.isInColumn(&far, 7));
}

TEST(dtpPagePlaceData, ColumnModelsMatchByWidthAlone) {
    const dtpPagePlaceData a = model({column(0, 100), column(110, 210), column(220, 320)});
    // The widths are 100.9, 100 and 99.1 against 100 each, and differences of 0.9 pass. The 101.1
    // of the next page differs by 1.1 and does not. Position, top and bottom play no part.
    const dtpPagePlaceData shifted = model({column(50, 150.9), column(160, 260), column(270, 369.1, 40, 400)});
    EXPECT_TRUE(a.columnModelMatches(shifted));
    const dtpPagePlaceData wider = model({column(50, 151.1), column(160, 260), column(270, 370)});
    EXPECT_FALSE(a.columnModelMatches(wider));
    EXPECT_FALSE(a.columnModelMatches(model({column(0, 100), column(110, 210)})));
    EXPECT_TRUE(dtpPagePlaceData().columnModelMatches(dtpPagePlaceData()));
    // A NaN width matches nothing, because a comparison with it is false.
    EXPECT_FALSE(model({column(0, std::nan(""))}).columnModelMatches(model({column(0, 100)})));
}

TEST(dtpPagePlaceData, ColumnTopAndBottomOutsideTheModelAreErrors) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210), column(220, 320)});
    // The index counts from 0 here, so 2 is the last of the three columns and 3 is the first one
    // refused.
    page.setColumnTop(2, 40);
    page.setColumnBottom(0, 500);
    EXPECT_EQ(page.columns[2].top, 40);
    EXPECT_EQ(page.columns[0].bottom, 500);

    const dtpPagePlaceData before = page;
    const std::string top = loggedWhile([&] { page.setColumnTop(3, 1); });
    EXPECT_NE(top.find("setColumnTop illegal column index"), std::string::npos) << top;
    const std::string bottom = loggedWhile([&] { page.setColumnBottom(3, 1); });
    EXPECT_NE(bottom.find("setColumnBottom illegal column index"), std::string::npos) << bottom;
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(page.columns[k].top, before.columns[k].top);
        EXPECT_EQ(page.columns[k].bottom, before.columns[k].bottom);
    }
}

TEST(dtpPagePlaceData, ClearRemovesTheColumnsAndKeepsThePage) {
    dtpPagePlaceData page = model({column(0, 100), column(110, 210)});
    page.pageIndex = 4;
    page.bottom = 780;
    page.leftPage = false;
    // The box lies across both columns, so it is in neither until clear removes them; a page
    // without columns then accepts the same item.
    const BoxItem item(50, 0, 150, 10);
    EXPECT_FALSE(page.isInColumn(&item, 0));
    page.clear();
    EXPECT_TRUE(page.columns.empty());
    EXPECT_TRUE(page.isInColumn(&item, 0));
    EXPECT_EQ(page.pageIndex, 4);
    EXPECT_EQ(page.bottom, 780);
    EXPECT_FALSE(page.leftPage);
}

}  // namespace dtppageplacedatatest
