// What a run learns from the placement's logic events: pages added while an object flows or
// after it, where a mount ended, which items it produced, and the page usage a template copy
// has to avoid.

#include "generic/PlacePositionData.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "tests/generic/placeHandling/AutoPagePagesFixture.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2eventstest {

namespace {

using autopagetest::PageProbe;

// A place handler that has ended on the given page and column, and stays there.
class EndedPlaceHandler : public dtpPlaceHandler {
public:
    // The same document serves for both document arguments of the base class. The page's columns
    // are loaded first and the page index and column are set afterwards, so that loading cannot
    // overwrite them. The events below pass this handler on, and the run reads from it where the
    // placement ended.
    EndedPlaceHandler(dtpDocument& document, dtpPlaceData& request, long pageIndex, unsigned long column)
        : dtpPlaceHandler(document, document, request) {
        document.getDocumentHelper()->getColumnData(fPagePlaceData, static_cast<int>(pageIndex), false, {});
        fPagePlaceData.pageIndex = pageIndex;
        fCurrentColumn = column;
    }
    // Neither override places or walks anything. Both report success, so the handler stays on the
    // page and column it was given, whatever the run asks of it.
    bool place() override { return true; }
    bool getNextActiveColumnData(double, bool, double, bool) override { return true; }
};

class AutoPageEventsTest : public autopagetest::AutoPagePagesFixture {
protected:
    // A document of pages 3 to 5 with a placement at the top of the first page.
    std::unique_ptr<PageProbe> threePages() {
        std::unique_ptr<PageProbe> handler = documentStartingAt(3);
        // Two pages go in after page index 0, giving indexes 0 to 2 for the page numbers 3 to 5.
        // Phase 1 is the state while an object is being placed; the tests read from it whether an
        // event moved the run on.
        handler->insertPages(0, 2);
        EXPECT_EQ(pageCount(*handler), 3);
        handler->fMountPhase = 1;
        return handler;
    }
    static int pageCount(PageProbe& handler) { return handler.fDestDoc.getDocumentHelper()->getNumPages(); }
    // Adds a page after the last one the way a column walk does.
    static void addPage(PageProbe& handler) {
        dtpPagePlaceData columns;
        ASSERT_TRUE(handler.fDestDoc.getDocumentHelper()->getColumnData(columns, pageCount(handler) - 1, false, {}));
        bool created = false;
        // Starts from the columns of the last page, so that the next column lies on a page that
        // does not exist yet. The document creates it and reports so in created; it is this
        // creation that the run under test reacts to.
        ASSERT_TRUE(handler.fDestDoc.getNextColumnData(columns, false, {}, created));
        ASSERT_TRUE(created);
    }
    // The furniture frame of the page as a template item of a mount.
    static std::unique_ptr<dtpTemplateItem> frameOf(PageProbe& handler, int pageIndex) {
        std::set<dtpPageItem*> items = handler.getItemsOnPage(handler.fDestDoc.getDocumentHelper(), pageIndex);
        EXPECT_EQ(items.size(), 1u);
        // The first item passes to a unique_ptr and is taken out of the set before the set is
        // released. Left in, it would be released there and once more by its new owner.
        std::unique_ptr<dtpPageItem> first(items.empty() ? nullptr : *items.begin());
        if (!items.empty()) items.erase(items.begin());
        dtpPlaceHandler::releasePageItemSet(items);
        return std::make_unique<dtpTemplateItem>(first, nullptr, false);
    }
};

TEST_F(AutoPageEventsTest, OtherSubjectsAndOtherEventsChangeNothing) {
    const std::unique_ptr<PageProbe> handler = threePages();
    Subject other;
    // A subject the run does not know must be ignored, and so must an event it has no use for,
    // such as beforeMountAdjust. Phase, page count and split flag therefore keep the values
    // threePages gave them.
    handler->update(&other);
    dtpKARNLogicEvent::TemplateItemList items;
    dtpKARNLogicEvent::it()->beforeMountAdjust(items);
    EXPECT_EQ(handler->fMountPhase, 1);
    EXPECT_EQ(pageCount(*handler), 3);
    EXPECT_FALSE(handler->fSplitOnPage);
}

TEST_F(AutoPageEventsTest, AnAddedPageTakesItsTemplateAndCutsOnlyBetweenMounts) {
    struct Case {
        const char* name;
        int phase;
        bool moduleContinues;
        bool adding;
        std::list<long> saves;
    };
    // A cut is a page index where the document may be divided. The added page has index 1, so the
    // expected list is {1} or empty. It is empty when dividing there would part an object or
    // module that goes on, or when the run adds to an existing one.
    const Case cases[] = {
        {"after a mount", 0, false, false, {1}},
        {"while placing", 1, false, false, {1}},
        {"while an object splits", 2, false, false, {}},
        {"while a module continues", 1, true, false, {}},
        {"adding to a run", 1, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
        // One page before the cut is enough here, so the minimum cannot be the reason for an empty
        // list.
        handler->fCurrentSectionData.fMinPages = 1;
        handler->fMountPhase = c.phase;
        handler->fModuleContinues = c.moduleContinues;
        handler->fAddToAutopage = c.adding;
        addPage(*handler);
        ASSERT_EQ(pageCount(*handler), 2);
        EXPECT_EQ(handler->fSaveDocPositions, c.saves);
        // The template is applied in every row, with or without a cut. Index 1 is page number 4, a
        // left page, hence the folio at the left and two columns.
        EXPECT_EQ(furnitureLefts(handler->fDestDoc, 1), std::vector<double>{kFolioLeft});
        EXPECT_EQ(columnCount(handler->fDestDoc, 1), 2u);
    }
}

TEST_F(AutoPageEventsTest, AnAddedPageCutsOnlyAfterTheMinimumPages) {
    const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
    // The cut index equals the number of pages before it. The first added page has index 1, which
    // is below the minimum of 2, and the second has index 2, which meets it.
    handler->fCurrentSectionData.fMinPages = 2;
    addPage(*handler);
    EXPECT_TRUE(handler->fSaveDocPositions.empty()) << "one page is too few";
    addPage(*handler);
    EXPECT_EQ(handler->fSaveDocPositions, std::list<long>{2});
}

TEST_F(AutoPageEventsTest, WhereAMountEndedMovesTheCountersAndDropsUnusedPages) {
    struct Case {
        const char* name;
        long page;
        unsigned long column;
        int recordedPage;  // -1: none
        bool actual;
        bool balancing;
        int pages;
        int pageIndex;
        long columnAfter;
        bool splitOnPage;
        bool splitInColumn;
    };
    // When the mount ends on page index 1 and no page is recorded, the document shrinks from three
    // pages to one, although the run's page index still moves to 1. A record on index 2 keeps all
    // three. A change of column counts as a split in the column, except while balancing, when the
    // column still moves but the flag stays off.
    const Case cases[] = {
        {"same column", 0, 0, -1, false, false, 3, 0, 0, false, false},
        {"next column", 0, 1, -1, false, false, 3, 0, 1, false, true},
        {"next column while balancing", 0, 1, -1, false, true, 3, 0, 1, false, false},
        {"next page, nothing recorded", 1, 0, -1, false, false, 1, 1, 0, true, false},
        {"next page, a later page recorded", 1, 0, 2, false, false, 3, 1, 0, true, false},
        {"next page of the actual document", 1, 0, -2, true, false, 3, 1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = threePages();
        // Entries are kept by page index and then by the left edge of their column. The values -1
        // and -2 both skip this line; the last row makes its record below instead.
        if (c.recordedPage >= 0) handler->fMountRecord.fPages[c.recordedPage][kMargin].push_back({L"SEC-FOOT", 0, 0, 1});
        if (c.actual) {
            handler->fParams.fActualDocID = L"DOC-FOOT-BUILT";
            // Indexing the map is enough to create the page's record, with no entry in it.
            // Together with the actual document's ID it is expected to keep the pages.
            handler->fMountRecord.fPages[1];
        }
        handler->fPlaceData.columnBalancing.balancingOn = c.balancing;
        handler->fNthOnPage = 2;
        handler->fNthInColumn = 2;
        // An arbitrary point, so that any write to the place point by the event would show at the
        // end.
        const dtpLocation placePoint{123, 456};
        handler->fPlaceData.destLocation = placePoint;
        EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, c.page, c.column);
        dtpKARNLogicEvent::it()->afterMount(handler->fPlaceData, handler->fDestDoc, &ended);

        EXPECT_EQ(handler->fMountPhase, 0);
        EXPECT_EQ(pageCount(*handler), c.pages);
        EXPECT_EQ(handler->fPageIndex, c.pageIndex);
        EXPECT_EQ(handler->fColumn, c.columnAfter);
        EXPECT_EQ(handler->fSplitOnPage, c.splitOnPage);
        EXPECT_EQ(handler->fSplitInColumn, c.splitInColumn);
        // The counters start at 2 and go back to 0 for whatever was left: a new column on the same
        // page gives 0 in the column and still 2 on the page, a new page gives 0 for both.
        EXPECT_EQ(handler->fNthInColumn, c.page == 0 && c.column == 0 ? 2 : 0);
        EXPECT_EQ(handler->fNthOnPage, c.page == 0 ? 2 : 0);
        // The page number is checked where page index 1 still exists: the document starts at 3, so
        // index 1 is number 4.
        if (c.page == 1 && c.pages == 3) EXPECT_EQ(handler->fPageNumber, 4);
        EXPECT_EQ(handler->fPlaceData.destLocation.x, placePoint.x);
        EXPECT_EQ(handler->fPlaceData.destLocation.y, placePoint.y);
    }
}

TEST_F(AutoPageEventsTest, RelocatedItemsMoveTheCounters) {
    struct Case {
        const char* name;
        long page;
        unsigned long column;
        int phase;
        bool balancing;
        bool differentPage;
        bool differentColumn;
        int nthOnPage;
        int nthInColumn;
        long lastChange;
    };
    // Here the counters go back to 1, not to 0 as after a mount. From page 0 to page 2 both become
    // 1, and from column 0 to column 2 the page's count stays 2. After a split (phase 2) the
    // counters still move, but neither of the two flags is set, and a change of page no longer
    // reaches fLastChangePage.
    const Case cases[] = {
        {"unchanged", 0, 0, 1, false, false, false, 2, 2, 0},
        {"other column", 0, 2, 1, false, false, true, 2, 1, 0},
        {"other column while balancing", 0, 2, 1, true, false, false, 2, 1, 0},
        {"other column after a split", 0, 2, 2, false, false, false, 2, 1, 0},
        {"other page", 2, 1, 1, false, true, false, 1, 1, 2},
        {"other page after a split", 2, 1, 2, false, false, false, 1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = threePages();
        handler->fMountPhase = c.phase;
        handler->fPlaceData.columnBalancing.balancingOn = c.balancing;
        handler->fNthOnPage = 2;
        handler->fNthInColumn = 2;
        // -1 lies outside the page indexes, so a written 0 can be told from no write at all.
        handler->fLastChangePage = -1;
        EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, c.page, c.column);
        // The list stays empty: position and counters follow from the handler that is passed
        // along, not from the items.
        dtpKARNLogicEvent::TemplateItemList items;
        dtpKARNLogicEvent::it()->afterRelocateMountItems(items, &ended);

        EXPECT_EQ(handler->fPageIndex, c.page);
        EXPECT_EQ(handler->fColumn, static_cast<long>(c.column));
        EXPECT_EQ(handler->fMountedOnDifferentPage, c.differentPage);
        EXPECT_EQ(handler->fMountedOnDifferentColumn, c.differentColumn);
        EXPECT_EQ(handler->fNthOnPage, c.nthOnPage);
        EXPECT_EQ(handler->fNthInColumn, c.nthInColumn);
        // The unchanged row also has 0 in its table, but there it means that nothing was written.
        // Column 0 identifies that row, and -1 is expected for it.
        EXPECT_EQ(handler->fLastChangePage, c.lastChange == 0 && c.column == 0 ? -1 : c.lastChange);
    }
}

TEST_F(AutoPageEventsTest, CompletedItemsAreRecordedAndTellWhereTheMountEnded) {
    struct Case {
        const char* name;
        long page;
        unsigned long column;
        int phase;
        bool differentPage;
        bool differentColumn;
    };
    // A mount ending elsewhere than requested is reported by one flag, for the page or for the
    // column. In phase 2 the same move to page 1 is expected to set no flag, since a split object
    // is bound to end further on.
    const Case cases[] = {
        {"where requested", 0, 0, 1, false, false},
        {"other column", 0, 1, 1, false, true},
        {"other page", 1, 0, 1, true, false},
        {"other page after a split", 1, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = threePages();
        handler->fMountPhase = c.phase;
        handler->fLastChangePage = -1;
        std::unique_ptr<dtpTemplateItem> frame = frameOf(*handler, 0);
        ASSERT_NE(frame->getPageItem(), nullptr);
        // The frame is the mount of SEC-FOOT's third object.
        dtpPlaceData mount;
        mount.appendItem(dtpKARNObjectRef(L"P-1003", L"Product"));
        mount.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"), 2);
        mount.autopageMountObject = dtpKARNObjectRef(L"P-1003", L"Product");
        // The run finds out which object an item belongs to from this mark, so it has to be made
        // before the event.
        handler->fDestDoc.markPlacedItems(mount, {frame->getPageItem()}, {});
        // Index 0 is the page the frame lies on and index 2 is one it does not touch, so that the
        // event has one cut to remove and one to leave.
        handler->fSaveDocPositions = {0, 2};

        EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, c.page, c.column);
        // The list takes plain pointers; frame keeps the ownership and has to outlive the event.
        dtpKARNLogicEvent::TemplateItemList items{frame.get()};
        dtpKARNLogicEvent::it()->completedMountItems(items, &ended);

        EXPECT_EQ(handler->fMountPhase, 2);
        EXPECT_EQ(handler->fMountedOnDifferentPage, c.differentPage);
        EXPECT_EQ(handler->fMountedOnDifferentColumn, c.differentColumn);
        EXPECT_EQ(handler->fLastChangePage, c.differentPage || c.differentColumn ? c.page : -1);
        // The item's page is no longer a cut; the section stands for every page reached.
        EXPECT_EQ(handler->fSaveDocPositions, std::list<long>{2});
        // The record goes by the page the item lies on, index 0, even in the rows where the
        // handler ended on page index 1.
        ASSERT_EQ(handler->fMountRecord.fPages.count(0), 1u);
        EXPECT_FALSE(handler->fMountRecord.fPages[0].empty());
        // Pages are counted from index 0 up to the one reached: ending on page 1 gives two
        // entries, ending on page 0 gives one.
        EXPECT_EQ(handler->fSectionsByPage.size(), static_cast<std::size_t>(c.page + 1));
    }
}

TEST_F(AutoPageEventsTest, AnEmptyCompletedMountChangesNothing) {
    const std::unique_ptr<PageProbe> handler = threePages();
    // The handler stands on page index 1 on purpose. With an item in the list this would count as
    // a change of page; the empty list makes the run ignore the position as well.
    EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 1, 0);
    dtpKARNLogicEvent::TemplateItemList items;
    dtpKARNLogicEvent::it()->completedMountItems(items, &ended);
    EXPECT_EQ(handler->fMountPhase, 1);
    EXPECT_FALSE(handler->fMountedOnDifferentPage);
    EXPECT_TRUE(handler->fSectionsByPage.empty());
}

TEST_F(AutoPageEventsTest, ASplitPartIsRecordedAndEndsThePlacingPhase) {
    const std::unique_ptr<PageProbe> handler = threePages();
    std::unique_ptr<dtpTemplateItem> frame = frameOf(*handler, 1);
    dtpKARNLogicEvent::it()->splitMountedItem(frame->getPageItem());
    EXPECT_EQ(handler->fMountPhase, 2);
    // A null item is accepted and leaves the phase at 2.
    dtpKARNLogicEvent::it()->splitMountedItem(nullptr);
    EXPECT_EQ(handler->fMountPhase, 2);
}

TEST_F(AutoPageEventsTest, ATemplateCopyAvoidsWhatThePageHolds) {
    const std::unique_ptr<PageProbe> handler = threePages();
    EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 0);
    ASSERT_EQ(ended.getPagePlaceData().columns.size(), 3u);
    // The run answers this event by writing into the handler it is given: the frames found on the
    // page become used ranges of the columns they lie in, which are empty before.
    dtpKARNLogicEvent::it()->beforeCopyTemplateToDestination(handler->fPlaceData, &ended);
    // The folio at the right lies in the third column only.
    EXPECT_TRUE(ended.getPagePlaceData().columns[0].usedRanges.empty());
    EXPECT_EQ(ended.getPagePlaceData().columns[2].usedRanges.size(), 1u);
}

// With balanced columns every mounted part leaves a position record on its page's balance
// records: a split part opens an item that the completed remainder continues.
TEST_F(AutoPageEventsTest, ASplitPartAndItsRemainderGiveTwoBalanceRecords) {
    const std::unique_ptr<PageProbe> handler = threePages();
    handler->fPlaceData.columnBalancing.columnHandlingModel = 3;
    // Creates the balance record of page index 0, still without positions. The model is set first
    // here, and both are in place before any event is sent.
    handler->fPlaceData.initialiseColumnBalancing(0);
    handler->fPlaceData.appendItem(dtpKARNObjectRef(L"P-1003", L"Product"));
    handler->fPlaceData.autopageMountObject = dtpKARNObjectRef(L"P-1003", L"Product");
    handler->fPlaceData.mountSource = L"TPL-MODULES";
    std::unique_ptr<dtpTemplateItem> part = frameOf(*handler, 0);
    // A second, separate item for the same frame. That is why both records are expected to have
    // the same edges and the same page item ID.
    std::unique_ptr<dtpTemplateItem> remainder = frameOf(*handler, 0);
    ASSERT_NE(part->getPageItem(), nullptr);
    double left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(part->getPageItem()->getLocation(left, top, right, bottom, false, false));

    // The order of the two events matters: the split leaves the record that the completed mount
    // then continues. The reverse order gives other flags, as the numbering test below shows.
    dtpKARNLogicEvent::it()->splitMountedItem(part->getPageItem());
    EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 0);
    dtpKARNLogicEvent::TemplateItemList items{remainder.get()};
    dtpKARNLogicEvent::it()->completedMountItems(items, &ended);

    // The records are looked up after both events, because balancePages may grow during them and a
    // reference taken earlier could then dangle.
    ASSERT_EQ(handler->fPlaceData.columnBalancing.balancePages.size(), 1u);
    const std::vector<dtpPlaceData::PlacePositionData>& records =
        handler->fPlaceData.columnBalancing.balancePages[0].positions;
    ASSERT_EQ(records.size(), 2u);
    // The part and its remainder both have number 0, so a completed remainder does not count up.
    EXPECT_EQ(records[0].partNumber, 0);
    EXPECT_TRUE(records[0].continuation);
    EXPECT_TRUE(records[0].continuable);
    EXPECT_EQ(records[1].partNumber, 0);
    EXPECT_TRUE(records[1].continuation) << "the split record is continuable";
    EXPECT_FALSE(records[1].continuable) << "no record opens an item before it";
    for (const dtpPlaceData::PlacePositionData& record : records) {
        EXPECT_DOUBLE_EQ(record.x, left);
        EXPECT_DOUBLE_EQ(record.top, top);
        EXPECT_DOUBLE_EQ(record.width, right - left);
        EXPECT_DOUBLE_EQ(record.bottom, bottom);
        EXPECT_EQ(record.object.objectID, L"P-1003");
        EXPECT_EQ(record.mountSource, L"TPL-MODULES");
        ASSERT_EQ(record.pageItems.size(), 1u);
        EXPECT_EQ(*record.pageItems.begin(), dtpPageFactory::getPageItemIDData(*part->getPageItem()));
    }
}

TEST_F(AutoPageEventsTest, BalanceRecordsNumberTheSplitPartsOfAnItem) {
    const std::unique_ptr<PageProbe> handler = threePages();
    handler->fPlaceData.columnBalancing.columnHandlingModel = 3;
    handler->fPlaceData.initialiseColumnBalancing(0);
    std::unique_ptr<dtpTemplateItem> frame = frameOf(*handler, 0);
    std::unique_ptr<dtpTemplateItem> later = frameOf(*handler, 1);
    // A completed mount first: it continues nothing and may be continued.
    dtpKARNLogicEvent::TemplateItemList items{frame.get()};
    // Expected on page index 0 are the completed mount and then two split parts of the same frame,
    // three records in this order.
    EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 0);
    dtpKARNLogicEvent::it()->completedMountItems(items, &ended);
    dtpKARNLogicEvent::it()->splitMountedItem(frame->getPageItem());
    dtpKARNLogicEvent::it()->splitMountedItem(frame->getPageItem());
    // A part on the next page goes to that page's balance records.
    dtpKARNLogicEvent::it()->splitMountedItem(later->getPageItem());

    const std::vector<dtpPlaceData::ColumnBalancingData::PagePlaceData>& pages =
        handler->fPlaceData.columnBalancing.balancePages;
    // One page record was initialised; the second is added when the part on page index 1 arrives.
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].positions.size(), 3u);
    EXPECT_FALSE(pages[0].positions[0].continuation);
    EXPECT_FALSE(pages[0].positions[0].continuable) << "nothing before it to continue";
    // The second split does not become 2: both parts are numbered 1, counted from the completed
    // item. The part on the next page gets 1 as well.
    EXPECT_EQ(pages[0].positions[1].partNumber, 1);
    EXPECT_EQ(pages[0].positions[2].partNumber, 1) << "split parts count from the item they split";
    ASSERT_EQ(pages[1].positions.size(), 1u);
    EXPECT_EQ(pages[1].positions[0].partNumber, 1);
}

TEST_F(AutoPageEventsTest, WithoutBalancedColumnsNoBalanceRecordIsMade) {
    const std::unique_ptr<PageProbe> handler = threePages();
    handler->fPlaceData.columnBalancing.columnHandlingModel = 1;
    // The page record is created for model 1 too. What has to be missing is the positions in it,
    // after a split as well as after a completed mount.
    handler->fPlaceData.initialiseColumnBalancing(0);
    std::unique_ptr<dtpTemplateItem> frame = frameOf(*handler, 0);
    dtpKARNLogicEvent::it()->splitMountedItem(frame->getPageItem());
    dtpKARNLogicEvent::TemplateItemList items{frame.get()};
    EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 0);
    dtpKARNLogicEvent::it()->completedMountItems(items, &ended);
    ASSERT_EQ(handler->fPlaceData.columnBalancing.balancePages.size(), 1u);
    EXPECT_TRUE(handler->fPlaceData.columnBalancing.balancePages[0].positions.empty());
}

// Balancing moves mounts across the columns itself: the run accepts the column it chose.
TEST_F(AutoPageEventsTest, AColumnChangeOfTheBalanceIsAccepted) {
    struct Case {
        const char* name;
        bool balancing;
        bool finished;
        bool differentColumn;
        long lastChange;
        bool finishedAfter;
    };
    // All rows end in column 2 where column 0 was requested. Unbalanced, the run keeps column 0
    // and flags the difference. While balancing it moves to column 2 without a flag but notes page
    // 0 as the last change. After a finished balance it moves too and notes nothing, so -1 stays.
    const Case cases[] = {
        {"unbalanced", false, false, true, 0, false},
        {"while balancing", true, false, false, 0, false},
        {"after a finished balance", false, true, false, -1, false},
        {"after a finished balance, still balancing", true, true, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = threePages();
        handler->fPlaceData.columnBalancing.balancingOn = c.balancing;
        handler->fColumnBalanceControl.fBalancingFinished = c.finished;
        handler->fLastChangePage = -1;
        std::unique_ptr<dtpTemplateItem> frame = frameOf(*handler, 0);
        EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 2);
        dtpKARNLogicEvent::TemplateItemList items{frame.get()};
        dtpKARNLogicEvent::it()->completedMountItems(items, &ended);
        EXPECT_EQ(handler->fMountedOnDifferentColumn, c.differentColumn);
        EXPECT_EQ(handler->fColumn, c.differentColumn ? 0 : 2);
        EXPECT_EQ(handler->fLastChangePage, c.lastChange);
        // The finished flag serves for one mount: the event that makes use of it also clears it,
        // so a later change of column is judged by the usual rules again.
        EXPECT_EQ(handler->fColumnBalanceControl.fBalancingFinished, c.finishedAfter);
    }
}

// After a balanced mount the page takes the template's columns unless what it holds reaches
// its bottom.
TEST_F(AutoPageEventsTest, ABalancedMountGivesThePageTheTemplatesColumns) {
    struct Case {
        const char* name;
        int model;
        bool content;
        double placePointAboveBottom;
        std::size_t columns;
    };
    // Content alone does not keep the page's columns; the place point has to be at the bottom too.
    // With 400 left the page changes to two columns, with 0 left it keeps three. On the unbalanced
    // mount's page nothing changes, although it is empty.
    const Case cases[] = {
        {"balanced, empty page", 3, false, 400, 2},
        {"balanced, content, room below", 3, true, 400, 2},
        {"balanced, content, place point at the bottom", 3, true, 0, 3},
        {"unbalanced", 1, false, 400, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = threePages();
        handler->fPlaceData.columnBalancing.columnHandlingModel = c.model;
        dtpPagePlaceData page;
        ASSERT_TRUE(handler->fDestDoc.getDocumentHelper()->getBasicPagePlaceData(page, 0));
        // The template's columns are put into the request by hand, as no template is opened here.
        // They are derived from the page's own data, which is read before the event changes it.
        handler->fPlaceData.fTemplateColumnModel = twoColumns(page, 0);
        if (c.content) {
            std::set<dtpPageItem*> items = handler->getItemsOnPage(handler->fDestDoc.getDocumentHelper(), 0);
            dtpPlaceData mount;
            mount.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
            mount.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"), 0);
            handler->fDestDoc.markPlacedItems(mount, std::vector<dtpPageItem*>(items.begin(), items.end()), {});
            dtpPlaceHandler::releasePageItemSet(items);
        }
        // Measured up from the bottom edge, so 0 puts the point exactly on it. The point is set
        // before the event, which takes the remaining room from it.
        handler->fPlaceData.destLocation = {page.columns.front().left, page.bottom - c.placePointAboveBottom};
        // The mount ends on the page and column where it began, so that no page is dropped and the
        // column count can change through the balancing alone.
        EndedPlaceHandler ended(handler->fDestDoc, handler->fPlaceData, 0, 0);
        dtpKARNLogicEvent::it()->afterMount(handler->fPlaceData, handler->fDestDoc, &ended);
        EXPECT_EQ(columnCount(handler->fDestDoc, 0), c.columns);
    }
}

}  // namespace

}  // namespace dtpautoplacehandler2eventstest
