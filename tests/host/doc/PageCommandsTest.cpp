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

namespace pagecommandstest {

using namespace doctests;

namespace {
class HostDocPages : public DocFixture {
protected:
    // The item's bounds relative to the page it belongs to, and that page's index.
    std::pair<int32_t, PMRect> OnPage(const UIDRef& item) {
        const UID page = QueryUtils<IPageUtils>()->GetOwnerPageUID(item);
        InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
        const PMRect pageRect = QueryUtils<IPageUtils>()->GetPageBounds(UIDRef(DB(), page));
        const PMRect bounds = QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item);
        return {pages->GetPageIndex(page), bounds.Offset(-pageRect.Left(), -pageRect.Top())};
    }
    PMRect Pasteboard(const UIDRef& item) { return QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item); }
    int32_t PageCount() { return static_cast<int32_t>(DocAccess::GetPages(DB()).size()); }
    ErrorCode NewPages(int32_t spread, int32_t position, int32_t count, PMPageSize size = kPMPageSizeNeighbor) {
        return Run(kNewPageCmdBoss, UIDList(),
                   With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(spread)), count, position, size, {}}));
    }
    ErrorCode DeletePages(std::initializer_list<int32_t> indices, bool keepItems = false) {
        UIDList pages(DB());
        for (int32_t i : indices)
            pages.Append(builder.GetPage(i));
        return Run(kDeletePageCmdBoss, pages, With<IBoolData>(keepItems));
    }
};

TEST_F(HostDocPages, InsertedPagesMoveLaterItemsWithTheirPages) {
    ASSERT_TRUE(builder.Pages(5).Facing().PageSize(600, 800).Build().GetDataBase());
    std::vector<UIDRef> items;
    for (int32_t page = 0; page < 5; ++page)
        items.push_back(builder.Rectangle(page, PMRect(10 + page, 20, 110, 120)));
    std::vector<std::pair<int32_t, PMRect>> before;
    std::vector<PMRect> pasteboard;
    for (const UIDRef& item : items) {
        before.push_back(OnPage(item));
        pasteboard.push_back(Pasteboard(item));
    }
    // One page after page index 1, inside spread 1: pages 3 to 5 become 4 to 6.
    ASSERT_EQ(NewPages(1, 1, 1), kSuccess) << lastError;
    ASSERT_EQ(PageCount(), 6);
    for (size_t i = 0; i < items.size(); ++i) {
        const auto [page, bounds] = OnPage(items[i]);
        EXPECT_EQ(page, before[i].first + (i >= 2 ? 1 : 0)) << "item " << i;
        EXPECT_EQ(bounds, before[i].second) << "item " << i;
    }
    // Items of earlier pages did not move; the page after the new one did, beyond it.
    EXPECT_EQ(Pasteboard(items[1]), pasteboard[1]);
    EXPECT_EQ(Pasteboard(items[2]), pasteboard[2].Offset(600, 0));
}

// The page list answers from the kept order of the pages: after pages are added or removed in
// the middle, every page's index, the count and the nth page follow the spreads again.
TEST_F(HostDocPages, ThePageListFollowsPagesAddedAndRemovedInTheMiddle) {
    ASSERT_TRUE(builder.Pages(5).Facing().PageSize(600, 800).Build().GetDataBase());
    InterfacePtr<IPageList> list = Query<IPageList>(builder.GetDocument());
    ASSERT_TRUE(list);
    auto expectInStep = [&](const char* step) {
        const std::vector<UID> pages = DocAccess::GetPages(DB());
        ASSERT_EQ(list->GetPageCount(), static_cast<int32_t>(pages.size())) << step;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(list->GetPageIndex(pages[i]), static_cast<int32_t>(i)) << step << ", page " << i;
            EXPECT_EQ(list->GetNthPageUID(static_cast<int32_t>(i)), pages[i]) << step << ", page " << i;
        }
        EXPECT_EQ(list->GetNthPageUID(static_cast<int32_t>(pages.size())), kInvalidUID) << step;
    };
    expectInStep("as built");
    const UID third = builder.GetPage(2);
    ASSERT_EQ(NewPages(1, 1, 2), kSuccess) << lastError;
    expectInStep("after two pages added");
    EXPECT_EQ(list->GetPageIndex(third), 4);
    ASSERT_EQ(DeletePages({1}), kSuccess) << lastError;
    expectInStep("after a page removed");
    EXPECT_EQ(list->GetPageIndex(third), 3);
    EXPECT_EQ(list->GetPageIndex(kInvalidUID), -1);
}

TEST_F(HostDocPages, DeletedPagesTakeTheirItemsAndLaterItemsFollowTheirPages) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Build().GetDataBase());
    std::vector<UIDRef> items;
    for (int32_t page = 0; page < 4; ++page)
        items.push_back(builder.Rectangle(page, PMRect(50, 50, 150, 150)));
    const auto last = OnPage(items[3]);
    ASSERT_EQ(DeletePages({1}), kSuccess) << lastError;
    EXPECT_EQ(PageCount(), 3);
    EXPECT_FALSE(DB()->GetObject(items[1].GetUID()));
    EXPECT_EQ(OnPage(items[2]).second, PMRect(50, 50, 150, 150));
    EXPECT_EQ(OnPage(items[3]).first, last.first - 1);
    EXPECT_EQ(OnPage(items[3]).second, last.second);
}

TEST_F(HostDocPages, KeptItemsOfADeletedPageStayOnThePasteboard) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Build().GetDataBase());
    // Page 3, right of the spine: once it is gone, page 2 stays left of it.
    const UIDRef item = builder.Rectangle(2, PMRect(50, 50, 150, 150));
    ASSERT_EQ(DeletePages({2}, true), kSuccess);
    ASSERT_TRUE(DB()->GetObject(item.GetUID()));
    EXPECT_FALSE(QueryUtils<IPageUtils>()->GetOwnerPageUID(item).IsValid());
}

TEST_F(HostDocPages, ASpreadWithoutPagesGoesAndADocumentKeepsOnePage) {
    ASSERT_TRUE(builder.Pages(3).PageSize(600, 800).Build().GetDataBase());
    const UIDRef pasteboardItem = builder.SpreadRectangle(1, PMRect(700, 0, 800, 100));
    ASSERT_EQ(DeletePages({1}), kSuccess);
    EXPECT_EQ(Query<ISpreadList>(builder.GetDocument())->GetSpreadCount(), 2);
    EXPECT_FALSE(DB()->GetObject(pasteboardItem.GetUID()));
    EXPECT_EQ(DeletePages({0, 1}), kLastPageError);
    EXPECT_EQ(PageCount(), 2);
    UIDList foreign(DB());
    foreign.Append(builder.GetSpread(0));
    EXPECT_EQ(Run(kDeletePageCmdBoss, foreign), kBadItemListError);
}

TEST_F(HostDocPages, ASectionOnADeletedPageMovesToTheNextPageOfItsRange) {
    ASSERT_TRUE(builder.Pages(5).Section(2, 20, "C").Section(4, 40).Build().GetDataBase());
    InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
    ASSERT_EQ(DeletePages({2}), kSuccess);
    EXPECT_EQ(pages->GetPageString(builder.GetPage(2), true).GetUTF8String(), "C20");
    // The range of the section holds no other page: it goes.
    ASSERT_EQ(DeletePages({2}), kSuccess);
    EXPECT_EQ(Query<ISectionList>(builder.GetDocument())->GetSectionCount(), 2);
    EXPECT_EQ(pages->GetPageString(builder.GetPage(2), true).GetUTF8String(), "40");
}

TEST_F(HostDocPages, NewPagesTakeTheNeighboursSizeMasterAndMargins) {
    ASSERT_TRUE(builder.Pages(1).PageSize(600, 800).Margins(10, 20, 30, 40).Build().GetDataBase());
    ASSERT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(), nullptr), kBadItemListError);
    InterfacePtr<IGeometry> first = Query<IGeometry>(DB(), builder.GetPage(0));
    ASSERT_TRUE(first->SetPathBoundingBox(PMRect(0, 0, 500, 700)));
    ASSERT_EQ(NewPages(0, -1, 2), kSuccess);
    const UID added = builder.GetPage(2);
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), added), PMRect(0, 0, 500, 700));
    PMReal l, t, r, b;
    Query<IMargins>(DB(), added)->GetMargins(&l, &t, &r, &b);
    EXPECT_EQ(PMRect(l, t, r, b), PMRect(10, 20, 30, 40));
    EXPECT_EQ(Query<IMasterPage>(DB(), added)->GetMasterSpreadUID(),
              Query<IMasterPage>(DB(), builder.GetPage(0))->GetMasterSpreadUID());
    ASSERT_EQ(NewPages(0, 0, 1, kPMPageSizeDefault), kSuccess);
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), builder.GetPage(0)), PMRect(0, 0, 600, 800));
    EXPECT_EQ(NewPages(0, 0, 0), kInvalidDataError);
    // The master given must be one of the document's.
    DocumentBuilder other;
    ASSERT_TRUE(other.Pages(1).Build().GetDataBase());
    const UIDRef foreignMaster(other.GetDataBase(), DocAccess::GetMasterSpreads(other.GetDataBase()).front());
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
    EXPECT_EQ(Query<IColumns>(DB(), builder.GetPage(1))->GetColumns(), (std::vector<PMReal>{0, 290, 310, 600}));
    EXPECT_EQ(OnPage(item).second, PMRect(60, 70, 160, 170));
    EXPECT_EQ(Run(kPageSetupCmdBoss, UIDList(),
                  With<IPageSetupCmdData>(PageSetupCmdData{builder.GetDocument(), 0, 900})),
              kInvalidDataError);
}

TEST_F(HostDocPages, MarginsAndColumnsOfPages) {
    ASSERT_TRUE(builder.Pages(2).PageSize(600, 800).Build().GetDataBase());
    const UIDList page(UIDRef(DB(), builder.GetPage(1)));
    ASSERT_EQ(Run(kSetPageColumnsCmdBoss, page,
                  With<IPageColumnsCmdData>(PageColumnsCmdData{{0, 100, 120, 200, 220, 528}, false})),
              kSuccess);
    ASSERT_EQ(Run(kSetPageMarginsCmdBoss, page, With<IMarginsCmdData>(MarginsCmdData{100, 36, 100, 36})), kSuccess);
    // The three columns are laid out again across the new margin box, as far apart as before.
    EXPECT_EQ(Query<IColumns>(DB(), builder.GetPage(1))->GetColumns(),
              (std::vector<PMReal>{0, 120, 140, 260, 280, 400}));
    EXPECT_EQ(Run(kSetPageColumnsCmdBoss, page, With<IPageColumnsCmdData>(PageColumnsCmdData{{0, 100, 120}, false})),
              kInvalidDataError);
    EXPECT_EQ(Run(kSetPageMarginsCmdBoss, page, With<IMarginsCmdData>(MarginsCmdData{-1, 0, 0, 0})), kInvalidDataError);
}

TEST_F(HostDocPages, MastersAreMadeAppliedAndRefusedByName) {
    ASSERT_TRUE(builder.Pages(2).Build().GetDataBase());
    UIDList made;
    MasterSpreadCmdData data{builder.GetDocument(), PMString("B", false), PMString("Tablet", false), 1};
    ASSERT_EQ(Run(kNewMasterSpreadCmdBoss, UIDList(), With<IMasterSpreadCmdData>(data), &made), kSuccess);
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
    EXPECT_EQ(NewPages(0, -1, kMaxDocumentPages - 1), kInvalidDataError);
    EXPECT_EQ(PageCount(), 2);
    ASSERT_EQ(NewPages(0, -1, kMaxDocumentPages - 3), kSuccess) << lastError;
    ASSERT_EQ(PageCount(), kMaxDocumentPages - 1);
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
    ASSERT_TRUE(Query<IGeometry>(source.GetDataBase(), source.GetPage(0))->SetPathBoundingBox(PMRect(0, 0, 300, 500)));
    const UIDRef frame = source.Rectangle(0, PMRect(10, 20, 110, 120), "Images");
    ASSERT_TRUE(builder.Pages(1).PageSize(600, 800).Build().GetDataBase());

    UIDList spreads;
    NewSpreadCmdData data{builder.GetDocument(), 1, -1, 1, kPMPageSizeDefault, {}};
    ASSERT_EQ(Run(kNewSpreadCmdBoss, UIDList(), With<INewSpreadCmdData>(data), &spreads), kSuccess) << lastError;
    ASSERT_EQ(Run(kDuplicateSpreadCmdBoss, UIDList(),
                  With<IDuplicateSpreadCmdData>(
                      DuplicateSpreadCmdData{UIDRef(source.GetDataBase(), source.GetSpread(0)), spreads.GetRef(0)})),
              kSuccess)
        << lastError;
    // The page took the source page's size; the frame came on a new layer of the same name.
    EXPECT_EQ(SpreadLayout::GetPageSize(DB(), builder.GetPage(1)), PMRect(0, 0, 300, 500));
    EXPECT_FALSE(Query<IMasterPage>(DB(), builder.GetPage(1))->GetMasterSpreadUID().IsValid());
    UIDList items(DB());
    Query<ISpread>(spreads.GetRef(0))->GetItemsOnPage(0, &items);
    ASSERT_EQ(items.Length(), 1);
    EXPECT_EQ(DocAccess::GetDocumentLayerOf(DB(), items.At(0)), builder.GetLayer("Images"));
    EXPECT_EQ(OnPage(items.GetRef(0)).second, PMRect(10, 20, 110, 120));
    EXPECT_TRUE(DB()->GetObject(frame.GetUID()) == nullptr || frame.GetDataBase() != DB());
}
}  // namespace

}  // namespace pagecommandstest
