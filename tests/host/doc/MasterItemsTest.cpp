#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IGeometryUtils.h"
#include "host/doc/IMasterItemUtils.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SpreadLayout.h"

namespace masteritemstest {

using namespace doctests;

namespace {
// A facing document of three pages (spreads: 1 | 2 3) on the two-page master "A-Master",
// with a rectangle on each master page and one more on the right master page's hidden
// layer.
class HostMasterItems : public DocFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(builder.Pages(3).Facing().PageSize(400, 600).Layer("Hidden", false).Build().GetDataBase())
            << builder.GetLastError();
        master = Query<IMasterPage>(DB(), builder.GetPage(0))->GetMasterSpreadUID();
        InterfacePtr<ISpread> spread = Query<ISpread>(DB(), master);
        ASSERT_TRUE(spread);
        ASSERT_EQ(spread->GetNumPages(), 2);
        onLeft = OnMasterPage(0, PMRect(10, 20, 50, 60), "Layer 1");
        onRight = OnMasterPage(1, PMRect(100, 200, 150, 260), "Layer 1");
        hidden = OnMasterPage(1, PMRect(5, 5, 15, 15), "Hidden");
        ASSERT_TRUE(onLeft.IsValid() && onRight.IsValid() && hidden.IsValid());
    }

    // A rectangle at the rectangle of the master page at the position.
    UID OnMasterPage(int32_t position, const PMRect& rect, const std::string& layer) {
        InterfacePtr<ISpread> spread = Query<ISpread>(DB(), master);
        const PMRect page = SpreadLayout::GetPageBoundsInSpread(DB(), spread->GetNthPageUID(position));
        NewPageItemCmdData data;
        data.parent = UIDRef(DB(), spread->GetSpreadLayerUID(builder.GetLayer(layer)));
        data.bounds = rect.Offset(page.Left(), page.Top());
        UIDList made;
        if (Run(kNewPageItemCmdBoss, UIDList(), With<INewPageItemCmdData>(data), &made) != kSuccess)
            return kInvalidUID;
        return made.At(0);
    }

    PMRect PageRect(int32_t index) { return QueryUtils<IPageUtils>()->GetPageBounds(UIDRef(DB(), builder.GetPage(index))); }

    struct Shown {
        UIDList items;
        UIDList pages;
        std::vector<PMMatrix> matrices;
    };
    Shown Ask(int32_t spread, std::vector<int32_t> pageIndices, std::vector<PMRect> areas = {}, bool hiddenToo = false) {
        Shown shown{UIDList(DB()), UIDList(DB()), {}};
        UIDList pages(DB());
        for (int32_t index : pageIndices)
            pages.Append(builder.GetPage(index));
        QueryUtils<IMasterItemUtils>()->AppendMasterPageItems(DB(), builder.GetSpread(spread), pages, areas,
                                                              &shown.items, &shown.pages, &shown.matrices, hiddenToo,
                                                              14);
        return shown;
    }

    UID master;
    UID onLeft;
    UID onRight;
    UID hidden;
};

TEST_F(HostMasterItems, APageShowsTheItemsOfTheMasterPageOfItsSideMovedOntoIt) {
    // Page 2 is a left page, page 3 a right page, both on the second spread.
    const Shown shown = Ask(1, {1, 2});
    ASSERT_EQ(shown.items.Length(), 2);
    ASSERT_EQ(shown.matrices.size(), 2u);
    EXPECT_EQ(shown.items.At(0), onLeft);
    EXPECT_EQ(shown.pages.At(0), builder.GetPage(1));
    EXPECT_EQ(shown.items.At(1), onRight);
    EXPECT_EQ(shown.pages.At(1), builder.GetPage(2));
    // Moved onto its page, each item keeps its place on the page.
    const PMRect left = shown.matrices[0].TransformBounds(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(UIDRef(DB(), onLeft)));
    EXPECT_EQ(left, PMRect(10, 20, 50, 60).Offset(PageRect(1).Left(), PageRect(1).Top()));
    const PMRect right = shown.matrices[1].TransformBounds(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(UIDRef(DB(), onRight)));
    EXPECT_EQ(right, PMRect(100, 200, 150, 260).Offset(PageRect(2).Left(), PageRect(2).Top()));
}

TEST_F(HostMasterItems, HiddenLayersAreasOtherSpreadsAndPagesWithoutMasterNarrowWhatIsShown) {
    // The first page is a right page: the right master page's items, the hidden one on request.
    EXPECT_EQ(Ask(0, {0}).items.GetUIDs(), std::vector<UID>{onRight});
    EXPECT_EQ(Ask(0, {0}, {}, true).items.GetUIDs(), (std::vector<UID>{onRight, hidden}));
    // An area the moved item does not meet; one it touches.
    const PMRect page = PageRect(2);
    EXPECT_EQ(Ask(1, {2}, {PMRect(0, 0, 99, 199).Offset(page.Left(), page.Top())}).items.Length(), 0);
    EXPECT_EQ(Ask(1, {2}, {PMRect(0, 0, 100, 200).Offset(page.Left(), page.Top())}).items.Length(), 1);
    // A page of another spread is passed over.
    EXPECT_EQ(Ask(0, {1, 2}).items.Length(), 0);
    // A page without master shows nothing.
    ASSERT_EQ(Run(kApplyMasterCmdBoss, UIDList(UIDRef(DB(), builder.GetPage(2))), With<IUIDData>(UIDRef(DB(), kInvalidUID))),
              kSuccess)
        << lastError;
    EXPECT_EQ(Ask(1, {1, 2}).items.GetUIDs(), std::vector<UID>{onLeft});
}
}  // namespace

}  // namespace masteritemstest
