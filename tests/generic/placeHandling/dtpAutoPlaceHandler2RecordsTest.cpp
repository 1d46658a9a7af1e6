// The auto-pagination records over real pages: where an item's column is, what has been
// mounted where, and the restart point of column balancing.

#include "generic/PlacePositionData.h"
#include "generic/dtpLocation.h"
#include "tests/generic/placeHandling/AutoPageRecordFixture.h"

#include <vector>

namespace dtpautoplacehandler2recordstest {

namespace {

using autopagetest::AutoPageRecordFixture;
using Location = dtpAutoPlaceHandler2::ItemColumnLocation;
using Record = dtpAutoPlaceHandler2::PageMountRecord;
using Entry = Record::MountedSection;

// Pasteboard geometry of the fixture: page 0 is a right page at y 0, pages 1 and 2 the next
// spread at y 872, page 1 left of the spine.
constexpr double kSpreadTop = 872;
const double kRightColumns[] = {36, 216, 396};
const double kLeftColumns[] = {-564, -384, -204};

class AutoPageLocationTest : public AutoPageRecordFixture {
protected:
    // The outcome of a whole series of offers. It starts as not found with page -1, so a series
    // without effect is recognisable.
    struct Folded {
        bool found = false;
        int page = -1;
        dtpLocation at;
    };
    // The items offered one by one, in order, as the run offers them.
    static Folded fold(Location& over, const std::vector<const dtpPageItem*>& items) {
        // The same three values go into every call by reference, so each item is compared with the
        // best one so far. The order of the items therefore matters.
        Folded result;
        for (const dtpPageItem* offered : items) over.setFromItemTop(offered, result.found, result.page, result.at);
        return result;
    }

    // An empty section and number 0 name no wanted item, so all items offered compete on equal
    // terms.
    Location location{helper(), L"", 0};
};

// The left edge alone is snapped; top and bottom come back unchanged apart from the spread's
// offset. On page 0 an item at 206 gets the column at 216. On page 1 an item at 40 lies at -560 on
// the pasteboard and gets the column at -564.
TEST_F(AutoPageLocationTest, LeftEdgeSnapsToTheColumnItLiesIn) {
    struct Case {
        int32_t page;
        double left;
        double expectedLeft;
    };
    const Case cases[] = {
        {0, 50, 36},  {0, 230, 216}, {0, 206, 216},  // in a gutter: the column to its right
        {0, 570, 396},                                // right of every column: the last
        {1, 40, -564}, {1, 560, -204},
    };
    for (const Case& c : cases) {
        // The rectangle is given in the coordinates of its page, while the location is expected in
        // pasteboard coordinates. Hence page 1 adds 872 to top and bottom.
        const auto placed = item(builder.Rectangle(c.page, PMRect(c.left, 100, c.left + 20, 180)));
        int page = -1;
        double top = 0, left = 0, bottom = 0;
        ASSERT_TRUE(location.calcColumnLocation(placed.get(), page, top, left, bottom)) << c.left;
        EXPECT_EQ(page, c.page) << c.left;
        EXPECT_DOUBLE_EQ(left, c.expectedLeft) << c.page << " " << c.left;
        EXPECT_DOUBLE_EQ(top, (c.page == 0 ? 0 : kSpreadTop) + 100);
        EXPECT_DOUBLE_EQ(bottom, (c.page == 0 ? 0 : kSpreadTop) + 180);
    }
    int page = 0;
    double top = 0, left = 0, bottom = 0;
    // Without an item there is no location, and the call reports this by returning false.
    EXPECT_FALSE(location.calcColumnLocation(nullptr, page, top, left, bottom));
}

TEST_F(AutoPageLocationTest, PageThatCannotBeDescribedLeavesTheCacheAlone) {
    // Asking for page 1 first fills the cache. If the failed request for page 9 overwrote it, the
    // checks on page 1 further down would find no columns.
    ASSERT_EQ(location.getPageInfo(1).columns.size(), 3u);
    EXPECT_TRUE(location.getPageInfo(9).columns.empty());
    // the shared empty answer is not the cache
    EXPECT_NE(&location.getPageInfo(9), &location.getPageInfo(1));
    ASSERT_EQ(location.getPageInfo(1).columns.size(), 3u);
    EXPECT_DOUBLE_EQ(location.getPageInfo(1).columns.front().left, -564);
    // With a null helper every page counts as one that cannot be described, and the answer is
    // empty.
    Location withoutDocument(nullptr, L"", 0);
    EXPECT_TRUE(withoutDocument.getPageInfo(0).columns.empty());
}

// Each item offered beats the one before by a weaker rule. Page 2 beats page 3, then column 36
// beats column 216 although it starts at 300 rather than 40, then within that column 200 beats
// 300. The result is x 36, y 872 + 200 = 1072.
TEST_F(AutoPageLocationTest, EarliestPageThenLeftmostColumnThenHighestTop) {
    const auto onPage3 = item(frame(3, 50, 50, 150, 100, L"SEC-FOOT", 0));
    const auto page2Middle = item(frame(2, 230, 40, 300, 100, L"SEC-FOOT", 1));
    const auto page2Left = item(frame(2, 50, 300, 150, 400, L"SEC-FOOT", 2));
    const auto page2LeftHigher = item(frame(2, 50, 200, 150, 250, L"SEC-FOOT", 3));
    const Folded folded = fold(location, {onPage3.get(), page2Middle.get(), page2Left.get(), page2LeftHigher.get()});
    EXPECT_TRUE(folded.found);
    EXPECT_EQ(folded.page, 2);
    EXPECT_DOUBLE_EQ(folded.at.x, 36);
    EXPECT_DOUBLE_EQ(folded.at.y, kSpreadTop + 200);
}

// Items before the wanted one are taken provisionally. Once it is met, the item on page 1 no
// longer wins although its page is earlier, while another part of item 2 still moves the top up
// from 300 to 100.
TEST_F(AutoPageLocationTest, AfterTheWantedItemOnlyItsOwnPartsCount) {
    Location wanted(helper(), L"SEC-FOOT", 2);
    const auto before = item(frame(2, 230, 500, 300, 600, L"SEC-FOOT", 1));
    const auto match = item(frame(2, 230, 300, 300, 400, L"SEC-FOOT", 2));
    const auto other = item(frame(1, 50, 50, 150, 100, L"SEC-FOOT", 3));
    const auto matchPart = item(frame(2, 230, 100, 300, 150, L"SEC-FOOT", 2));
    const Folded folded = fold(wanted, {before.get(), match.get(), other.get(), matchPart.get()});
    EXPECT_EQ(folded.page, 2);
    EXPECT_DOUBLE_EQ(folded.at.x, 216);
    EXPECT_DOUBLE_EQ(folded.at.y, kSpreadTop + 100);
}

class AutoPageMountRecordTest : public AutoPageRecordFixture {
protected:
    // Looks the page and column up with find, because indexing the maps would create the very
    // entries whose absence is tested. The column key is compared exactly.
    std::size_t entries(int page, double columnLeft) const {
        const auto p = record.fPages.find(page);
        if (p == record.fPages.end()) return 0;
        const auto c = p->second.find(columnLeft);
        return c == p->second.end() ? 0 : c->second.size();
    }
    // Returns what recordItem returns: whether another unbalanced item lies in the area this item
    // was mounted in. The page count limits how far an item may be recorded.
    bool recordFrame(const UIDRef& frame, bool balanced = false, int pageCount = 4) {
        const auto placed = item(frame);
        return record.recordItem(placed.get(), placed->getPlaceDataHolder(), balanced, pageCount);
    }

    // Declared before the record, which keeps a pointer to it and so must not outlive it.
    Location location{helper(), L"", 0};
    Record record{&location};
};

// The frame runs from 50 to 300, so it starts in the column at 36 and reaches into the one at 216,
// but ends before 396.
TEST_F(AutoPageMountRecordTest, WideItemIsRecordedUnderEveryColumnItCovers) {
    recordFrame(frame(0, 50, 100, 300, 200, L"SEC-FOOT", 0));
    EXPECT_EQ(entries(0, 36), 1u);
    EXPECT_EQ(entries(0, 216), 1u);
    EXPECT_EQ(entries(0, 396), 0u);
    ASSERT_EQ(record.fPages.size(), 1u);
}

TEST_F(AutoPageMountRecordTest, ItemRunningIntoTheFacingPageIsRecordedThereButNotPastTheLastPage) {
    // page 1 is left of the spine: 700 in its coordinates is 100 on page 2
    const UIDRef acrossSpine = frame(1, 396, 100, 700, 200, L"SEC-FOOT", 0);
    // The frame covers -204 to 100 on the pasteboard. That takes in the last column of page 1 and
    // the first of page 2, and stops short of the one at 216.
    recordFrame(acrossSpine);
    EXPECT_EQ(entries(1, -204), 1u);
    EXPECT_EQ(entries(2, 36), 1u);
    EXPECT_EQ(entries(2, 216), 0u);

    Record capped(&location);
    const auto placed = item(acrossSpine);
    // With a page count of 2 the last index is 1, so the part reaching into page 2 has no page to
    // be recorded on.
    capped.recordItem(placed.get(), placed->getPlaceDataHolder(), false, 2);
    EXPECT_EQ(capped.fPages.count(1), 1u);
    EXPECT_EQ(capped.fPages.count(2), 0u);
}

// The two rounds differ in the balanced flag of the item in between, and the answer has to turn
// round with it.
TEST_F(AutoPageMountRecordTest, OtherUnbalancedItemInTheMountAreaIsReported) {
    for (const bool balanced : {false, true}) {
        // Entries of the previous round would fall into the same area, so each round starts with
        // an empty record.
        Record fresh(&location);
        record = fresh;
        // the first part of a split item in the first column, another item under it, then
        // the continuation of the first at the top of the second column
        recordFrame(frame(0, 50, 100, 150, 700, L"SEC-FOOT", 1));
        recordFrame(frame(0, 50, 710, 150, 760, L"SEC-FOOT", 2), balanced);
        const UIDRef continuation = frame(0, 230, 36, 300, 200, L"SEC-FOOT", 1);
        // The mount area runs from where item 1 began, at 100 in the first column, to this part in
        // the second. Item 2 at 710 lies within it and is reported unless it was balanced. The
        // continuation is recorded in either case.
        EXPECT_EQ(recordFrame(continuation), !balanced) << balanced;
        EXPECT_EQ(entries(0, 216), 1u);
    }
}

TEST_F(AutoPageMountRecordTest, MountAreaReachesBackToThePageWhereTheItemBegan) {
    // pages 1 and 2 face each other, so their tops share the spread's y
    recordFrame(frame(3, 50, 100, 150, 200, L"SEC-FOOT", 9));
    recordFrame(frame(1, 50, 100, 150, 700, L"SEC-FOOT", 1));
    recordFrame(frame(1, 50, 710, 150, 760, L"SEC-FOOT", 2));
    EXPECT_TRUE(recordFrame(frame(2, 50, 36, 150, 200, L"SEC-FOOT", 1)));
    // Item 5 has no earlier part, so its area does not reach back and the items already on page 1
    // do not count.
    EXPECT_FALSE(recordFrame(frame(2, 230, 36, 300, 200, L"SEC-FOOT", 5)));
}

// The repeated call finds the item already recorded and changes nothing: the column holds two
// entries, not three. Item 2 below it is not reported either.
TEST_F(AutoPageMountRecordTest, SameItemTwiceRecordsNothing) {
    const UIDRef placed = frame(0, 230, 100, 300, 200, L"SEC-FOOT", 1);
    EXPECT_FALSE(recordFrame(placed));
    recordFrame(frame(0, 230, 300, 300, 400, L"SEC-FOOT", 2));
    EXPECT_FALSE(recordFrame(placed));
    EXPECT_EQ(entries(0, 216), 2u);
}

// A plain rectangle carries no section. Neither it nor a null item may leave even an empty page
// entry behind.
TEST_F(AutoPageMountRecordTest, ItemWithoutSectionIsNotRecorded) {
    EXPECT_FALSE(recordFrame(builder.Rectangle(0, PMRect(50, 100, 150, 200))));
    EXPECT_FALSE(record.recordItem(nullptr, dtpKARNPlaceDataHolder(), false, 4));
    EXPECT_TRUE(record.fPages.empty());
}

// The wide item was recorded under the columns at 36 and 216. Rolling it back takes it out of the
// column its left edge lies in; the entry at 216 remains.
TEST_F(AutoPageMountRecordTest, RollbackRemovesTheItemFromItsOwnColumnOnly) {
    const UIDRef wide = frame(0, 50, 100, 300, 200, L"SEC-FOOT", 0);
    recordFrame(wide);
    recordFrame(frame(0, 50, 300, 150, 400, L"SEC-FOOT", 1));
    record.rollbackItem(item(wide).get(), true);
    EXPECT_EQ(entries(0, 36), 1u);
    // Confirms that the right entry went: what is left in the column is item 1, not the wide item
    // 0.
    EXPECT_EQ(record.fPages[0][36].front().fNth, 1);
    EXPECT_EQ(entries(0, 216), 1u);
}

// Entries set directly, as the run leaves them.
Entry entry(const std::wstring& section, int nth, double top, bool balanced = false) {
    // The bottom is fixed at 10 below the top, as the tests using this vary just the top.
    return Entry{section, nth, top, top + 10, balanced};
}

// For column 216 and y 200, A and B to the left count in full, C at 50 is above y and D at 400 is
// not, and E in the following column is added: 4 on the page. C and E make the 2 in the column.
TEST_F(AutoPageMountRecordTest, CountsDistinctItemsBeforeAPosition) {
    record.fPages[0][36] = {entry(L"A", 0, 100), entry(L"A", 0, 100), entry(L"B", 0, 300)};
    record.fPages[0][216] = {entry(L"C", 0, 50), entry(L"D", 0, 400)};
    record.fPages[0][396] = {entry(L"E", 0, 10)};
    record.fPages[0][500] = {entry(L"F", 0, 10)};
    // Page 1 has an entry without columns and page 2 has none at all; both must give zero counts.
    record.fPages[1] = {};
    struct Case {
        int page;
        double columnLeft;
        double y;
        int onPage;
        int inColumn;
    };
    const Case cases[] = {
        {0, 36, 200, 1, 1},       // the pair counts once; the column to the right is skipped
        {0, 36.0005, 200, 1, 1},  // within 0.001 is the same column
        {0, 216, 200, 4, 2},      // the column after the target follows while the mark is set
        {0, 396, 1000, 6, 2},
        {0, 300, 1000, 5, 1},     // no column there: the next one right counts as the target, no further
        {0, 600, 1000, 6, 0},
        {0, 36, 100, 0, 0},       // an entry at y is not above it
        {1, 36, 1000, 0, 0},
        {2, 36, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the method sets both numbers even when there is nothing to
        // count.
        int onPage = -1, inColumn = -1;
        record.getCounts(c.page, c.columnLeft, c.y, onPage, inColumn);
        EXPECT_EQ(onPage, c.onPage) << c.page << " " << c.columnLeft << " " << c.y;
        EXPECT_EQ(inColumn, c.inColumn) << c.page << " " << c.columnLeft << " " << c.y;
    }
}

// Page 0 ends with S 2, which continues on page 1, so page 0 leads to page 1. That page ends with
// T 2 in its right column, and page 2 begins with something else, so the search stops at 1.
TEST_F(AutoPageMountRecordTest, NextUnsplitPageFollowsItemsAcrossPageBreaks) {
    // The entries are deliberately not in order of their tops: S 2 is listed first but lies
    // lowest, and that makes it the last item of the page.
    record.fPages[0][36] = {entry(L"S", 2, 500), entry(L"S", 1, 100)};
    record.fPages[1][-564] = {entry(L"T", 1, 1200), entry(L"S", 2, 900)};
    record.fPages[1][-204] = {entry(L"T", 2, 950)};
    record.fPages[2][36] = {entry(L"U", 1, 1000)};
    record.fPages[3] = {};
    EXPECT_EQ(record.getNextUnsplitPage(0), 1);
    EXPECT_EQ(record.getNextUnsplitPage(1), 1);
    EXPECT_EQ(record.getNextUnsplitPage(2), 2);  // the next page is empty
    // A page that was never recorded is returned as it is.
    EXPECT_EQ(record.getNextUnsplitPage(7), 7);
    // Now T 2 runs on to page 2, so the chain from page 0 takes two steps, and the empty page 3
    // ends it.
    record.fPages[2][36] = {entry(L"T", 2, 1000)};
    EXPECT_EQ(record.getNextUnsplitPage(0), 2);

    Record single(&location);
    single.fPages[4][36] = {entry(L"S", 1, 100)};
    EXPECT_EQ(single.getNextUnsplitPage(4), 4);
}

// The page asked about does not count itself, which is why X 9 on page 0 does not matter. An entry
// differs if either its number or its section differs: asking for 4 meets S 3, and later T 3
// differs from S 3 by section.
TEST_F(AutoPageMountRecordTest, DifferentItemMountedLaterIsFoundOnLaterPagesOnly) {
    const dtpKARNObjectRef section = dtpKARNObjectRef::Factory::createPublicationSection(L"S");
    record.fPages[0][36] = {entry(L"X", 9, 100)};
    record.fPages[1][-564] = {entry(L"S", 3, 900)};
    EXPECT_FALSE(record.isDifferentSectionNthMountedLater(0, section, 3));
    EXPECT_TRUE(record.isDifferentSectionNthMountedLater(0, section, 4));
    record.fPages[2][36] = {entry(L"T", 3, 1000)};
    EXPECT_TRUE(record.isDifferentSectionNthMountedLater(0, section, 3));
    // No page follows page 2 in the record, so there is nothing different to find.
    EXPECT_FALSE(record.isDifferentSectionNthMountedLater(2, section, 3));
}

// Pages are inserted after index 4, so 3 and 4 stay and 5 and 6 become 7 and 8. Each entry carries
// its old page index as its number, which shows that the contents moved along with the keys.
TEST_F(AutoPageMountRecordTest, InsertedPagesMoveTheLaterEntriesOn) {
    for (int page : {3, 4, 5, 6}) record.fPages[page][36] = {entry(L"S", page, 100)};
    record.insertPages(4, 2);
    std::vector<int> pages;
    for (const auto& [index, columns] : record.fPages) pages.push_back(index);
    EXPECT_EQ(pages, (std::vector<int>{3, 4, 7, 8}));
    EXPECT_EQ(record.fPages[7][36].front().fNth, 5);
    EXPECT_EQ(record.fPages[8][36].front().fNth, 6);
}

class AutoPageTrailingPagesTest : public AutoPageRecordFixture {
protected:
    AutoPageTrailingPagesTest() : AutoPageRecordFixture(6) {}
    Location location{helper(), L"", 0};
    Record record{&location};
};

// In the second case pages 1 and 2 are empty. Deletion would start at 1, but the minimum of 2
// moves it to 2. The document then loses everything from there on, going from 6 pages to 2,
// including pages the record did not list.
TEST_F(AutoPageTrailingPagesTest, EmptyPagesAtTheEndAreDeletedKeepingTheMinimum) {
    struct Case {
        std::vector<int> filled;
        int recorded;
        int minPages;
        int pagesAfter;
        std::size_t entriesAfter;
    };
    const Case cases[] = {
        {{0, 1, 2}, 6, 2, 3, 3},  // 3, 4 and 5 are empty: deleted from 3 on
        {{0}, 3, 2, 2, 2},        // 1 and 2 are empty: 2 goes, 1 is kept for the minimum
        {{0, 1, 2, 3, 4, 5}, 6, 2, 6, 6},
        {{}, 0, 2, 6, 0},         // nothing recorded: nothing deleted
    };
    // The cases share one document, and an earlier one may have shortened it. It is therefore
    // filled up to six pages again before each deletion.
    for (const Case& c : cases) {
        Record fresh(&location);
        record = fresh;
        // Indexing creates the entry, so a page can be recorded and still be empty. The next line
        // puts an item on those meant to be filled.
        for (int page = 0; page < c.recorded; ++page) record.fPages[page];
        for (int page : c.filled) record.fPages[page][36] = {entry(L"S", page, 100)};
        while (helper()->getNumPages() < 6) helper()->insertPages(1, helper()->getNumPages() - 1);
        const int pages = record.deleteTrailingEmptyPages(c.minPages, helper());
        EXPECT_EQ(pages, c.pagesAfter) << c.recorded;
        EXPECT_EQ(helper()->getNumPages(), c.pagesAfter);
        EXPECT_EQ(record.fPages.size(), c.entriesAfter);
    }
}

// Higher means a smaller y. From (0, 0) a top of 300 is refused until it is forced, then 500 is
// refused as lower and 120 accepted. The x value is not compared; it comes along with the y that
// was accepted.
TEST(AutoPageColumnBalanceControl, RestartKeepsTheHigherPointUnlessForced) {
    dtpPlaceData request;
    request.columnBalancing.firstSectionObjectID = L"SEC-FOOT";
    request.columnBalancing.firstMountObject = dtpKARNObjectRef(L"P-1003", L"Product");
    request.columnBalancing.firstMountSource = L"TPL-1";
    struct Case {
        double x;
        double top;
        bool force;
        double expectedX;
        double expectedY;
    };
    // from construction the stored point is (0, 0)
    const Case steps[] = {
        {40, 300, false, 0, 0}, {40, 300, true, 40, 300}, {216, 500, false, 40, 300},
        {216, 120, false, 216, 120}, {36, -5, false, 36, -5},
    };
    // One object goes through all steps, so each expectation depends on the point left by the step
    // before.
    dtpAutoPlaceHandler2::ColumnBalanceControl control;
    for (const Case& s : steps) {
        dtpPlaceData::PlacePositionData position;
        position.x = s.x;
        position.top = s.top;
        control.setRestart(request, position, s.force);
        EXPECT_DOUBLE_EQ(control.fRestartPoint.x, s.expectedX) << s.top;
        EXPECT_DOUBLE_EQ(control.fRestartPoint.y, s.expectedY) << s.top;
    }
    // Besides the point, the control takes the section, object and mount source from the request's
    // balancing data, which say what mounting restarts with.
    EXPECT_TRUE(control.fRestart);
    EXPECT_EQ(control.fRestartSectionID, L"SEC-FOOT");
    EXPECT_EQ(control.fRestartObject, dtpKARNObjectRef(L"P-1003", L"Product"));
    EXPECT_EQ(control.fRestartMountSource, L"TPL-1");
}

}  // namespace

}  // namespace dtpautoplacehandler2recordstest
