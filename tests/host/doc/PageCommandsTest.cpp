/*
 * Runs page, spread, master and page setup commands against documents from a builder and checks
 * the layout, the items and the error codes that come back. A fixture turns page and spread
 * indices into UIDs and runs the commands to add and delete pages; a free function renders the
 * spreads as text, so that a whole layout compares as one string. Most positions are compared
 * relative to the owning page, because adding or removing pages may move a page on the pasteboard
 * without moving an item on its page. The builder looks indices up in the document as it now
 * stands, so a test that follows a page through an edit must take its UID beforehand.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IColumns.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace pagecommandstest {

using namespace doctests;

namespace {
// Indices given to the helpers count pages and spreads in the current document, not in the one
// first built: after page 1 is deleted, index 1 names the page that followed it.
class HostDocPages : public DocFixture {
protected:
    // The item's bounds relative to the page it belongs to, and that page's index.
    std::pair<int32_t, PMRect> OnPage(const UIDRef& item) {
        // The item must lie on a page. For one on the bare pasteboard the owner is the invalid
        // UID, which the page list answers with index -1.
        const UID page = QueryUtils<IPageUtils>()->GetOwnerPageUID(item);
        InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
        const PMRect pageRect = QueryUtils<IPageUtils>()->GetPageBounds(UIDRef(DB(), page));
        const PMRect bounds = QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item);
        // Subtracting the page's corner gives page coordinates: an item whose left edge is at 650
        // on a page that begins at 600 comes out at 50, wherever the spread puts that page.
        return {pages->GetPageIndex(page), bounds.Offset(-pageRect.Left(), -pageRect.Top())};
    }
    PMRect Pasteboard(const UIDRef& item) { return QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item); }
    int32_t PageCount() { return static_cast<int32_t>(DocAccess::GetPages(DB()).size()); }
    // Position counts within the spread, 0 before its first page and -1 after its last. Unless
    // told otherwise the new pages take the size of the neighbouring page rather than that of the
    // document.
    ErrorCode NewPages(int32_t spread, int32_t position, int32_t count, PMPageSize size = kPMPageSizeNeighbor) {
        return Run(kNewPageCmdBoss, UIDList(),
                   With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(spread)), count, position, size, {}}));
    }
    // Every index is turned into a UID before the command runs, so {0, 1} means the first two
    // pages as they stand now, with no shift from one deletion to the next. With keepItems the
    // items outlive their page.
    ErrorCode DeletePages(std::initializer_list<int32_t> indices, bool keepItems = false) {
        UIDList pages(DB());
        for (int32_t i : indices)
            pages.Append(builder.GetPage(i));
        return Run(kDeletePageCmdBoss, pages, With<IBoolData>(keepItems));
    }
};

// The spreads as page numbers, a spread's pages with spaces between and spreads with " | ";
// pages not among the former ones marked "*".
std::string Spreads(const Database* db, const std::vector<UID>& former) {
    InterfacePtr<IPageList> list = Query<IPageList>(DocAccess::GetDocument(db));
    std::string layout;
    for (UID spread : DocAccess::GetSpreads(db)) {
        if (!layout.empty())
            layout += " | ";
        std::string pages;
        for (UID page : DocAccess::GetSpreadPages(db, spread)) {
            if (!pages.empty())
                pages += " ";
            pages += list->GetPageString(page, false).GetUTF8String();
            // Pages are matched by UID, as their numbers shift. In "1 | 2 3* | 4 5 | 6" the pages
            // now numbered 4 to 6 are the former 3 to 5 and carry no mark.
            if (std::find(former.begin(), former.end(), page) == former.end())
                pages += "*";
        }
        layout += pages;
    }
    return layout;
}

// Pages added to a document take their spreads as a desktop-publishing host lays them out:
// facing pages in twos (a left page begins a spread, a right page ends it, so a document that
// starts on a right page has its first page alone), single-sided pages a spread each. The items
// of every page stay on it where they were, and undo and redo give back either layout.
struct SpreadCase {
    const char* name;
    bool facing;
    int32_t pages;
    int32_t startNumber;  // of the first page: odd starts on a right page
    int32_t spread;       // where the pages go: the spread, the position in it (-1 after its last page)
    int32_t position;
    int32_t count;
    // Both layouts are in the notation of Spreads(). The first is checked before the edit too, so
    // a row whose document is not built as assumed stops there and not at a misleading result.
    const char* before;
    const char* after;
};

// A row reads as the document, the place of insertion, then the two layouts. With two pages put
// before the first of "1 | 2 3", the former page 1 becomes page 3, moves from a spread of its own
// to the right of 2*, and pushes the other two on to "4 5".
const SpreadCase kSpreadCases[] = {
    {"facing, from the right, one at the end", true, 5, 1, 2, -1, 1, "1 | 2 3 | 4 5", "1 | 2 3 | 4 5 | 6*"},
    {"facing, from the right, two at the end", true, 5, 1, 2, -1, 2, "1 | 2 3 | 4 5", "1 | 2 3 | 4 5 | 6* 7*"},
    {"facing, from the right, one to a lone left page", true, 4, 1, 2, -1, 1, "1 | 2 3 | 4", "1 | 2 3 | 4 5*"},
    {"facing, from the right, one in the middle", true, 5, 1, 1, 1, 1, "1 | 2 3 | 4 5", "1 | 2 3* | 4 5 | 6"},
    {"facing, from the right, two before the first", true, 3, 1, 0, 0, 2, "1 | 2 3", "1* | 2* 3 | 4 5"},
    {"facing, from the left, three at the end", true, 1, 2, 0, -1, 3, "2", "2 3* | 4* 5*"},
    {"facing, from the left, one before the first", true, 1, 2, 0, 0, 1, "2", "2* 3"},
    {"single-sided, two at the end", false, 3, 1, 2, -1, 2, "1 | 2 | 3", "1 | 2 | 3 | 4* | 5*"},
    {"single-sided, one in the middle", false, 3, 1, 1, 0, 1, "1 | 2 | 3", "1 | 2* | 3 | 4"},
};

// Takes each row through add, undo and redo, with one rectangle on every page as a witness of
// where the page's content went.
TEST_F(HostDocPages, AddedPagesFormSpreadsAndKeepTheItemsOfEveryPage) {
    for (const SpreadCase& c : kSpreadCases) {
        SCOPED_TRACE(c.name);
        // A new builder for each row gives it a document of its own, so pages and undo steps of
        // the row before do not count.
        builder = DocumentBuilder();
        builder.Pages(c.pages).Facing(c.facing).PageSize(600, 800);
        // A section on the first page sets its number; 2 makes it a left page, which is how the
        // rows "from the left" come about.
        if (c.startNumber != 1)
            builder.Section(0, c.startNumber);
        ASSERT_TRUE(builder.Build().GetDataBase()) << builder.GetLastError();
        // Facing documents from the left are made one page long: the factory pairs from the second page.
        const std::vector<UID> former = DocAccess::GetPages(DB());
        ASSERT_EQ(Spreads(DB(), former), c.before);
        std::vector<UIDRef> items;
        std::vector<PMRect> onPage;
        std::vector<PMRect> pasteboard;
        for (int32_t page = 0; page < c.pages; ++page) {
            // The left edge differs by page, 10 on the first and 13 on the fourth, so items that
            // changed places would not compare equal.
            items.push_back(builder.Rectangle(page, PMRect(10 + page, 20, 110, 120)));
            ASSERT_TRUE(items.back().GetDataBase()) << builder.GetLastError();
            // Two positions are kept: the one on the page must survive the edit, while the one on
            // the pasteboard may change with it and has to come back only on undo.
            onPage.push_back(OnPage(items.back()).second);
            pasteboard.push_back(Pasteboard(items.back()));
        }
        // Relies on items[i] having been made on former[i]. The last check compares the spread
        // holding the item with the spread holding its page, which catches an item left behind in
        // the old spread when its page moved to another.
        auto expectItemsOnTheirPages = [&](const char* when) {
            for (size_t i = 0; i < items.size(); ++i) {
                EXPECT_EQ(QueryUtils<IPageUtils>()->GetOwnerPageUID(items[i]), former[i]) << when << ", item " << i;
                EXPECT_EQ(OnPage(items[i]).second, onPage[i]) << when << ", item " << i;
                EXPECT_EQ(DocAccess::GetSpreadOf(DB(), items[i].GetUID()), DocAccess::GetSpreadOf(DB(), former[i]))
                    << when << ", item " << i;
            }
        };
        ASSERT_EQ(NewPages(c.spread, c.position, c.count), kSuccess) << lastError;
        EXPECT_EQ(Spreads(DB(), former), c.after);
        expectItemsOnTheirPages("after");
        // One undo must take back the whole command, new spreads and moved items included.
        ASSERT_TRUE(Processor().Undo(DB()));
        EXPECT_EQ(Spreads(DB(), former), c.before);
        // Absolute positions are compared here, since with the old layout restored each page must
        // be back at its old place on the pasteboard.
        for (size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(Pasteboard(items[i]), pasteboard[i]) << "undone, item " << i;
        ASSERT_TRUE(Processor().Redo(DB()));
        EXPECT_EQ(Spreads(DB(), former), c.after);
        expectItemsOnTheirPages("redone");
    }
}

// A spread made wider than added pages make one keeps the pages added to it, and pages laid
// out before it stop at it.
TEST_F(HostDocPages, AnIslandSpreadKeepsThePagesAddedToIt) {
    ASSERT_TRUE(builder.Pages(1).Facing().PageSize(600, 800).Build().GetDataBase());
    // The data asks for one spread at the end (-1) with three pages, one more than facing pages
    // form by themselves.
    ASSERT_EQ(Run(kNewSpreadCmdBoss, UIDList(),
                  With<INewSpreadCmdData>(NewSpreadCmdData{builder.GetDocument(), 1, -1, 3, kPMPageSizeDefault, {}})),
              kSuccess)
        << lastError;
    const std::vector<UID> former = DocAccess::GetPages(DB());
    ASSERT_EQ(Spreads(DB(), former), "1 | 2 3 4");
    // The page goes in after the first page of the wide spread, which grows to four pages instead
    // of being split into pairs.
    ASSERT_EQ(NewPages(1, 1, 1), kSuccess) << lastError;
    EXPECT_EQ(Spreads(DB(), former), "1 | 2 3* 4 5");
    ASSERT_EQ(NewPages(0, -1, 1), kSuccess) << lastError;
    // The page added after page 1 becomes page 2, a left page that would normally be joined by the
    // next one. It stays alone because the next page belongs to the wide spread. The current pages
    // are passed as the former ones, so no mark appears.
    EXPECT_EQ(Spreads(DB(), DocAccess::GetPages(DB())), "1 | 2 | 3 4 5 6");
}

// The page and spread lists answer from the kept order: after pages and spreads are added or
// removed in the middle, and after those changes are undone and redone, every page's and
// spread's index, the counts and the nth page and spread follow the spreads again.
TEST_F(HostDocPages, ThePageListFollowsPagesAddedAndRemovedInTheMiddle) {
    ASSERT_TRUE(builder.Pages(5).Facing().PageSize(600, 800).Build().GetDataBase());
    // Both lists are queried once and held through all the edits, so the same objects must notice
    // each change; querying them anew at each step would not show that.
    InterfacePtr<IPageList> list = Query<IPageList>(builder.GetDocument());
    ASSERT_TRUE(list);
    InterfacePtr<ISpreadList> spreadList = Query<ISpreadList>(builder.GetDocument());
    ASSERT_TRUE(spreadList);
    // Checks index and nth lookup against each other in both directions. A failed ASSERT inside
    // the lambda leaves only the lambda, and the test goes on with its next step.
    auto expectInStep = [&](const char* step) {
        const std::vector<UID> pages = DocAccess::GetPages(DB());
        ASSERT_EQ(list->GetPageCount(), static_cast<int32_t>(pages.size())) << step;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(list->GetPageIndex(pages[i]), static_cast<int32_t>(i)) << step << ", page " << i;
            EXPECT_EQ(list->GetNthPageUID(static_cast<int32_t>(i)), pages[i]) << step << ", page " << i;
        }
        // One past the last index must give the invalid UID.
        EXPECT_EQ(list->GetNthPageUID(static_cast<int32_t>(pages.size())), kInvalidUID) << step;
        const std::vector<UID> spreads = spreadList->GetSpreads();
        ASSERT_EQ(spreadList->GetSpreadCount(), static_cast<int32_t>(spreads.size())) << step;
        for (size_t i = 0; i < spreads.size(); ++i) {
            EXPECT_EQ(spreadList->GetSpreadIndex(spreads[i]), static_cast<int32_t>(i)) << step << ", spread " << i;
            EXPECT_EQ(spreadList->GetNthSpreadUID(static_cast<int32_t>(i)), spreads[i]) << step << ", spread " << i;
        }
        for (UID page : pages)
            EXPECT_EQ(spreadList->GetSpreadIndex(page), -1) << step << ": a page is no spread";
    };
    expectInStep("as built");
    const UID third = builder.GetPage(2);
    const UID lastSpread = builder.GetSpread(2);
    ASSERT_EQ(NewPages(1, 1, 2), kSuccess) << lastError;
    expectInStep("after two pages added");
    // Two pages went in after page 2, ahead of this one, so its index rises from 2 to 4; deleting
    // the page at index 1 then brings it to 3.
    EXPECT_EQ(list->GetPageIndex(third), 4);
    ASSERT_EQ(DeletePages({1}), kSuccess) << lastError;
    expectInStep("after a page removed");
    EXPECT_EQ(list->GetPageIndex(third), 3);
    EXPECT_EQ(list->GetPageIndex(kInvalidUID), -1);
    UIDList added;
    ASSERT_EQ(Run(kNewSpreadCmdBoss, UIDList(),
                  With<INewSpreadCmdData>(NewSpreadCmdData{builder.GetDocument(), 1, 1, 1, kPMPageSizeDefault, {}}),
                  &added),
              kSuccess)
        << lastError;
    ASSERT_EQ(added.Length(), 1);
    expectInStep("after a spread added second");
    EXPECT_EQ(spreadList->GetSpreadIndex(added.At(0)), 1);
    // Read from the list rather than written as a number, because the pages added and removed
    // above may have changed how many spreads come before this one.
    const int32_t lastAt = spreadList->GetSpreadIndex(lastSpread);
    ASSERT_TRUE(Processor().Undo(DB()));
    expectInStep("the spread undone");
    EXPECT_EQ(spreadList->GetSpreadIndex(added.At(0)), -1);
    // Without the inserted spread the last one stands one place earlier. Had the list lost it and
    // answered -1 both times, this would fail, as -2 is expected then.
    EXPECT_EQ(spreadList->GetSpreadIndex(lastSpread), lastAt - 1);
    // Three commands have run: pages added, a page deleted, a spread added. The last is already
    // undone, so two more undos reach the document as built, and three redos bring everything
    // back.
    ASSERT_TRUE(Processor().Undo(DB()));
    ASSERT_TRUE(Processor().Undo(DB()));
    expectInStep("all undone");
    ASSERT_TRUE(Processor().Redo(DB()));
    ASSERT_TRUE(Processor().Redo(DB()));
    ASSERT_TRUE(Processor().Redo(DB()));
    expectInStep("all redone");
    // Redo brings the spread back under the UID it had when first made, so references taken before
    // the undo hold again.
    EXPECT_EQ(spreadList->GetSpreadIndex(added.At(0)), 1);
    EXPECT_EQ(spreadList->GetSpreadIndex(lastSpread), lastAt);
}

TEST_F(HostDocPages, DeletedPagesTakeTheirItemsAndLaterItemsFollowTheirPages) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Build().GetDataBase());
    std::vector<UIDRef> items;
    for (int32_t page = 0; page < 4; ++page)
        items.push_back(builder.Rectangle(page, PMRect(50, 50, 150, 150)));
    // Taken before the deletion, to compare with the index and position afterwards.
    const auto last = OnPage(items[3]);
    ASSERT_EQ(DeletePages({1}), kSuccess) << lastError;
    EXPECT_EQ(PageCount(), 3);
    EXPECT_FALSE(DB()->GetObject(items[1].GetUID()));
    EXPECT_EQ(OnPage(items[2]).second, PMRect(50, 50, 150, 150));
    // One page before it is gone, so the index drops from 3 to 2 while the position on the page
    // stays.
    EXPECT_EQ(OnPage(items[3]).first, last.first - 1);
    EXPECT_EQ(OnPage(items[3]).second, last.second);
}

TEST_F(HostDocPages, KeptItemsOfADeletedPageStayOnThePasteboard) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Build().GetDataBase());
    // Page 3, right of the spine: once it is gone, page 2 stays left of it.
    const UIDRef item = builder.Rectangle(2, PMRect(50, 50, 150, 150));
    // The same deletion with the flag set: the item still exists but has no owner page.
    ASSERT_EQ(DeletePages({2}, true), kSuccess);
    ASSERT_TRUE(DB()->GetObject(item.GetUID()));
    EXPECT_FALSE(QueryUtils<IPageUtils>()->GetOwnerPageUID(item).IsValid());
}

TEST_F(HostDocPages, ASpreadWithoutPagesGoesAndADocumentKeepsOnePage) {
    ASSERT_TRUE(builder.Pages(3).PageSize(600, 800).Build().GetDataBase());
    // At 700 to 800 the item lies beyond the 600 wide page, so it belongs to the spread alone. It
    // is deleted because the spread goes with its only page.
    const UIDRef pasteboardItem = builder.SpreadRectangle(1, PMRect(700, 0, 800, 100));
    ASSERT_EQ(DeletePages({1}), kSuccess);
    EXPECT_EQ(Query<ISpreadList>(builder.GetDocument())->GetSpreadCount(), 2);
    EXPECT_FALSE(DB()->GetObject(pasteboardItem.GetUID()));
    // The two pages left are all the document has. The command refuses the whole list and deletes
    // neither, instead of stopping at the last one.
    EXPECT_EQ(DeletePages({0, 1}), kLastPageError);
    EXPECT_EQ(PageCount(), 2);
    UIDList foreign(DB());
    // A spread's UID where a page's is expected; the command rejects the list.
    foreign.Append(builder.GetSpread(0));
    EXPECT_EQ(Run(kDeletePageCmdBoss, foreign), kBadItemListError);
}

TEST_F(HostDocPages, ASectionOnADeletedPageMovesToTheNextPageOfItsRange) {
    // The pages are numbered 1, 2, C20, C21 and 40. Deleting C20 moves the section start to the
    // former C21, which then reads C20.
    ASSERT_TRUE(builder.Pages(5).Section(2, 20, "C").Section(4, 40).Build().GetDataBase());
    InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
    ASSERT_EQ(DeletePages({2}), kSuccess);
    EXPECT_EQ(pages->GetPageString(builder.GetPage(2), true).GetUTF8String(), "C20");
    // The range of the section holds no other page: it goes.
    ASSERT_EQ(DeletePages({2}), kSuccess);
    // Three sections were there, the one that begins the document included. The next page already
    // starts the section at 40, so the emptied one has nowhere to move.
    EXPECT_EQ(Query<ISectionList>(builder.GetDocument())->GetSectionCount(), 2);
    EXPECT_EQ(pages->GetPageString(builder.GetPage(2), true).GetUTF8String(), "40");
}

TEST_F(HostDocPages, NewPagesTakeTheNeighboursSizeMasterAndMargins) {
    ASSERT_TRUE(builder.Pages(1).PageSize(600, 800).Margins(10, 20, 30, 40).Build().GetDataBase());
    ASSERT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(), nullptr), kBadItemListError);
    InterfacePtr<IGeometry> first = Query<IGeometry>(DB(), builder.GetPage(0));
    // The page now differs from the document's 600 by 800, without which the neighbour's size and
    // the default size could not be told apart below.
    ASSERT_TRUE(first->SetPathBoundingBox(PMRect(0, 0, 500, 700)));
    ASSERT_EQ(NewPages(0, -1, 2), kSuccess);
    const UID added = builder.GetPage(2);
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), added), PMRect(0, 0, 500, 700));
    PMReal l, t, r, b;
    Query<IMargins>(DB(), added)->GetMargins(&l, &t, &r, &b);
    EXPECT_EQ(PMRect(l, t, r, b), PMRect(10, 20, 30, 40));
    EXPECT_EQ(Query<IMasterPage>(DB(), added)->GetMasterSpreadUID(),
              Query<IMasterPage>(DB(), builder.GetPage(0))->GetMasterSpreadUID());
    // The default size ignores the neighbour of 500 by 700 and takes the document's. Position 0
    // makes the new page the first, hence index 0 in the check.
    ASSERT_EQ(NewPages(0, 0, 1, kPMPageSizeDefault), kSuccess);
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), builder.GetPage(0)), PMRect(0, 0, 600, 800));
    EXPECT_EQ(NewPages(0, 0, 0), kInvalidDataError);
    // The master given must be one of the document's.
    DocumentBuilder other;
    ASSERT_TRUE(other.Pages(1).Build().GetDataBase());
    const UIDRef foreignMaster(other.GetDataBase(), DocAccess::GetMasterSpreads(other.GetDataBase()).front());
    // This command needs two sets of data, so each With(...) filler is called on it in turn. The
    // master exists, but in another document's database.
    EXPECT_EQ(Run(kNewPageCmdBoss, UIDList(),
                  [&](ICommand* cmd) {
                      With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(0)), 1, -1, kPMPageSizeDefault, {}})(cmd);
                      With<IApplyMasterCmdData>(ApplyMasterCmdData{foreignMaster, 0})(cmd);
                  }),
              kInvalidDataError);
}

TEST_F(HostDocPages, DocumentSetupResizesThePagesThatFollowItAndItsColumns) {
    ASSERT_TRUE(builder.Pages(2).PageSize(600, 800).Margins(50, 50, 50, 50).Columns(2, 20).Build().GetDataBase());
    const UIDRef item = builder.Rectangle(1, PMRect(60, 70, 160, 170));
    ASSERT_EQ(Run(kPageSetupCmdBoss, UIDList(),
                  With<IPageSetupCmdData>(PageSetupCmdData{builder.GetDocument(), 700, 900})),
              kSuccess);
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), builder.GetPage(1)), PMRect(0, 0, 700, 900));
    // Margins of 50 leave 600 of the new width of 700. Less the gutter of 20 that is two columns
    // of 290: 0 to 290 and 310 to 600. At the old width they were 240 wide.
    EXPECT_EQ(Query<IColumns>(DB(), builder.GetPage(1))->GetColumns(), (std::vector<PMReal>{0, 290, 310, 600}));
    EXPECT_EQ(OnPage(item).second, PMRect(60, 70, 160, 170));
    EXPECT_EQ(Run(kPageSetupCmdBoss, UIDList(),
                  With<IPageSetupCmdData>(PageSetupCmdData{builder.GetDocument(), 0, 900})),
              kInvalidDataError);
}

TEST_F(HostDocPages, MarginsAndColumnsOfPages) {
    ASSERT_TRUE(builder.Pages(2).PageSize(600, 800).Build().GetDataBase());
    const UIDList page(UIDRef(DB(), builder.GetPage(1)));
    // Column edges come in pairs, left and right, measured from the left margin: columns 100, 80
    // and 308 wide with gaps of 20.
    ASSERT_EQ(Run(kSetPageColumnsCmdBoss, page,
                  With<IPageColumnsCmdData>(PageColumnsCmdData{{0, 100, 120, 200, 220, 528}, false})),
              kSuccess);
    // Must follow the columns, since setting margins lays out those already there. The box becomes
    // 600 - 200 = 400 wide; less two gaps of 20 that is 360, or 120 for each column, so the
    // unequal widths are evened out.
    ASSERT_EQ(Run(kSetPageMarginsCmdBoss, page, With<IMarginsCmdData>(MarginsCmdData{100, 36, 100, 36})), kSuccess);
    // The three columns are laid out again across the new margin box, as far apart as before.
    EXPECT_EQ(Query<IColumns>(DB(), builder.GetPage(1))->GetColumns(),
              (std::vector<PMReal>{0, 120, 140, 260, 280, 400}));
    // Three edges leave the second column without its right edge, so the list is refused.
    EXPECT_EQ(Run(kSetPageColumnsCmdBoss, page, With<IPageColumnsCmdData>(PageColumnsCmdData{{0, 100, 120}, false})),
              kInvalidDataError);
    EXPECT_EQ(Run(kSetPageMarginsCmdBoss, page, With<IMarginsCmdData>(MarginsCmdData{-1, 0, 0, 0})), kInvalidDataError);
}

TEST_F(HostDocPages, MastersAreMadeAppliedAndRefusedByName) {
    ASSERT_TRUE(builder.Pages(2).Build().GetDataBase());
    UIDList made;
    MasterSpreadCmdData data{builder.GetDocument(), PMString("B", false), PMString("Tablet", false), 1};
    ASSERT_EQ(Run(kNewMasterSpreadCmdBoss, UIDList(), With<IMasterSpreadCmdData>(data), &made), kSuccess);
    // The same data a second time: the name is taken by the master just made.
    EXPECT_EQ(Run(kNewMasterSpreadCmdBoss, UIDList(), With<IMasterSpreadCmdData>(data)), kNameInUseError);
    const UIDList page(UIDRef(DB(), builder.GetPage(1)));
    ASSERT_EQ(Run(kApplyMasterCmdBoss, page, With<IUIDData>(made.GetRef(0))), kSuccess);
    EXPECT_EQ(Query<IMasterPage>(DB(), builder.GetPage(1))->GetMasterSpreadUID(), made.At(0));
    // A page that is no master spread's cannot be applied; the invalid UID removes the master.
    EXPECT_EQ(Run(kApplyMasterCmdBoss, page, With<IUIDData>(UIDRef(DB(), builder.GetSpread(0)))), kBadItemListError);
    ASSERT_EQ(Run(kApplyMasterCmdBoss, page, With<IUIDData>(UIDRef(DB(), kInvalidUID))), kSuccess);
    EXPECT_FALSE(Query<IMasterPage>(DB(), builder.GetPage(1))->GetMasterSpreadUID().IsValid());
}

// A document holds 9999 pages at most: new pages and new spreads beyond that fail and add none.
TEST_F(HostDocPages, ADocumentHoldsAtMost9999Pages) {
    ASSERT_TRUE(builder.Pages(2).PageSize(60, 80).Build().GetDataBase());
    // 2 + 9998 would be 10000, one over the limit, and the count must stay at 2: pages are not
    // added up to the limit and then cut off.
    EXPECT_EQ(NewPages(0, -1, kMaxDocumentPages - 1), kInvalidDataError);
    EXPECT_EQ(PageCount(), 2);
    // 2 + 9996 leaves room for exactly one page, which the next steps use to probe the limit from
    // both commands.
    ASSERT_EQ(NewPages(0, -1, kMaxDocumentPages - 3), kSuccess) << lastError;
    ASSERT_EQ(PageCount(), kMaxDocumentPages - 1);
    // A spread of two pages does not fit in the one place left and is refused as a whole, though a
    // single page is accepted right after.
    NewSpreadCmdData twoPages{builder.GetDocument(), 1, -1, 2, kPMPageSizeDefault, {}};
    EXPECT_EQ(Run(kNewSpreadCmdBoss, UIDList(), With<INewSpreadCmdData>(twoPages)), kInvalidDataError);
    EXPECT_EQ(PageCount(), kMaxDocumentPages - 1);
    ASSERT_EQ(NewPages(0, -1, 1), kSuccess) << lastError;
    EXPECT_EQ(PageCount(), kMaxDocumentPages);
    EXPECT_EQ(NewPages(0, -1, 1), kInvalidDataError);
    NewSpreadCmdData onePage{builder.GetDocument(), 1, -1, 1, kPMPageSizeDefault, {}};
    EXPECT_EQ(Run(kNewSpreadCmdBoss, UIDList(), With<INewSpreadCmdData>(onePage)), kInvalidDataError);
    EXPECT_EQ(PageCount(), kMaxDocumentPages);
}

TEST_F(HostDocPages, NewSpreadsAndDuplicatedSpreadsFromAnotherDocument) {
    DocumentBuilder source;
    ASSERT_TRUE(source.Pages(1).PageSize(400, 500).Layer("Images").Build().GetDataBase());
    // The source page is made narrower than its document's 400, so the size found on the copy can
    // only have come from the page itself.
    ASSERT_TRUE(Query<IGeometry>(source.GetDataBase(), source.GetPage(0))->SetPathBoundingBox(PMRect(0, 0, 300, 500)));
    const UIDRef frame = source.Rectangle(0, PMRect(10, 20, 110, 120), "Images");
    ASSERT_TRUE(builder.Pages(1).PageSize(600, 800).Build().GetDataBase());

    UIDList spreads;
    NewSpreadCmdData data{builder.GetDocument(), 1, -1, 1, kPMPageSizeDefault, {}};
    // The spread must exist first, because duplication fills a given target spread; the source's
    // content goes into this one, made with a default page of 600 by 800.
    ASSERT_EQ(Run(kNewSpreadCmdBoss, UIDList(), With<INewSpreadCmdData>(data), &spreads), kSuccess) << lastError;
    ASSERT_EQ(Run(kDuplicateSpreadCmdBoss, UIDList(),
                  With<IDuplicateSpreadCmdData>(
                      DuplicateSpreadCmdData{UIDRef(source.GetDataBase(), source.GetSpread(0)), spreads.GetRef(0)})),
              kSuccess)
        << lastError;
    // The page took the source page's size; the frame came on a new layer of the same name.
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), builder.GetPage(1)), PMRect(0, 0, 300, 500));
    // The copied page ends up without a master.
    EXPECT_FALSE(Query<IMasterPage>(DB(), builder.GetPage(1))->GetMasterSpreadUID().IsValid());
    UIDList items(DB());
    Query<ISpread>(spreads.GetRef(0))->GetItemsOnPage(0, &items);
    ASSERT_EQ(items.Length(), 1);
    // The item is matched to the layer by name in the receiving document, which had no "Images"
    // layer when it was built.
    EXPECT_EQ(DocAccess::GetDocumentLayerOf(DB(), items.At(0)), builder.GetLayer("Images"));
    EXPECT_EQ(OnPage(items.GetRef(0)).second, PMRect(10, 20, 110, 120));
    EXPECT_TRUE(DB()->GetObject(frame.GetUID()) == nullptr || frame.GetDataBase() != DB());
}
}  // namespace

}  // namespace pagecommandstest
