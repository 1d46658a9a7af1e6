// The balances around a mount: before a mount that ends a balanced run the run is balanced and
// the mount starts below the lowest column; after a mount that asks for it the next mount starts
// below what the first column holds.

#include "generic/dtpKARNLogicEvent.h"
#include "tests/generic/placeHandling/AutoPagePagesFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <vector>

namespace dtpautoplacehandler2balancetriggerstest {

namespace {

using autopagetest::PageProbe;

// The page carries real frames, and the handler finds the column ends from them. The observer
// counts the events sent after a balance, which tells a balance that ran from a call that returned
// true without doing anything.
class AutoPageBalanceTriggersTest : public autopagetest::AutoPagePagesFixture {
protected:
    // A page of three columns whose columns end at the given heights (from the page's top; 0:
    // nothing in the column), with a handler adding to it whose balanced run has placed them.
    std::unique_ptr<PageProbe> balancedPage(const std::vector<double>& columnEnds) {
        const UIDRef built = buildPages(1);
        for (std::size_t column = 0; column < columnEnds.size(); ++column) {
            if (columnEnds[column] <= 0) continue;
            const double left = columnLeft(static_cast<int>(column));
            // Frames start 100 points below the page's top, so an end has to be greater than 100
            // or 0 for an empty column.
            builder.Rectangle(0, PMRect(left, 100, left + kColumnWidth, columnEnds[column]), "Text");
        }
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(built));
        // The handler works on the document through a plain pointer, so it must be gone before the
        // next call replaces the document; the tests keep it local to one case for that reason.
        auto handler = std::make_unique<PageProbe>(params("<autopage2 V=\"V-BASE\"/>"), true, document.get(), 0);
        // The page data is filled here and must be read before the bottom and the start position
        // below are taken from it.
        EXPECT_TRUE(document->getDocumentHelper()->getBasicPagePlaceData(page, 0));
        dtpPlaceData& request = handler->fPlaceData;
        // Both models are equal, so the request still belongs to the balanced run. A test ends the
        // run by changing the current one.
        request.columnBalancing.previousColumnHandlingModel = 3;
        request.columnBalancing.columnHandlingModel = 3;
        request.initialiseColumnBalancing(0);
        // The search has placed its last pass: the last column is complete.
        request.columnBalancing.balancingOn = true;
        // Starting from the last of the three columns leaves no following columns to balance, so
        // the next call completes the run.
        handler->fColumnBalanceControl.fBalanceFromColumn = 3;
        handler->fColumnBalanceControl.fBalanceBottom = page.bottom;
        // A point at 120 matches none of the expected results, so a handler that leaves it alone
        // cannot pass by chance.
        request.destLocation = {columnLeft(0) + page.left, page.top + 120};
        return handler;
    }
    int afterColumnBalancingCount() const { return balanced; }

    std::unique_ptr<dtpDocument> document;
    dtpPagePlaceData page;
    int balanced = 0;
    logictest::EventObserver observer{[this] {
        if (dtpKARNLogicEvent::it()->getEvent() == dtpKARNLogicEvent::AfterColumnBalancingEvent) ++balanced;
    }};
};

// The lowest column is the middle one, at 310, so taking the end of the first or of the last
// column would give a wrong y. The x still returns to the first column.
TEST_F(AutoPageBalanceTriggersTest, AfterAPreMountBalanceTheMountStartsBelowTheLowestColumn) {
    const std::unique_ptr<PageProbe> handler = balancedPage({300, 310, 305});
    handler->fColumnBalanceControl.fPreMountBalance = true;
    EXPECT_TRUE(handler->preMountBalance());
    EXPECT_DOUBLE_EQ(handler->fPlaceData.destLocation.x, page.left + columnLeft(0));
    EXPECT_DOUBLE_EQ(handler->fPlaceData.destLocation.y, page.top + 310);
    EXPECT_TRUE(handler->fColumnBalanceControl.fBalancingFinished);
    EXPECT_FALSE(handler->fColumnBalanceControl.fPreMountBalance);
    EXPECT_FALSE(handler->fPlaceData.columnBalancing.balancingOn);
    EXPECT_EQ(afterColumnBalancingCount(), 1);
}

// The change of model from 3 to 1 ends the run and sets off the balance without a pre-mount flag.
// The start is the lowest end plus the gap, 310 + 10 = 320.
TEST_F(AutoPageBalanceTriggersTest, AMountEndingABalancedRunStartsBelowItByTheBalanceGap) {
    const std::unique_ptr<PageProbe> handler = balancedPage({300, 310, 305});
    dtpPlaceData& request = handler->fPlaceData;
    // The next mount keeps the page's columns: its template is the publication template.
    request.mountType = dtpPlaceData::SERVER_DOCUMENT;
    request.mountSource = L"TPL-PUB-SIDES";
    request.overrideDefaultTemplate = true;
    request.columnBalancing.columnHandlingModel = 1;
    request.columnBalancing.balanceGapPoints = 10;
    EXPECT_TRUE(handler->checkForColumnBalancing());
    EXPECT_DOUBLE_EQ(request.destLocation.x, page.left + columnLeft(0));
    EXPECT_DOUBLE_EQ(request.destLocation.y, page.top + 320);
    EXPECT_EQ(columnCount(*document, 0), 3u);
    EXPECT_EQ(afterColumnBalancingCount(), 1);
}

// The other columns reach 310 in both cases and must not count: with content in the first column
// the next mount starts at its end, 250, and with none at the top margin. The flag is cleared so
// that one request leads to one balance.
TEST_F(AutoPageBalanceTriggersTest, AfterAPostMountBalanceTheFirstColumnDecides) {
    struct Case {
        const char* name;
        std::vector<double> columnEnds;
        double y;  // from the page's top
    };
    const Case cases[] = {
        {"an empty first column: its top", {0, 310, 305}, kMargin},
        {"below the first column's content", {250, 310, 305}, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = balancedPage(c.columnEnds);
        handler->fColumnBalanceControl.fPostMountBalance = true;
        EXPECT_TRUE(handler->postMountBalance());
        EXPECT_DOUBLE_EQ(handler->fPlaceData.destLocation.x, page.left + columnLeft(0));
        EXPECT_DOUBLE_EQ(handler->fPlaceData.destLocation.y, page.top + c.y);
        EXPECT_TRUE(handler->fColumnBalanceControl.fBalancingFinished);
        EXPECT_FALSE(handler->fColumnBalanceControl.fPostMountBalance);
    }
}

// Balancing is on, yet neither flag is set. Both calls then answer true, since having nothing to
// do is not a failure, and leave the place point as it was.
TEST_F(AutoPageBalanceTriggersTest, ABalanceNotAskedForChangesNothing) {
    const std::unique_ptr<PageProbe> handler = balancedPage({300, 310, 305});
    const dtpLocation before = handler->fPlaceData.destLocation;
    EXPECT_TRUE(handler->preMountBalance());
    EXPECT_TRUE(handler->postMountBalance());
    EXPECT_EQ(handler->fPlaceData.destLocation.y, before.y);
    EXPECT_FALSE(handler->fColumnBalanceControl.fBalancingFinished);
    EXPECT_EQ(afterColumnBalancingCount(), 0);
}

TEST_F(AutoPageBalanceTriggersTest, ASinglePagedColumnNeedsNoBalance) {
    const std::unique_ptr<PageProbe> handler = balancedPage({300, 310, 305});
    dtpPagePlaceData one = page;
    // The single column is stretched to the right edge of the last one, so it covers the same
    // width and the frames already placed, ending at 310 at the lowest, now lie in it.
    one.columns.resize(1);
    one.columns[0].right = page.columns.back().right;
    ASSERT_TRUE(document->getDocumentHelper()->setColumns(0, one));
    handler->fColumnBalanceControl.fPostMountBalance = true;
    const dtpLocation before = handler->fPlaceData.destLocation;
    EXPECT_TRUE(handler->postMountBalance());
    EXPECT_EQ(handler->fPlaceData.destLocation.y, before.y) << "a post-mount balance leaves the point";
    // The request is used up even though no balance was needed; left set, it would still be
    // pending at a later mount.
    EXPECT_FALSE(handler->fColumnBalanceControl.fPostMountBalance);

    handler->fColumnBalanceControl.fPreMountBalance = true;
    EXPECT_TRUE(handler->preMountBalance());
    // With one column there is nothing to even out, but the mount must still clear the content
    // above it, so it moves from 120 to 310. No event is sent in either case.
    EXPECT_DOUBLE_EQ(handler->fPlaceData.destLocation.y, page.top + 310) << "a pre-mount balance moves below";
    EXPECT_EQ(afterColumnBalancingCount(), 0);
}

}  // namespace

}  // namespace dtpautoplacehandler2balancetriggerstest
