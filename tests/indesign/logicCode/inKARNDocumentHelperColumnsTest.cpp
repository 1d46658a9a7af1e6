// The document adapter's column model over stand-in documents: page fields and columns,
// the page at or nearest to a location, used space around placed frames, the next page
// (made when needed), column layouts; moving placed frames onto a page's spread and
// copying them layer by layer into another document; the page item's bounds and layer.

#include "generic/dtpLocation.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPagePlaceData.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IColumns.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/QueryUtils.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inkarndocumenthelpercolumnstest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Ranges = std::vector<std::pair<double, double>>;

// Flattens the used ranges into plain pairs, so one EXPECT_EQ compares their number, order and
// edges together.
Ranges rangesOf(const dtpColumnData& column) {
    Ranges out;
    for (const dtpColumnData::UsedRange& range : column.usedRanges) out.emplace_back(range.top, range.bottom);
    return out;
}

// Owns the generic page items a test hands to the adapter.
class PageItems {
public:
    // The returned pointer is borrowed and stays valid while this object lives: growth of the
    // vector moves the owning pointers, not the page items they point to.
    dtpPageItem* add(const UIDRef& item) {
        fItems.push_back(inKARNLogicUtils::createPageItem(item));
        return fItems.back().get();
    }
    // Takes over raw pointers that copyToDestination has put into the caller's vector. A given
    // vector may be adopted once only, since a second adoption would delete the same items twice.
    void adopt(const std::vector<dtpPageItem*>& items) {
        for (dtpPageItem* item : items) fItems.emplace_back(item);
    }

private:
    std::vector<std::unique_ptr<dtpPageItem>> fItems;
};

// Tests build a document with the inherited builder, call the adapter on it, then read the result
// back through host interfaces or as strings. Expected positions are worked out from the page
// bounds the host reports, because models and item locations are in pasteboard coordinates while
// Rectangle takes page coordinates.
class inKARNDocumentHelperColumnsTest : public LogicDocumentFixture {
protected:
    // Makes a new helper for each call, so what one call leaves behind can reach the next one
    // through the document alone.
    inKARNDocumentHelper adapter() const { return inKARNDocumentHelper(builder.GetDocument()); }

    PMRect pageBounds(int32_t pageIndex) const { return pageBounds(builder, pageIndex); }
    // Takes the builder as an argument so that the copy tests can measure a page of the
    // destination document as well as one of the source.
    static PMRect pageBounds(const docfixture::DocumentBuilder& document, int32_t pageIndex) {
        InterfacePtr<IPageUtils> utils = QueryUtils<IPageUtils>();
        return utils->GetPageBounds(UIDRef(document.GetDataBase(), document.GetPage(pageIndex)));
    }
    UIDRef page(int32_t pageIndex) const { return UIDRef(db(), builder.GetPage(pageIndex)); }
    int32_t pageCount() const { return Query<IPageList>(builder.GetDocument())->GetPageCount(); }

    // Counts the records of one command class since the log was last cleared. Tests that expect an
    // exact number of commands rely on this, so a step that needs a clean count calls ClearRecords
    // first.
    size_t processed(ClassID cls) const {
        const auto& records = session->GetCommandProcessor().GetProcessedCommands();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                                 [cls](const CommandRecord& record) { return record.cls == cls; }));
    }

    // The item's bounds moved by the offsets, as "left top right bottom".
    static std::string shifted(const PMRect& r, double dx, double dy) {
        return describe(PMRect(r.Left() + dx, r.Top() + dy, r.Right() + dx, r.Bottom() + dy));
    }
    // %g keeps six significant digits, so tiny rounding differences between two ways of computing
    // a place vanish: 1234.5678 becomes "1234.57". The text form can also be sorted, which the
    // copy tests need.
    static std::string describe(const PMRect& r) {
        char text[128];
        std::snprintf(text, sizeof text, "%g %g %g %g", r.Left(), r.Top(), r.Right(), r.Bottom());
        return text;
    }
    static std::string location(const UIDRef& item) { return describe(inKARNPageItemHelper::getLocation(item)); }
    // The spread's UID as text. It tells which spread holds an item, which the bounds alone do not
    // prove.
    static std::string spreadOf(const UIDRef& item) {
        return std::to_string(Query<IHierarchy>(item)->GetSpreadUID().Get());
    }
};

}  // namespace

// ---- The page's model.

TEST_F(inKARNDocumentHelperColumnsTest, APageGivesItsRectangleAndColumnsInsideTheMargins) {
    // The four margins are left, top, right and bottom, as the expected columns below show. All
    // differ, so swapping two of them in the adapter would be noticed.
    builder.Pages(2).Margins(36, 40, 30, 50).Columns(2, 12).Build();
    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(model, 1));
    const PMRect page = pageBounds(1);
    // Without facing pages each of the two pages has its own spread, hence spread index 1 for page
    // 1.
    EXPECT_EQ(model.spreadIndex, 1);
    EXPECT_EQ(model.pageIndex, 1);
    EXPECT_EQ(model.left, page.Left());
    EXPECT_EQ(model.right, page.Right());
    EXPECT_EQ(model.top, page.Top());
    EXPECT_EQ(model.bottom, page.Bottom());
    EXPECT_TRUE(model.leftPage);
    // 612 - 36 - 30 = 546 points across, two columns of 267 with a gutter of 12.
    ASSERT_EQ(model.columns.size(), 2u);
    // Offsets from the page's left edge: 36 + 267 = 303, then the gutter of 12 gives 315, and 315
    // + 267 = 582, which is 612 - 30.
    const double left[] = {36, 315}, right[] = {303, 582};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(model.columns[i].left, page.Left() + left[i]);
        EXPECT_DOUBLE_EQ(model.columns[i].right, page.Left() + right[i]);
        EXPECT_DOUBLE_EQ(model.columns[i].top, page.Top() + 40);
        EXPECT_DOUBLE_EQ(model.columns[i].bottom, page.Bottom() - 50);
        // The basic model leaves used space out; getColumnData fills it when asked.
        EXPECT_TRUE(model.columns[i].usedRanges.empty());
    }

    // The indices just below and just above the valid range 0 to 1. A refused index must leave the
    // model without columns.
    for (int index : {-1, 2}) {
        dtpPagePlaceData outside;
        EXPECT_FALSE(adapter().getBasicPagePlaceData(outside, index)) << index;
        EXPECT_TRUE(outside.columns.empty());
    }
    dtpPagePlaceData none;
    EXPECT_FALSE(inKARNDocumentHelper(UIDRef::gNull).getBasicPagePlaceData(none, 0));
}

// For a right-hand page the model's right edge lies one page width beyond the real edge, so it
// must not be taken as the page's own edge. The columns keep their true places, and code that
// needs the printable area has to use them.
TEST_F(inKARNDocumentHelperColumnsTest, ARightHandPageIsWidenedByThePageWidthButNotItsColumns) {
    builder.Facing().Pages(2).Build();
    dtpPagePlaceData right, left;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(right, 0));  // page 1: right-hand
    ASSERT_TRUE(adapter().getBasicPagePlaceData(left, 1));   // page 2: left-hand
    EXPECT_FALSE(right.leftPage);
    EXPECT_EQ(right.right, pageBounds(0).Right() + 612);
    ASSERT_EQ(right.columns.size(), 1u);
    // The default right margin is 36, so the column ends at 612 - 36 = 576 from the page's left
    // edge, unaffected by the widening.
    EXPECT_DOUBLE_EQ(right.columns[0].right, pageBounds(0).Right() - 36);
    EXPECT_TRUE(left.leftPage);
    EXPECT_EQ(left.right, pageBounds(1).Right());
    EXPECT_EQ(left.spreadIndex, 1);
}

TEST_F(inKARNDocumentHelperColumnsTest, APageWithoutColumnsGivesNoneAndLogsIt) {
    builder.Build();
    // Empties the column list directly on the page's interface, bypassing the builder, to get a
    // page that has the interface but no columns.
    Query<IColumns>(page(0))->SetColumns({}, false);
    dtpPagePlaceData model;
    bool result = false;
    const std::string logged = loggedWhile([&] { result = adapter().getColumnData(model, 0, true, {}); });
    // A page without columns counts as success with an empty list and an error line in the log.
    // Callers therefore have to check the list as well as the result.
    EXPECT_TRUE(result);
    EXPECT_TRUE(model.columns.empty());
    EXPECT_THAT(logged, ::testing::StartsWith("ERR "));
    EXPECT_THAT(logged, HasSubstr("Page has no columns in getColumnData 0\n"));
}

// ---- The page at a location.

TEST_F(inKARNDocumentHelperColumnsTest, ALocationFindsItsPageOrTheNearestOne) {
    // Page 0 alone on spread 0; pages 1 (left) and 2 (right) side by side on spread 1.
    builder.Facing().Pages(3).Build();
    const PMRect p0 = pageBounds(0), p1 = pageBounds(1), p2 = pageBounds(2);
    // The case on the shared edge has a meaning only while the two pages touch; if the layout ever
    // left a space between them, the test stops here.
    ASSERT_EQ(p1.Right(), p2.Left());
    // The vertical space between page 0 and the second spread. At gap / 2 - 1 below page 0 the
    // second spread is gap / 2 + 1 away, so page 0 wins; one point past the middle, pages 1 and 2
    // are equally near and the lower index is taken.
    const double gap = p1.Top() - p0.Bottom();
    const struct {
        const char* what;
        double x, y;
        long page;
    } cases[] = {
        {"inside", p1.Left() + 10, p1.Top() + 10, 1},
        {"on the shared right edge: the next page", p1.Right(), p1.Top() + 10, 2},
        {"on the bottom edge: this page", p1.Left() + 10, p1.Bottom(), 1},
        {"on the top-left corner", p2.Left(), p2.Top(), 2},
        // Only one axis counts: page 0 lies as far to the left on its own axis, and first.
        {"right of the last page", p2.Right() + 10, p2.Top() + 100, 0},
        {"left of all pages", p1.Left() - 10, p1.Top() + 100, 1},
        {"between the spreads, nearer the first", p0.Left() + 100, p0.Bottom() + gap / 2 - 1, 0},
        {"between the spreads, nearer the second: the earlier of its pages", p0.Left() + 100,
         p0.Bottom() + gap / 2 + 1, 1},
        {"between the spreads at equal gaps: the earlier page", p0.Left() + 100, p0.Bottom() + gap / 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPagePlaceData model;
        // Success is required for the points outside all pages too: with a document that has
        // pages, a location falls back to the nearest page instead of failing.
        ASSERT_TRUE(adapter().getColumnData(model, dtpLocation{c.x, c.y}, false));
        EXPECT_EQ(model.pageIndex, c.page);
        EXPECT_EQ(model.columns.size(), 1u);
    }

    dtpPagePlaceData none;
    EXPECT_FALSE(inKARNDocumentHelper(UIDRef::gNull).getColumnData(none, dtpLocation{0, 0}, false));
}

TEST_F(inKARNDocumentHelperColumnsTest, ALocationWithFreeSpaceGivesThePagesUsedRanges) {
    builder.Pages(2).Build();
    builder.Rectangle(1, PMRect(100, 100, 200, 160));
    const PMRect p1 = pageBounds(1);
    dtpPagePlaceData model;
    // The point (300, 300) is on page 1 but outside the rectangle, so the page is found by the
    // location and not by an item under it. The last argument asks for used ranges.
    ASSERT_TRUE(adapter().getColumnData(model, dtpLocation{p1.Left() + 300, p1.Top() + 300}, true));
    EXPECT_EQ(model.pageIndex, 1);
    ASSERT_EQ(model.columns.size(), 1u);
    // The rectangle's page coordinates 100 to 160 come back with the page's top added, since
    // ranges are in pasteboard coordinates.
    EXPECT_EQ(rangesOf(model.columns[0]), (Ranges{{p1.Top() + 100, p1.Top() + 160}}));
}

// ---- Used space.

TEST_F(inKARNDocumentHelperColumnsTest, UsedSpaceMergesOverlapsAndLeavesOutTouchingExcludedAndForeignItems) {
    // Three columns of 172 at 36-208, 220-392 and 404-576 (page coordinates).
    builder.Pages(2).Columns(3, 12).Build();
    // This one and the next reach from 100 to 150 and from 130 to 200 within column 1. They
    // overlap between 130 and 150, so the model must hold a single range from 100 to 200.
    builder.Rectangle(0, PMRect(40, 100, 100, 150));
    builder.Rectangle(0, PMRect(50, 130, 120, 200));                 // overlaps the first: one range
    // Its sides lie exactly on column 1's right edge (208) and column 2's left edge (220). Sharing
    // an edge is not overlapping, so neither column counts it.
    builder.Rectangle(0, PMRect(208, 300, 220, 340));                // in the gutter, touching both sides
    // Spans x 300 to 500, crossing the gutter at 392 to 404, so the range 400 to 450 has to appear
    // in both columns.
    builder.Rectangle(0, PMRect(300, 400, 500, 450));                // straddles columns 2 and 3
    // Ranges are not cut off at the page's top: this one is expected as -100 to -50.
    builder.Rectangle(0, PMRect(450, -100, 480, -50));               // above the page, still in column 3
    const UIDRef excluded = builder.Rectangle(0, PMRect(40, 500, 100, 550));
    const UIDRef foreign = builder.Rectangle(0, PMRect(40, 600, 100, 650));
    builder.Rectangle(1, PMRect(40, 20, 100, 30));                   // another spread
    // Without this interface the adapter treats the rectangle as not its own, so its range from
    // 600 to 650 must be missing from column 1 in both queries below.
    db()->GetObject(foreign.GetUID())->HideInterface(IID_IINKARNPAGEITEMDATA);
    // Stops here if the builder could not make one of the rectangles; otherwise a missing range
    // would look like a fault of the adapter.
    ASSERT_EQ(builder.GetLastError(), "");
    const double top = pageBounds(0).Top();

    PageItems items;
    // Excluded items are passed as generic page items, which only borrow from the owner above.
    const std::vector<dtpPageItem*> leftOut = {items.add(excluded)};
    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getColumnData(model, 0, true, leftOut));
    ASSERT_EQ(model.columns.size(), 3u);
    EXPECT_EQ(rangesOf(model.columns[0]), (Ranges{{top + 100, top + 200}}));
    EXPECT_EQ(rangesOf(model.columns[1]), (Ranges{{top + 400, top + 450}}));
    // Ranges are ordered from top to bottom, not by creation: the frame above the page was made
    // after the straddling one yet comes first.
    EXPECT_EQ(rangesOf(model.columns[2]), (Ranges{{top - 100, top - 50}, {top + 400, top + 450}}));

    dtpPagePlaceData all;
    // The same query without exclusions. The box from 500 to 550 now appears as a second range,
    // which shows that the list kept it out before, while the foreign one is still missing.
    ASSERT_TRUE(adapter().getColumnData(all, 0, true, {}));
    ASSERT_EQ(all.columns.size(), 3u);
    EXPECT_EQ(rangesOf(all.columns[0]), (Ranges{{top + 100, top + 200}, {top + 500, top + 550}}));

    dtpPagePlaceData basic;
    // With the flag off the columns come back without used ranges, although the same frames still
    // lie on the page.
    ASSERT_TRUE(adapter().getColumnData(basic, 0, false, {}));
    ASSERT_EQ(basic.columns.size(), 3u);
    EXPECT_TRUE(basic.columns[0].usedRanges.empty());
}

// A spread may hold many pages (an island spread): the items counted are those reaching
// across the page's columns, wherever in the spread they belong, and an item moved there
// later is counted too.
TEST_F(inKARNDocumentHelperColumnsTest, UsedSpaceInASpreadOfManyPagesCountsOnlyWhatReachesTheColumns) {
    // Three pages side by side in one spread, 612 wide; columns at 36-208, 220-392 and 404-576 of each.
    builder.Pages(1).Columns(3, 12).Build();
    {
        // Adds a spread of three pages first and deletes the original one-page spread afterwards,
        // so the document has a spread at each moment. The three pages then have indices 0 to 2 on
        // spread 0.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
        QueryOn<INewSpreadCmdData>(cmd)->Set(NewSpreadCmdData{builder.GetDocument(), 1, -1, 3, kPMPageSizeDefault, {}});
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        InterfacePtr<ICommand> first(CmdUtils::CreateCommand(kDeleteSpreadCmdBoss));
        first->SetItemList(UIDList(UIDRef(db(), builder.GetSpread(0))));
        ASSERT_EQ(CmdUtils::ProcessCommand(first), kSuccess);
    }
    ASSERT_EQ(pageCount(), 3);
    // Its place on page 0 would fall into column 1 if page coordinates were compared. In the
    // spread it lies at 40 to 100, well left of page 1's first column, which starts at 612 + 36 =
    // 648.
    builder.Rectangle(0, PMRect(40, 300, 100, 350));                       // the page before
    // Spread coordinates have their vertical origin at the middle of the page: with a height of
    // 792 the top is at -396, so -296 is 100 below it. Across, the box runs from 500 to 700 and so
    // reaches 52 points into column 1, which begins at 648.
    builder.SpreadRectangle(0, PMRect(500, -296, 700, -246));              // mostly on the page before, into column 1
    // Here -496 is 100 above the page's top at -396, and 1062 to 1092 lies within page 1's column
    // 3, at 1016 to 1188.
    builder.SpreadRectangle(0, PMRect(612 + 450, -496, 612 + 480, -446));  // above the page, in column 3
    builder.Rectangle(1, PMRect(250, 400, 300, 450));                      // column 2
    const UIDRef later = builder.Rectangle(2, PMRect(40, 600, 100, 650));  // the page after
    ASSERT_EQ(builder.GetLastError(), "");
    // The model under test is that of the middle page, which has neighbours on both sides.
    const double top = pageBounds(1).Top();

    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getColumnData(model, 1, true, {}));
    ASSERT_EQ(model.columns.size(), 3u);
    EXPECT_EQ(rangesOf(model.columns[0]), (Ranges{{top + 100, top + 150}}));
    EXPECT_EQ(rangesOf(model.columns[1]), (Ranges{{top + 400, top + 450}}));
    EXPECT_EQ(rangesOf(model.columns[2]), (Ranges{{top - 100, top - 50}}));

    // Moves the box of page 2 one page width to the left, from 1264 to 652 in the spread, which is
    // inside page 1's column 1 (648 to 820). The query after it must go by the item's present
    // bounds, not by the page it was made on.
    InterfacePtr<ICommand> move(CmdUtils::CreateCommand(kTransformCmdBoss));
    move->SetItemList(UIDList(later));
    QueryOn<ITransformCmdData>(move)->Set(TransformCmdData{PMMatrix::Translation(-612, 0), kPasteboardSpace, PMPoint()});
    ASSERT_EQ(CmdUtils::ProcessCommand(move), kSuccess);
    dtpPagePlaceData moved;
    ASSERT_TRUE(adapter().getColumnData(moved, 1, true, {}));
    ASSERT_EQ(moved.columns.size(), 3u);
    EXPECT_EQ(rangesOf(moved.columns[0]), (Ranges{{top + 100, top + 150}, {top + 600, top + 650}}));
}

// ---- The next page.

TEST_F(inKARNDocumentHelperColumnsTest, TheNextPageIsMadeAfterTheLastOneAndFlagged) {
    builder.Pages(2).Build();
    builder.Rectangle(1, PMRect(100, 100, 200, 160));
    const double top1 = pageBounds(1).Top();

    dtpPagePlaceData model;
    // The model is both input and output of getNextColumnData: the call reads the current page
    // from it and puts the next page's data in its place. It therefore has to be filled for page 0
    // first.
    ASSERT_TRUE(adapter().getBasicPagePlaceData(model, 0));
    bool created = false;
    // Page 1 exists already, so nothing is made and created stays false; the flag asks for its
    // used ranges.
    ASSERT_TRUE(adapter().getNextColumnData(model, true, {}, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(model.pageIndex, 1);
    EXPECT_EQ(model.spreadIndex, 1);
    ASSERT_EQ(model.columns.size(), 1u);
    EXPECT_EQ(rangesOf(model.columns[0]), (Ranges{{top1 + 100, top1 + 160}}));

    // The model now stands on page 1, the last one, so the same call has to add page 2 and report
    // it through created.
    ASSERT_TRUE(adapter().getNextColumnData(model, false, {}, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(model.pageIndex, 2);
    EXPECT_EQ(model.top, pageBounds(2).Top());
    EXPECT_EQ(model.columns.size(), 1u);
}

TEST_F(inKARNDocumentHelperColumnsTest, AFailedPageCreationGivesFalse) {
    builder.Build();
    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(model, 0));
    // Makes the next new-page command fail when it is processed. This differs from
    // RefuseNextCreation, used further down, where no command object is obtained at all.
    processor().FailNextCommand(kNewPageCmdBoss, kFailure, PMString("no room"));
    bool created = false;
    // Starts as true so that the expected false can come only from the call.
    bool result = true;
    const std::string logged = loggedWhile([&] { result = adapter().getNextColumnData(model, false, {}, created); });
    EXPECT_FALSE(result);
    EXPECT_FALSE(created);
    EXPECT_EQ(pageCount(), 1);
    // A failed call leaves the model without columns, so it cannot be passed in again for another
    // try without being filled first.
    EXPECT_TRUE(model.columns.empty());
    EXPECT_THAT(logged, HasSubstr("Process Command failed ("));
}

TEST_F(inKARNDocumentHelperColumnsTest, TheNextPageNeedsAModelWithColumnsAndADocument) {
    builder.Build();
    dtpPagePlaceData empty;
    bool created = false;
    // An unfilled model has no columns and is refused before a page is made. In the logged pair
    // the second number follows the column count, 0 here.
    std::string logged = loggedWhile([&] { EXPECT_FALSE(adapter().getNextColumnData(empty, false, {}, created)); });
    EXPECT_THAT(logged, HasSubstr("Contract condition error with getNextColumnData, 0 : 0\n"));

    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(model, 0));
    // Doubles the column so that the count is 2, which makes the second number in the log differ
    // from the 1 before it. The model is valid here, so the refusal is due to the null document.
    model.columns.push_back(model.columns[0]);
    logged = loggedWhile(
        [&] { EXPECT_FALSE(inKARNDocumentHelper(UIDRef::gNull).getNextColumnData(model, false, {}, created)); });
    EXPECT_THAT(logged, HasSubstr("Contract condition error with getNextColumnData, 1 : 2\n"));
    EXPECT_FALSE(created);
    EXPECT_EQ(pageCount(), 1);
}

// ---- Column layouts.

TEST_F(inKARNDocumentHelperColumnsTest, ColumnsWithEqualLeftEdgesAreBandsFromThreeOn) {
    builder.Pages(2).Build();
    // Builds a column with edges alone; the layout is derived from these four values.
    const auto column = [](double left, double right, double top, double bottom) {
        dtpColumnData c;
        c.left = left;
        c.right = right;
        c.top = top;
        c.bottom = bottom;
        return c;
    };
    const struct {
        const char* what;
        std::vector<dtpColumnData> columns;
        // Expected start and end of each column, counted from the start of the first. Side by
        // side, 100-200 and 210-330 less 100 give 0, 100, 110, 230. As bands, the tops and bottoms
        // 50-150, 160-300 and 310-400 less 50 give 0, 100, 110, 250, 260, 350.
        std::vector<PMReal> edges;
        // Whether the edges run down the page. Two columns with the same left edge still give
        // side-by-side edges (0-100 and 0-150); the change to bands needs a third.
        bool horizontal;
    } cases[] = {
        {"side by side", {column(100, 200, 50, 400), column(210, 330, 50, 400)}, {0, 100, 110, 230}, false},
        {"two with equal left edges", {column(100, 200, 50, 150), column(100, 250, 160, 300)}, {0, 100, 0, 150}, false},
        {"three with equal left edges",
         {column(100, 200, 50, 150), column(100, 250, 160, 300), column(100, 200, 310, 400)},
         {0, 100, 110, 250, 260, 350},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPagePlaceData model;
        // Only the columns are filled in, because the target page is given by the first argument.
        model.columns = c.columns;
        ASSERT_TRUE(adapter().setColumns(1, model));
        // All cases write to the same page, so each one also shows that the layout before it was
        // replaced in full.
        InterfacePtr<IColumns> columns = Query<IColumns>(page(1));
        EXPECT_EQ(columns->GetColumns(), c.edges);
        EXPECT_EQ(columns->IsHorizontal(), c.horizontal);
    }

    dtpPagePlaceData model;
    EXPECT_FALSE(adapter().setColumns(1, model));  // no columns
    model.columns = cases[0].columns;
    // Index 2 is one past the last page and the next index is below the first; both are refused
    // although the columns are valid.
    EXPECT_FALSE(adapter().setColumns(2, model));
    EXPECT_FALSE(adapter().setColumns(-1, model));
}

TEST_F(inKARNDocumentHelperColumnsTest, AFailedColumnCommandGivesFalse) {
    builder.Columns(2).Build();
    dtpPagePlaceData model;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(model, 0));
    // Asks for one column where the page has two. Without this difference, unchanged edges at the
    // end would not prove that the refused command had no effect.
    model.columns.pop_back();
    const std::vector<PMReal> before = Query<IColumns>(page(0))->GetColumns();
    processor().FailNextCommand(kSetPageColumnsCmdBoss, kFailure, PMString("refused"));
    bool result = true;
    const std::string logged = loggedWhile([&] { result = adapter().setColumns(0, model); });
    EXPECT_FALSE(result);
    EXPECT_THAT(logged, HasSubstr("Process Command failed ("));
    EXPECT_EQ(Query<IColumns>(page(0))->GetColumns(), before);
}

// ---- Moving.

TEST_F(inKARNDocumentHelperColumnsTest, ItemsAlreadyOnThePagesSpreadWithoutOffsetsRunNoCommand) {
    builder.Pages(2).Build();
    PageItems items;
    const std::set<dtpPageItem*> set = {items.add(builder.Rectangle(0, PMRect(10, 10, 50, 50))),
                                        items.add(builder.Rectangle(0, PMRect(60, 10, 90, 50)))};
    // Drops the records of commands run while the document was built, so that an empty log below
    // speaks for moveItems alone.
    processor().ClearRecords();
    EXPECT_TRUE(adapter().moveItems(0, 0, 0, set));
    EXPECT_TRUE(processor().GetProcessedCommands().empty());
    EXPECT_TRUE(adapter().moveItems(0, 0, 0, {}));
    // Page 5 does not exist, yet an empty set succeeds: having nothing to move is settled before
    // the page is looked up.
    EXPECT_TRUE(adapter().moveItems(5, 0, 0, {}));
}

TEST_F(inKARNDocumentHelperColumnsTest, ItemsMoveToThePagesSpreadKeepingTheirPlaceOnItThenShift) {
    builder.Pages(3).Build();
    const UIDRef a = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    const UIDRef b = builder.Rectangle(0, PMRect(60, 20, 90, 70));
    const PMRect aBefore = inKARNPageItemHelper::getLocation(a), bBefore = inKARNPageItemHelper::getLocation(b);
    // The distance between the two pages on the pasteboard. An item that keeps its place within
    // its spread moves down by exactly this much when the spread changes.
    const double down = pageBounds(2).Top() - pageBounds(0).Top();
    PageItems items;
    std::string logged;
    // moveItems takes the offset down first and the one across second, while shifted takes x
    // before y. So 7.5 and -4 here become -4 and down + 7.5 in the expectations.
    logged = loggedWhile([&] { EXPECT_TRUE(adapter().moveItems(2, 7.5, -4, {items.add(a), items.add(b)})); });
    EXPECT_EQ(location(a), shifted(aBefore, -4, down + 7.5));
    EXPECT_EQ(location(b), shifted(bBefore, -4, down + 7.5));
    // The bounds alone could be right after a plain translation; the spread's UID proves that the
    // item changed its parent.
    EXPECT_EQ(spreadOf(a), std::to_string(builder.GetSpread(2).Get()));
    EXPECT_THAT(logged, HasSubstr("before moveitems "));
    EXPECT_THAT(logged, HasSubstr("after move to spread "));
    EXPECT_THAT(logged, HasSubstr("afterTranslate "));
    // Both items share one move command and one transform command, so the counts stay at 1 however
    // many items are in the set.
    EXPECT_EQ(processed(kMoveToSpreadCmdBoss), 1u);
    EXPECT_EQ(processed(kTransformCmdBoss), 1u);
}

TEST_F(inKARNDocumentHelperColumnsTest, AnOffsetAlongOneAxisMovesTheItemsAlthoughTheOtherIsZero) {
    builder.Pages(2).Build();
    const struct {
        const char* what;
        double down;
        double across;
    } cases[] = {
        {"down only", 7.5, 0},
        {"across only", 0, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rectangle for each case, so the second does not start from a place the first has
        // shifted.
        const UIDRef a = builder.Rectangle(0, PMRect(10, 10, 50, 50));
        const PMRect before = inKARNPageItemHelper::getLocation(a);
        PageItems items;
        // The item is already on page 0's spread, so the offset is the one thing left to do.
        // Skipping the shift when either value is zero, rather than when both are, would fail
        // here.
        EXPECT_TRUE(adapter().moveItems(0, c.down, c.across, {items.add(a)}));
        EXPECT_EQ(location(a), shifted(before, c.across, c.down));
    }
}

TEST_F(inKARNDocumentHelperColumnsTest, AnItemOnAnotherSpreadMovesAlsoWhenTheFirstIsThere) {
    builder.Pages(2).Build();
    const UIDRef on0 = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    const UIDRef on1 = builder.Rectangle(1, PMRect(60, 20, 90, 70));
    PageItems items;
    dtpPageItem* item0 = items.add(on0);
    dtpPageItem* item1 = items.add(on1);
    // The set's first item (lowest address) already lies on the target page's spread.
    const bool firstOn0 = std::less<dtpPageItem*>()(item0, item1);
    const UIDRef stays = firstOn0 ? on0 : on1, moves = firstOn0 ? on1 : on0;
    const int32_t target = firstOn0 ? 0 : 1;
    const PMRect staysBefore = inKARNPageItemHelper::getLocation(stays);
    const PMRect movesBefore = inKARNPageItemHelper::getLocation(moves);
    // Positive when the target is page 1 and negative when it is page 0, so the expectation holds
    // for either outcome of the address order.
    const double down = pageBounds(target).Top() - pageBounds(1 - target).Top();

    ASSERT_TRUE(adapter().moveItems(target, 0, 0, {item0, item1}));
    EXPECT_EQ(spreadOf(moves), spreadOf(stays));
    EXPECT_EQ(location(stays), describe(staysBefore));
    EXPECT_EQ(location(moves), shifted(movesBefore, 0, down));
}

TEST_F(inKARNDocumentHelperColumnsTest, AFailedMoveGivesFalse) {
    builder.Pages(2).Build();
    const UIDRef a = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    const std::string before = location(a);
    PageItems items;
    const std::set<dtpPageItem*> set = {items.add(a)};
    // When the move to the spread fails, the shift must not follow: the bounds stay exactly as
    // they were.
    processor().FailNextCommand(kMoveToSpreadCmdBoss, kFailure, PMString("refused"));
    EXPECT_FALSE(adapter().moveItems(1, 5, 5, set));
    EXPECT_EQ(location(a), before);
    // Page 0's spread already holds the item, so no move is needed and the transform is the step
    // that fails.
    processor().FailNextCommand(kTransformCmdBoss, kFailure, PMString("refused"));
    EXPECT_FALSE(adapter().moveItems(0, 5, 5, set));
    EXPECT_EQ(location(a), before);
    EXPECT_FALSE(adapter().moveItems(2, 5, 5, set));  // no such page
}

// ---- Copying.

class inKARNDocumentHelperCopyTest : public inKARNDocumentHelperColumnsTest {
protected:
    // Source: "Layer 1" holds a, "Text" holds b and c, "Images" holds d, all on page 0.
    void SetUp() override {
        builder.Layer("Text").Layer("Images").Build();
        a = builder.Rectangle(0, PMRect(10, 10, 50, 50));
        b = builder.Rectangle(0, PMRect(60, 10, 90, 50), "Text");
        c = builder.Rectangle(0, PMRect(100, 10, 140, 50), "Text");
        d = builder.Rectangle(0, PMRect(150, 10, 190, 50), "Images");
        ASSERT_EQ(builder.GetLastError(), "");
        // The set is ordered by address, so a to d have no fixed order in it. That is why the
        // tests below sort the results before comparing.
        for (const UIDRef& item : {a, b, c, d}) set.insert(sources.add(item));
    }

    // A destination of two single pages with the source's page size and the layers.
    inKARNDocumentHelper destination(const std::vector<std::string>& layers) {
        // Two pages let a test copy onto a page other than the first and use index 2 as one that
        // does not exist.
        destBuilder.Pages(2);
        for (const std::string& layer : layers) destBuilder.Layer(layer);
        destBuilder.Build();
        return inKARNDocumentHelper(destBuilder.GetDocument());
    }

    // Each copy as "layer:left top right bottom", in the order given.
    std::vector<std::string> describeCopies(const std::vector<dtpPageItem*>& copies) {
        std::vector<std::string> out;
        for (const dtpPageItem* copy : copies) {
            // The cast has to succeed, as its result is used without a check: copies are expected
            // to carry this adapter's own helper.
            const UIDRef ref = dynamic_cast<inKARNPageItemHelper*>(copy->getPageItemHelper())->getFrameUIDRef();
            out.push_back(dtpKARNStringUtils::toUTF8(inKARNPageItemHelper::getLayerName(ref)) + ":" + location(ref));
        }
        return out;
    }

    // The text expected for a copy of the source: the destination layer, then the source's
    // pasteboard bounds moved by the offsets.
    std::string at(const UIDRef& source, const std::string& layer, double dx, double dy) const {
        return layer + ":" + shifted(inKARNPageItemHelper::getLocation(source), dx, dy);
    }

    // Members are destroyed in reverse order, so the copies' page items and the sources go before
    // this builder of the destination document.
    docfixture::DocumentBuilder destBuilder;
    UIDRef a, b, c, d;
    PageItems sources;
    std::set<dtpPageItem*> set;
    PageItems copiesOwner;
};

TEST_F(inKARNDocumentHelperCopyTest, AnEmptyLayerMapCopiesOntoTheSameNamesMakingMissingLayers) {
    inKARNDocumentHelper target = destination({"Text"});
    // The copies land on the destination's page 1, so the expected shift is measured from the
    // source's page 0 to that page, across two documents.
    const double down = pageBounds(destBuilder, 1).Top() - pageBounds(0).Top();
    std::vector<dtpPageItem*> copies;
    processor().ClearRecords();
    // As in moveItems, the offset down (3) comes before the one across (5). The empty map stands
    // for copying onto layers with the same names.
    ASSERT_TRUE(adapter().copyToDestination(1, 3, 5, set, &target, {}, copies));
    // The caller owns the returned page items, so they are handed to the owner straight away.
    copiesOwner.adopt(copies);
    // One copy command per destination layer; the layer's items in the command's order.
    EXPECT_EQ(processed(kCopyCmdBoss), 3u);
    ASSERT_EQ(copies.size(), 4u);
    std::vector<std::string> got = describeCopies(copies);
    std::vector<std::string> expected = {at(a, "Layer 1", 5, down + 3), at(b, "Text", 5, down + 3),
                                         at(c, "Text", 5, down + 3), at(d, "Images", 5, down + 3)};
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // The destination was built without this layer, so copying d had to make it.
    EXPECT_TRUE(destBuilder.GetLayer("Images").IsValid());
}

TEST_F(inKARNDocumentHelperCopyTest, ALayerMapCopiesOntoEachMappedLayerAndLeavesOutUnmappedOnes) {
    inKARNDocumentHelper target = destination({"Body"});
    // Maps a source layer to one or more destination layers. "Text" goes to two, so b and c are
    // copied twice; with a this makes 1 + 2 + 2 = 5 copies from three commands, one for each
    // destination layer. "Images" is not mapped.
    const std::map<std::wstring, std::set<std::wstring>> map = {{L"Layer 1", {L"Layer 1"}},
                                                                {L"Text", {L"Body", L"Copy"}}};
    std::vector<dtpPageItem*> copies;
    processor().ClearRecords();
    bool result = false;
    const std::string logged =
        loggedWhile([&] { result = adapter().copyToDestination(0, 0, 0, set, &target, map, copies); });
    copiesOwner.adopt(copies);
    EXPECT_TRUE(result);
    // Leaving out an unmapped layer is normal and must not be logged as an error.
    EXPECT_THAT(logged, Not(HasSubstr("ERR ")));
    EXPECT_EQ(processed(kCopyCmdBoss), 3u);
    std::vector<std::string> got = describeCopies(copies);
    std::vector<std::string> expected = {at(a, "Layer 1", 0, 0), at(b, "Body", 0, 0), at(c, "Body", 0, 0),
                                         at(b, "Copy", 0, 0), at(c, "Copy", 0, 0)};
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // No layer is made for d, since its source layer has no entry in the map.
    EXPECT_FALSE(destBuilder.GetLayer("Images").IsValid());
}

TEST_F(inKARNDocumentHelperCopyTest, ALockedDestinationLayerLeavesItsItemsOut) {
    inKARNDocumentHelper target = destination({"Text", "Images"});
    ASSERT_TRUE(destBuilder.LockLayer("Text"));
    std::vector<dtpPageItem*> copies;
    bool result = false;
    const std::string logged =
        loggedWhile([&] { result = adapter().copyToDestination(0, 0, 0, set, &target, {}, copies); });
    copiesOwner.adopt(copies);
    // A locked layer is passed over with a log line and the call still succeeds. A caller that
    // needs a copy of each item has to compare the results, not just look at the return value.
    EXPECT_TRUE(result);
    EXPECT_THAT(logged, HasSubstr("Destination layer \"Text\" is locked.\n"));
    std::vector<std::string> got = describeCopies(copies);
    std::sort(got.begin(), got.end());
    // Written in sorted order, "Images" before "Layer 1", because only the actual list is sorted
    // here.
    EXPECT_EQ(got, (std::vector<std::string>{at(d, "Images", 0, 0), at(a, "Layer 1", 0, 0)}));
}

TEST_F(inKARNDocumentHelperCopyTest, AFailedCopyStopsWithFalse) {
    inKARNDocumentHelper target = destination({"Text", "Images"});
    std::vector<dtpPageItem*> copies;
    // The first copy command fails, so no copies may be returned, although more layers were still
    // to come.
    processor().FailNextCommand(kCopyCmdBoss, kFailure, PMString("refused"));
    EXPECT_FALSE(adapter().copyToDestination(0, 0, 0, set, &target, {}, copies));
    EXPECT_TRUE(copies.empty());
    EXPECT_FALSE(adapter().copyToDestination(2, 0, 0, set, &target, {}, copies));  // no such page
    // With no items there is nothing to copy, which counts as success.
    EXPECT_TRUE(adapter().copyToDestination(0, 0, 0, {}, &target, {}, copies));
    EXPECT_TRUE(copies.empty());
}

// ---- Missing host objects: each operation family gives its neutral result.

TEST_F(inKARNDocumentHelperColumnsTest, MissingHostObjectsGiveNeutralResults) {
    builder.Pages(2).Build();
    const UIDRef item = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    // A second rectangle for the last case, which takes it out of the hierarchy for good; the
    // other cases keep using the first one undisturbed.
    const UIDRef loose = builder.Rectangle(0, PMRect(60, 10, 90, 50));
    PageItems items;
    dtpPageItem* generic = items.add(item);
    const auto hide = [this](UID uid, PMIID iid) { db()->GetObject(uid)->HideInterface(iid); };
    const auto reveal = [this](UID uid, PMIID iid) { db()->GetObject(uid)->RevealInterface(iid); };
    // Filled while page 0 still has its interfaces. The column layout case needs valid columns, so
    // that it fails at the refused command and not earlier.
    dtpPagePlaceData filled;
    ASSERT_TRUE(adapter().getBasicPagePlaceData(filled, 0));

    // Each case removes one host object, calls one operation, names the pointer whose check must
    // fire and puts the object back. A new case needs a restore step if its change would outlast
    // it.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> act;
        const char* asserted;
        std::function<void()> restore;
    } cases[] = {
        {"columns", [&] { hide(builder.GetPage(0), IID_ICOLUMNS); },
         [&] { dtpPagePlaceData m; return adapter().getBasicPagePlaceData(m, 0); }, "pageColumns",
         [&] { reveal(builder.GetPage(0), IID_ICOLUMNS); }},
        {"page at a location", [&] { hide(builder.GetPage(0), IID_IGEOMETRY); },
         [&] { dtpPagePlaceData m; return adapter().getColumnData(m, dtpLocation{0, 0}, false); }, "pageGeometry",
         [&] { reveal(builder.GetPage(0), IID_IGEOMETRY); }},
        {"used space", [&] { hide(builder.GetPage(0), IID_IHIERARCHY); },
         [&] { dtpPagePlaceData m; return adapter().getColumnData(m, 0, true, {}); }, "pageHier",
         [&] { reveal(builder.GetPage(0), IID_IHIERARCHY); }},
        {"next page", [&] { processor().RefuseNextCreation(kNewPageCmdBoss); },
         [&] {
             dtpPagePlaceData m;
             // Stands on the last page, so the next page has to be made, which is the creation
             // that was refused.
             adapter().getBasicPagePlaceData(m, 1);
             bool created = false;
             return adapter().getNextColumnData(m, false, {}, created);
         },
         "newPageCmd", [] {}},
        {"column layout", [&] { processor().RefuseNextCreation(kSetPageColumnsCmdBoss); },
         [&] { return adapter().setColumns(0, filled); }, "setPageColumnsCmd", [] {}},
        {"moving", [&] { processor().RefuseNextCreation(kTransformCmdBoss); },
         [&] { return adapter().moveItems(0, 1, 1, {generic}); }, "moveRelCmd", [] {}},
        {"copying", [&] { processor().RefuseNextCreation(kCopyCmdBoss); },
         [&] {
             // A named helper, because the destination is passed by address. Copying into the same
             // document is enough to reach the refused copy command.
             inKARNDocumentHelper self = adapter();
             std::vector<dtpPageItem*> copies;
             return adapter().copyToDestination(1, 0, 0, {generic}, &self, {}, copies);
         },
         "copyCmd", [] {}},
        {"item layer", [&] { ASSERT_EQ(run(kRemoveFromHierarchyCmdBoss, UIDList(loose)), kSuccess); },
         [&] { return !inKARNPageItemHelper::getLayerName(loose).empty(); }, "ownedItem", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        bool result = true;
        const std::string logged = loggedWhile([&] { result = c.act(); });
        // Restores before the checks, so a failed expectation cannot leave the page without an
        // interface for the cases after it.
        c.restore();
        EXPECT_FALSE(result);
        EXPECT_THAT(logged, HasSubstr("software assert: "));
        // The log line has to end with the name of the expected pointer, so a case does not pass
        // because some earlier check fired.
        EXPECT_THAT(logged, HasSubstr(std::string(", ") + c.asserted + "\n"));
    }
    // The refused creation in the next page case added nothing.
    EXPECT_EQ(pageCount(), 2);
}

// ---- The page item's bounds and layer.

TEST_F(inKARNDocumentHelperColumnsTest, AnItemTellsItsPasteboardBoundsAndLayerAlsoInsideText) {
    builder.Layer("Text").Build();
    const UIDRef box = builder.Rectangle(0, PMRect(10, 20, 50, 70), "Text");
    // The three escaped bytes are U+FFFC in UTF-8, the placeholder character for an inline object.
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the escape.
    const UIDRef frame = text.TextFrame(0, PMRect(100, 100, 300, 200), "a\xEF\xBF\xBC" "b", 1, PMRect(), "Text");
    const UIDRef inlineBox = builder.SpreadRectangle(0, PMRect(0, 0, 20, 10));
    // The box must leave its spread's hierarchy before it can be put into the text.
    ASSERT_EQ(run(kRemoveFromHierarchyCmdBoss, UIDList(inlineBox)), kSuccess);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kChangeILGCmdBoss));
    cmd->SetItemList(UIDList(text.Story(frame)));
    // Position 1 is the placeholder: "a" is at 0 and "b" at 2.
    QueryOn<IRangeData>(cmd.get())->Set(RangeData{1, 1});
    QueryOn<IUIDData>(cmd.get())->Set(inlineBox);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);

    const PMRect page = pageBounds(0);
    EXPECT_EQ(location(box), shifted(PMRect(10, 20, 50, 70), page.Left(), page.Top()));
    // A null reference gives an empty rectangle, and below an empty layer name, instead of
    // failing.
    EXPECT_EQ(location(UIDRef::gNull), "0 0 0 0");
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(box), L"Text");
    // The box was made without naming a layer and is no longer directly on a spread, so "Text" can
    // come only from the frame whose story holds it.
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(inlineBox), L"Text");
    EXPECT_EQ(inKARNPageItemHelper::getLayerName(UIDRef::gNull), L"");
    // InterfacePtr takes over the reference returned by the query and releases it at the end of
    // the test.
    InterfacePtr<ISpreadLayer> spreadLayer(inKARNPageItemHelper::querySpreadLayer(inlineBox, false));
    ASSERT_TRUE(spreadLayer);
    EXPECT_EQ(spreadLayer->GetDocLayerUID(), builder.GetLayer("Text"));

    // The member functions must agree with the static ones for the same frame.
    inKARNPageItemHelper helper(box);
    double left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_TRUE(helper.getLocation(left, top, right, bottom));
    EXPECT_EQ(describe(PMRect(left, top, right, bottom)), location(box));
    EXPECT_EQ(helper.getLayerName(), L"Text");
}

}  // namespace inkarndocumenthelpercolumnstest
