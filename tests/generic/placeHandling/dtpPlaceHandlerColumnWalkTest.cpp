// The handler base's column walk over real three-column pages: the column at the place
// position, the move to the next column with room, onto new pages, the balance page kept in
// step, and the give-up after 99 advances.

#include "generic/dtpLocation.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace dtpplacehandlercolumnwalktest {

using ::testing::HasSubstr;

namespace {

// Tests here read request.destLocation after the walk because the handler writes its results back
// into the placetest request it was built from. A test that needs several handlers builds its own
// ProbeHandler per case and resets destLocation first.
class dtpPlaceHandlerColumnWalkTest : public placetest::PlaceHandlerFixture {
protected:
    dtpPlaceHandlerColumnWalkTest() { build(); }
    // The handler with its column model read at the position on the first page.
    placetest::ProbeHandler& at(double x, double y) {
        // The position must be in the request before initPlaceColumnData runs, since the current
        // column is picked from it.
        request.destLocation = dtpLocation{x, y};
        placetest::ProbeHandler& walker = handler();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a reference does not allow.
        EXPECT_TRUE(walker.initPlaceColumnData());
        return walker;
    }
    // Returned by value, so a column stays valid and unchanged while the walker moves on to other
    // pages.
    dtpColumnData column(std::size_t index) const { return pageModel(0).columns.at(index); }
};

}  // namespace

// A column is chosen when its right edge is not left of x; its left edge is not tested. One point
// right of column 0 fails column 0 and takes column 1, although x still lies before that column
// begins. The x stays where it was unless snapToColumn is set.
TEST_F(dtpPlaceHandlerColumnWalkTest, ThePositionFindsTheFirstColumnNotLeftOfIt) {
    const dtpPagePlaceData page = pageModel(0);
    ASSERT_EQ(page.columns.size(), 3u);
    const double y = page.columns[0].top + 10;
    const struct {
        const char* what;
        double x;
        bool snap;
        bool found;
        unsigned long column;
        double placedX;
    } cases[] = {
        {"inside the first column", page.columns[0].left + 10, false, true, 0, page.columns[0].left + 10},
        {"on the second column's right edge", page.columns[1].right, false, true, 1, page.columns[1].right},
        {"in the gutter: the next column", page.columns[0].right + 1, false, true, 1, page.columns[0].right + 1},
        {"snapped to the column's left edge", page.columns[2].left + 30, true, true, 2, page.columns[2].left},
        {"right of the last column", page.columns[2].right + 1, true, false, 4294967295UL, page.columns[2].right + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        request.destLocation = dtpLocation{c.x, y};
        request.snapToColumn = c.snap;
        placetest::ProbeHandler walker(*source, *destination, request);
        EXPECT_EQ(walker.initPlaceColumnData(), c.found);
        EXPECT_EQ(walker.getCurrentColumn(), c.column);
        EXPECT_EQ(request.destLocation.x, c.placedX);
        EXPECT_EQ(walker.getPagePlaceData().columns.size(), 3u);
    }
}

TEST_F(dtpPlaceHandlerColumnWalkTest, AColumnWithoutATemplateDocumentHelperIsNotRead) {
    dtpDocument noTemplate(nullptr);
    // The position lies well inside the first column, so the failure can only come from the
    // template document without a helper.
    request.destLocation = dtpLocation{column(0).left + 10, column(0).top + 10};
    placetest::ProbeHandler walker(noTemplate, *destination, request);
    EXPECT_FALSE(walker.initPlaceColumnData());
    EXPECT_TRUE(walker.getPagePlaceData().columns.empty());
}

// A column has room when its bottom minus the position is more than 0.001. The position is first
// moved below used ranges that hold it: at top + 60, with ranges ending at top + 100 and top +
// 300, it lands at top + 300. If that leaves no room, the walk goes to the next column.
TEST_F(dtpPlaceHandlerColumnWalkTest, TheWalkStopsAtTheFirstColumnWithMoreThanAThousandthFree) {
    const dtpColumnData first = column(0), second = column(1);
    // 33 points off the column top, so that starting at firstTop and starting at the next column's
    // own top give different results.
    const double firstTop = first.top + 33;
    const struct {
        const char* what;
        double y;
        // Used ranges of the first column, in order.
        std::vector<dtpColumnData::UsedRange> used;
        bool useFirstTop;
        unsigned long column;
        double x, placedY;
    } cases[] = {
        {"room below the position", first.top + 10, {}, false, 0, first.left, first.top + 10},
        {"0.002 free is room", first.bottom - 0.002, {}, false, 0, first.left, first.bottom - 0.002},
        {"0.001 free is full", first.bottom - 0.001, {}, false, 1, second.left, second.top},
        {"a full column moves to the next column's top", first.bottom, {}, false, 1, second.left, second.top},
        {"with useFirstTop the next column starts at firstTop", first.bottom, {}, true, 1, second.left, firstTop},
        {"inside a used range: below the last range that holds the position",
         first.top + 60,
         {{first.top, first.top + 100}, {first.top + 50, first.top + 300}},
         false,
         0,
         first.left,
         first.top + 300},
        {"a used range reaching the bottom fills the column",
         first.top + 60,
         {{first.top + 50, first.bottom}},
         false,
         1,
         second.left,
         second.top},
        {"a range that ends at the position holds it", first.top + 100, {{first.top, first.top + 100}}, false, 0,
         first.left, first.top + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        request.destLocation = dtpLocation{first.left, c.y};
        placetest::ProbeHandler walker(*source, *destination, request);
        ASSERT_TRUE(walker.initPlaceColumnData());
        // Set after initPlaceColumnData, which reads the columns into the model; ranges set
        // earlier would have no model to go into. Only the first column is changed, so the second
        // is there to receive the overflow.
        walker.model().columns[0].usedRanges = c.used;
        EXPECT_TRUE(walker.getNextActiveColumnData(c.y, c.useFirstTop, firstTop, false));
        EXPECT_EQ(walker.getCurrentColumn(), c.column);
        EXPECT_EQ(request.destLocation.x, c.x);
        EXPECT_EQ(request.destLocation.y, c.placedY);
        // Stepping from column 0 to column 1 of the same page does not count here; the counter
        // rises on a page change.
        EXPECT_EQ(walker.nextColumnCalls, 0);
    }
}

TEST_F(dtpPlaceHandlerColumnWalkTest, WithoutPageAdvanceTheLastFullColumnEndsTheWalk) {
    const dtpColumnData last = column(2);
    placetest::ProbeHandler& walker = at(last.left + 1, last.bottom);
    ASSERT_EQ(walker.getCurrentColumn(), 2u);
    // The last argument being false forbids the page change. The position is at the bottom of the
    // last column, so nothing is left to try, and the walker stays on page 0.
    EXPECT_FALSE(walker.getNextActiveColumnData(last.bottom, false, 0, false));
    EXPECT_EQ(walker.nextColumnCalls, 0);
    EXPECT_EQ(walker.getPagePlaceData().pageIndex, 0);
}

TEST_F(dtpPlaceHandlerColumnWalkTest, APageChangeStartsAtTheColumnTopsOfTheNewPage) {
    const dtpPagePlaceData next = pageModel(1);
    ASSERT_EQ(next.columns.size(), 3u);
    // The first column of the next page is full from its top; with useFreeSpace the walk sees it.
    builder.Rectangle(1, PMRect(40, 30, 200, 770));
    request.useFreeSpace = true;
    const dtpColumnData last = column(2);
    placetest::ProbeHandler& walker = at(last.left + 1, last.bottom);

    // The trace: column 2 of page 0 is full, the walk changes to page 1, finds column 0 taken by
    // the rectangle and stops in column 1. The y is that column's own top, not last.top + 200,
    // although useFirstTop was passed as true.
    EXPECT_TRUE(walker.getNextActiveColumnData(last.bottom, true, last.top + 200, true));

    EXPECT_EQ(walker.nextColumnCalls, 1);
    EXPECT_EQ(walker.getPagePlaceData().pageIndex, 1);
    EXPECT_EQ(walker.getCurrentColumn(), 1u);
    EXPECT_EQ(request.destLocation.x, next.columns[1].left);
    EXPECT_EQ(request.destLocation.y, next.columns[1].top) << "useFirstTop ends with the page change";
    // The request's initial column model follows the walker to the new page, used ranges included.
    EXPECT_EQ(request.fInitialPageColumnModel.pageIndex, 1);
    ASSERT_EQ(request.fInitialPageColumnModel.columns.size(), 3u);
    EXPECT_FALSE(request.fInitialPageColumnModel.columns[0].usedRanges.empty());
}

TEST_F(dtpPlaceHandlerColumnWalkTest, AfterGivingUpTheNextWalkStartsAgainAtTheFirstColumn) {
    const dtpColumnData first = column(0);
    placetest::ProbeHandler& walker = at(column(1).left + 1, column(1).top + 10);
    // The failed index, not the position, decides where the walk resumes: destLocation lies in
    // column 1, but the result is column 0 at its top.
    walker.setCurrentColumn(dtpPlaceHandler::kColumnWalkFailed);
    EXPECT_TRUE(walker.getNextActiveColumnData(column(1).top + 10, false, 0, false));
    EXPECT_EQ(walker.getCurrentColumn(), 0u);
    EXPECT_EQ(request.destLocation.x, first.left);
    EXPECT_EQ(request.destLocation.y, first.top);
}

TEST_F(dtpPlaceHandlerColumnWalkTest, NoColumnAtThePositionLeavesTheIndexPastTheColumns) {
    const dtpColumnData last = column(2);
    request.destLocation = dtpLocation{last.right + 5, last.top + 10};
    placetest::ProbeHandler& walker = handler();
    ASSERT_FALSE(walker.initPlaceColumnData());
    EXPECT_FALSE(walker.getNextActiveColumnData(last.top + 10, false, 0, false));
    // One more than the 4294967295 left by the failed search: the walk steps the index once and
    // finds no column there. The value needs an unsigned long wider than 32 bits, where the step
    // does not wrap to 0.
    EXPECT_EQ(walker.getCurrentColumn(), 4294967296UL);
    EXPECT_EQ(request.destLocation.y, last.top + 10) << "nothing moved";
}

TEST_F(dtpPlaceHandlerColumnWalkTest, TheNextColumnRunKeepsTheBalancePageAndItsBottomInStep) {
    const struct {
        const char* what;
        int startPage;
        bool bottomsSet;
    } cases[] = {
        {"the new page is the last balance page", 1, true},
        {"an earlier balance page keeps its bottoms", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceData balanced;
        balanced.columnBalancing.columnHandlingModel = 3;
        balanced.columnBalancing.balancingOn = true;
        balanced.initialiseColumnBalancing(0);
        // Start page and bottom are set after initialiseColumnBalancing, so nothing it sets can
        // replace them.
        balanced.columnBalancing.balanceStartPage = c.startPage;
        balanced.columnBalancing.balancePageBottom = 500;
        balanced.destLocation = dtpLocation{column(0).left + 1, column(0).top + 1};
        placetest::ProbeHandler walker(*source, *destination, balanced);
        ASSERT_TRUE(walker.initPlaceColumnData());

        std::string logged;
        bool moved = false;
        // Called directly, getNextColumnData moves by page: it goes from column 0 of page 0 to
        // page 1 without visiting columns 1 and 2. The result is carried out in a variable because
        // an ASSERT inside the lambda would leave only the lambda.
        logged = loggedWhile([&] { moved = walker.getNextColumnData(); });
        ASSERT_TRUE(moved);

        EXPECT_EQ(walker.getPagePlaceData().pageIndex, 1);
        EXPECT_EQ(balanced.columnBalancing.currentBalancePage, 1);
        ASSERT_EQ(balanced.columnBalancing.balancePages.size(), 2u);
        EXPECT_EQ(balanced.columnBalancing.balancePages[0].page.pageIndex, 0) << "the page left behind is stored";
        ASSERT_EQ(walker.getPagePlaceData().columns.size(), 3u);
        // With start page 1 the new page 1 takes balancePageBottom, so each column ends at 500.
        // With start page 3, page 1 comes before it and its columns keep their own bottoms.
        for (const dtpColumnData& next : walker.getPagePlaceData().columns)
            EXPECT_EQ(next.bottom == 500, c.bottomsSet);
    }
}

// A page whose columns have no height is full everywhere: the walk adds pages until its 99th
// advance, then reports and gives up with the all-ones index.
class dtpPlaceHandlerFullPagesTest : public placetest::PlaceHandlerFixture {
protected:
    dtpPlaceHandlerFullPagesTest() : PlaceHandlerFixture(1) {
        // Top and bottom margins of 400 together use up the page height, leaving columns of height
        // zero. They must be set before build(), which is why this fixture calls it itself.
        builder.Margins(36, 400, 36, 400);
        build();
    }
};

TEST_F(dtpPlaceHandlerFullPagesTest, NinetyNineAdvancesWithoutRoomGiveUp) {
    const dtpPagePlaceData page = pageModel(0);
    ASSERT_EQ(page.columns.size(), 3u);
    ASSERT_EQ(page.columns[0].bottom, page.columns[0].top);
    request.destLocation = dtpLocation{page.columns[0].left, page.columns[0].top};
    placetest::ProbeHandler& walker = handler();
    ASSERT_TRUE(walker.initPlaceColumnData());

    bool result = false;
    const std::string logged =
        loggedWhile([&] { result = walker.getNextActiveColumnData(page.columns[0].top, false, 0, true); });

    // The return value is true even though no room was found, so a caller has to check the current
    // column for the all-ones index to notice the failure.
    EXPECT_TRUE(result);
    EXPECT_EQ(walker.getCurrentColumn(), ~0UL);
    // Each page takes three advances: to column 1, to column 2, then to the next page. 99 / 3 = 33
    // page changes, and the last advance is itself one, which leaves the position at a first
    // column.
    EXPECT_EQ(walker.nextColumnCalls, 33) << "every third of the 99 advances is a page change";
    ASSERT_FALSE(walker.getPagePlaceData().columns.empty());
    EXPECT_EQ(request.destLocation.x, walker.getPagePlaceData().columns[0].left) << "the 99th advance began a page";
    EXPECT_THAT(logged, HasSubstr("took > 100 loops....  Something is wrong here.\n"));
}

TEST_F(dtpPlaceHandlerColumnWalkTest, APlacedItemsUsageMovesTheWalkBelowIt) {
    const dtpColumnData first = column(0);
    placetest::ProbeHandler& walker = at(first.left + 1, first.top + 1);
    // Drawn after the column model was read, so the walker learns of the frame only through
    // addCurrentPlaceUsage.
    const UIDRef frame = builder.Rectangle(0, PMRect(40, 36, 200, 300));
    const std::unique_ptr<dtpPageItem> placed = inKARNLogicUtils::createPageItem(frame);
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(placed->getLocation(left, top, right, bottom, false, true));

    walker.addCurrentPlaceUsage(placed.get());
    // setLocationY stores the position as given, even inside the range just used; moving below the
    // frame is left to the walk that follows.
    walker.setLocationY(first.top + 5);
    EXPECT_EQ(request.destLocation.y, first.top + 5);
    EXPECT_TRUE(walker.getNextActiveColumnData(request.destLocation.y, false, 0, false));

    EXPECT_EQ(walker.getCurrentColumn(), 0u);
    EXPECT_EQ(request.destLocation.y, bottom);
}

}  // namespace dtpplacehandlercolumnwalktest
