// The column model of a mount before it is placed: the gap adjustment, whether the page takes
// the mount template's columns, and a page of its own for a template of other columns.

#include "tests/generic/placeHandling/AutoPagePagesFixture.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2columnmodeltest {

namespace {

using autopagetest::PageProbe;

// Exercises the check a run makes before it places a mount: which columns the page ends up with,
// where the place point goes, and whether a balanced run starts or goes on. mountingTwoColumns
// fills the handler's fPlaceData, a test then changes fields of it or puts content on the page,
// and the check reads that request and writes back into it, into the handler and into the
// document. The request is thus input and result at once, so a value to compare with has to be
// copied before the check runs. Page number 3 is page index 0 here.
class AutoPageColumnModelTest : public autopagetest::AutoPagePagesFixture {
protected:
    // A document starting at page 3 (three columns) whose mounts come from the two-column
    // template, the place point at the top of the first column.
    std::unique_ptr<PageProbe> mountingTwoColumns(int model, int previousModel) {
        std::unique_ptr<PageProbe> handler = documentStartingAt(3);
        dtpPlaceData& request = handler->fPlaceData;
        request.mountType = dtpPlaceData::SERVER_DOCUMENT;
        request.mountSource = L"TPL-TWO-COL";
        request.overrideDefaultTemplate = true;
        request.columnBalancing.columnHandlingModel = model;
        request.columnBalancing.previousColumnHandlingModel = previousModel;
        // The place point comes from the page's own first column, read before any check can give
        // the page other columns.
        const dtpColumnData top = firstColumn(handler->fDestDoc, 0);
        request.destLocation = {top.left, top.top};
        return handler;
    }
    // Marks the page's folio as the placement of a product, so the page holds content.
    static void placeSomethingOn(PageProbe& handler, int pageIndex) {
        // The set holds raw pointers that have to be given back with releasePageItemSet. ASSERT_EQ
        // returns from the function it stands in, which is why this helper returns void.
        std::set<dtpPageItem*> items = handler.getItemsOnPage(handler.fDestDoc.getDocumentHelper(), pageIndex);
        ASSERT_EQ(items.size(), 1u);
        dtpPlaceData mount;
        mount.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
        mount.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"), 0);
        handler.fDestDoc.markPlacedItems(mount, std::vector<dtpPageItem*>(items.begin(), items.end()), {});
        // Released last, because the vector passed to markPlacedItems holds the same pointers as
        // the set.
        dtpPlaceHandler::releasePageItemSet(items);
    }
};

TEST_F(AutoPageColumnModelTest, ThePageTakesTheTemplatesColumnsByModel) {
    struct Case {
        const char* name;
        int model;
        int previousModel;
        bool content;
        double placePointBelow;
        bool changed;
        std::size_t columns;
        int pageIndex;
    };
    // Model and content decide together. On an empty page models 2 and 3 turn the three columns
    // into two at once. With content, the height of the place point counts as well: at the top of
    // the page (0) the model 2 mount moves on to page index 1 and page 0 keeps its three columns,
    // while 100 further down the model 3 mount stays on page 0, which changes to two.
    const Case cases[] = {
        {"model 1 keeps the page's columns", 1, 0, false, 0, false, 3, 0},
        {"model 2 on an empty page", 2, 0, false, 0, true, 2, 0},
        {"model 3 on an empty page", 3, 0, false, 0, true, 2, 0},
        {"model 1 after balancing on an empty page", 1, 3, false, 0, true, 2, 0},
        {"model 2 on a page with content starts a page", 2, 1, true, 0, false, 3, 1},
        {"model 3 on a page with content, room below", 3, 1, true, 100, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = mountingTwoColumns(c.model, c.previousModel);
        if (c.content) placeSomethingOn(*handler, 0);
        // Moved after the content is placed and before the check, which reads the point from the
        // request.
        handler->fPlaceData.destLocation.y += c.placePointBelow;
        const std::unique_ptr<dtpCachedDoc> templateDoc(
            dtpCachedDoc::Factory::open(handler->fPlaceData, handler->fDestDoc));
        ASSERT_NE(templateDoc, nullptr);
        // The result tells whether the page's columns were changed, not whether the mount may go
        // ahead: the row that starts a new page gives false although fPageIndex moves to 1.
        EXPECT_EQ(handler->checkColumnModelChange(handler->fDestDoc, handler->fPlaceData, *templateDoc), c.changed);
        EXPECT_EQ(handler->fPageIndex, c.pageIndex);
        // A mount ending a balanced run balances the run first (the balance triggers' tests).
        if (c.previousModel == 3) continue;
        // The whole check runs on the state the direct call left. In the row that started a page,
        // fPageIndex is already 1, and the count below still reads page index 0, the page that was
        // left alone.
        EXPECT_TRUE(handler->checkForColumnBalancing());
        EXPECT_EQ(columnCount(handler->fDestDoc, 0), c.columns);
        if (c.model != 1 || c.previousModel == 3) EXPECT_EQ(handler->fPlaceData.fTemplateColumnModel.columns.size(), 2u);
    }
}

TEST_F(AutoPageColumnModelTest, TheFirstCheckRemembersTheColumnsTheRunStartedWith) {
    const std::unique_ptr<PageProbe> handler = mountingTwoColumns(1, 0);
    EXPECT_TRUE(handler->checkForColumnBalancing());
    // Three is the count of the page itself, not the two of the mount's template.
    EXPECT_EQ(handler->fPlaceData.fInitialPageColumnModel.columns.size(), 3u);
}

TEST_F(AutoPageColumnModelTest, WidthsWithinAPointMatch) {
    const std::unique_ptr<PageProbe> handler = mountingTwoColumns(2, 1);
    dtpPagePlaceData page;
    ASSERT_TRUE(handler->fDestDoc.getDocumentHelper()->getBasicPagePlaceData(page, 0));
    // The page gets two columns that differ from the template's by 0.8, which is less than a
    // point, so the check has to take them as equal.
    ASSERT_TRUE(handler->fDestDoc.getDocumentHelper()->setColumns(0, twoColumns(page, 0.8)));
    EXPECT_TRUE(handler->checkForColumnBalancing());
    dtpPagePlaceData after;
    ASSERT_TRUE(handler->fDestDoc.getDocumentHelper()->getBasicPagePlaceData(after, 0));
    ASSERT_EQ(after.columns.size(), 2u);
    // Three columns and two gutters share the type area. Two columns need one gutter, which leaves
    // 3 * kColumnWidth + kGutter to halve. The extra 0.8 is far above the tolerance of 0.01, so
    // the template's exact widths would fail here.
    EXPECT_NEAR(after.columns[1].right - after.columns[1].left, (3 * kColumnWidth + kGutter) / 2 + 0.8, 0.01)
        << "the page kept its own widths";
}

TEST_F(AutoPageColumnModelTest, TheGapAdjustmentMovesThePlacePointFirst) {
    struct Case {
        double gap;
        double below;
    };
    // The expected height counts from the top of the column: the point stands at 100, and a gap of
    // -12 gives 88, 12 gives 112. A negative gap moves the mount up.
    const Case cases[] = {{-12, 88}, {12, 112}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const std::unique_ptr<PageProbe> handler = mountingTwoColumns(1, 1);
        const double top = handler->fPlaceData.destLocation.y;
        handler->fPlaceData.destLocation.y += 100;
        handler->fPlaceData.preMountGapAdjust = c.gap;
        EXPECT_TRUE(handler->checkForColumnBalancing());
        EXPECT_NEAR(handler->fPlaceData.destLocation.y - top, c.below, 0.001);
    }
}

TEST_F(AutoPageColumnModelTest, WithoutTheMountsTemplateTheMountGoesAhead) {
    const std::unique_ptr<PageProbe> handler = mountingTwoColumns(2, 1);
    // The source names no template, so there are no columns to compare with. The check still
    // returns true, but leaves before the gap of 12 is applied: y stays as it was.
    handler->fPlaceData.mountSource = L"NO-SUCH-TEMPLATE";
    handler->fPlaceData.preMountGapAdjust = 12;
    const dtpLocation before = handler->fPlaceData.destLocation;
    EXPECT_TRUE(handler->checkForColumnBalancing());
    EXPECT_EQ(handler->fPlaceData.destLocation.y, before.y);
    EXPECT_EQ(columnCount(handler->fDestDoc, 0), 3u);
}

// A balanced mount after other models starts a run where it begins: the first column, the
// place point's height, the mount's object and source, one balance page.
TEST_F(AutoPageColumnModelTest, ABalancedMountStartsARunWhereItBegins) {
    struct Case {
        const char* name;
        bool startAtPoint;
        double x;  // from the page's left
        double y;  // from the page's top
        bool fromReflow;
    };
    // Measured once on a document of its own, so that the expected starts can be given relative to
    // the page's corner. The inner block ends that handler before the cases create theirs.
    dtpPagePlaceData page;
    {
        const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
        ASSERT_TRUE(handler->fDestDoc.getDocumentHelper()->getBasicPagePlaceData(page, 0));
    }
    const Case cases[] = {
        {"at the place point", false, kMargin, kMargin + 50, false},
        {"at the start point of a reflow, from the margins", true, kMargin + 10, kMargin + 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = mountingTwoColumns(3, 1);
        dtpPlaceData& request = handler->fPlaceData;
        // Both rows move the place point down by 50, but only the first expects to find it in the
        // start. With startAtPoint set, the start is the margin plus the offsets 10 and 20, and
        // the 50 plays no part.
        request.destLocation.y += 50;
        request.autopageMountObject = dtpKARNObjectRef(L"P-1016", L"Product");
        request.sectionObjectID = L"SEC-PACK";
        request.startAtPoint = c.startAtPoint;
        request.startOffsetX = 10;
        request.startOffsetY = 20;
        const dtpLocation before = request.destLocation;
        EXPECT_TRUE(handler->checkForColumnBalancing());

        const dtpPlaceData::ColumnBalancingData& balancing = request.columnBalancing;
        EXPECT_DOUBLE_EQ(balancing.balanceStartX - page.left, c.x);
        EXPECT_DOUBLE_EQ(balancing.balanceStartY - page.top, c.y);
        EXPECT_EQ(balancing.firstMountObject.objectID, L"P-1016");
        EXPECT_EQ(balancing.firstMountSource, L"TPL-TWO-COL");
        EXPECT_EQ(balancing.firstSectionObjectID, L"SEC-PACK");
        EXPECT_EQ(handler->fColumnBalanceControl.fBalanceFromReflow, c.fromReflow);
        EXPECT_EQ(handler->fColumnBalanceControl.fBalanceStartPageIndex, 0);
        ASSERT_EQ(balancing.balancePages.size(), 1u);
        EXPECT_TRUE(balancing.balancePages[0].positions.empty());
        EXPECT_EQ(balancing.firstBalancePage, 0);
        EXPECT_EQ(request.destLocation.y, before.y) << "the mount starts where it stands";
        EXPECT_EQ(columnCount(handler->fDestDoc, 0), 2u);
    }
}

// While a balanced run goes on, a mount above the run's top on its first balance page starts at
// that top; the run is not started again.
TEST_F(AutoPageColumnModelTest, AMountOfARunningBalanceStartsNoHigherThanTheRun) {
    const std::unique_ptr<PageProbe> handler = mountingTwoColumns(3, 1);
    dtpPlaceData& request = handler->fPlaceData;
    request.destLocation.y += 50;
    request.autopageMountObject = dtpKARNObjectRef(L"P-1016", L"Product");
    ASSERT_TRUE(handler->checkForColumnBalancing());
    const double runTop = request.columnBalancing.balanceStartY;
    placeSomethingOn(*handler, 0);

    // A previous model of 3 is what tells the check that the run is still going. Without it this
    // mount would count as the first of a new run.
    request.columnBalancing.previousColumnHandlingModel = 3;
    request.autopageMountObject = dtpKARNObjectRef(L"P-1017", L"Product");
    // 30 above the run's top is raised to runTop; the second call, 30 below it, leaves the point
    // alone. The limit works in one direction.
    request.destLocation.y = runTop - 30;
    EXPECT_TRUE(handler->checkForColumnBalancing());
    EXPECT_DOUBLE_EQ(request.destLocation.y, runTop);
    EXPECT_EQ(request.columnBalancing.firstMountObject.objectID, L"P-1016") << "the run goes on";

    request.destLocation.y = runTop + 30;
    EXPECT_TRUE(handler->checkForColumnBalancing());
    EXPECT_DOUBLE_EQ(request.destLocation.y, runTop + 30) << "below the run's top the point stays";
}

}  // namespace

}  // namespace dtpautoplacehandler2columnmodeltest
