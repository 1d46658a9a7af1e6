/*
 * Checks how a built document lays out its pages: which spread and side a page falls on, where it
 * lies on the pasteboard, how sections number it, which master it carries and which page owns an
 * item. A test first builds a document through the fixture's builder, in one case runs a section
 * command on it, and then reads the result back through interfaces queried from the document, a
 * page or a spread. The fixture's helpers gather those queries for a page index, so they need a
 * document that is already built. Item ownership is checked by one parameterised test over a table
 * of rectangles.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/QueryUtils.h"

namespace structuretest {

using namespace doctests;

namespace {
struct PagePlace {
    int32_t spread;
    IPageUtils::PageSide side;
    PMRect pasteboard;
};

class HostDocStructure : public DocFixture {
protected:
    // The index counts pages through the whole document from 0. The page's spread is found from
    // its UID and then turned into the spread's position in the document's list.
    PagePlace Place(int32_t pageIndex) {
        const UID page = builder.GetPage(pageIndex);
        InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(builder.GetDocument());
        InterfacePtr<IPageUtils> pages = QueryUtils<IPageUtils>();
        return PagePlace{spreads->GetSpreadIndex(DocAccess::GetSpreadOf(DB(), page)),
                         pages->GetPageSide(UIDRef(DB(), page)), pages->GetPageBounds(UIDRef(DB(), page))};
    }
    std::string Label(int32_t pageIndex, bool withPrefix) {
        InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
        return pages->GetPageString(builder.GetPage(pageIndex), withPrefix).GetUTF8String();
    }
};

TEST_F(HostDocStructure, FacingPagesPairFromTheSecondAroundTheSpine) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Build().GetDataBase()) << builder.GetLastError();
    // Spread 0: page 1 alone, right of the spine; spread 1: pages 2 and 3 left and right of it.
    // Spreads are stacked from y = 0 with 72 points between their pages.
    const PagePlace expected[] = {
        {0, IPageUtils::kRightPage, PMRect(0, 0, 600, 800)},
        {1, IPageUtils::kLeftPage, PMRect(-600, 872, 0, 1672)},
        {1, IPageUtils::kRightPage, PMRect(0, 872, 600, 1672)},
        {2, IPageUtils::kLeftPage, PMRect(-600, 1744, 0, 2544)},
    };
    // The second spread starts at 800 + 72 = 872 and ends at 1672; the third starts at 1672 + 72 =
    // 1744. x = 0 is the spine, so a left page runs from -600 to 0.
    for (int32_t i = 0; i < 4; ++i) {
        const PagePlace place = Place(i);
        EXPECT_EQ(place.spread, expected[i].spread) << "page " << i;
        EXPECT_EQ(place.side, expected[i].side) << "page " << i;
        EXPECT_EQ(place.pasteboard, expected[i].pasteboard) << "page " << i;
    }
}

TEST_F(HostDocStructure, SingleSidedPagesHaveNoSidesAndASpreadEach) {
    ASSERT_TRUE(builder.Pages(2).PageSize(500, 700).Build().GetDataBase());
    EXPECT_EQ(Place(0).side, IPageUtils::kUnisexPage);
    EXPECT_EQ(Place(1).spread, 1);
    // With no facing pages the left edge is at x = 0; the second page starts at 700 + 72 = 772.
    EXPECT_EQ(Place(1).pasteboard, PMRect(0, 772, 500, 1472));
}

TEST_F(HostDocStructure, SectionStartingAtFiveWithPrefixNumbersItsPages) {
    ASSERT_TRUE(builder.Pages(5).Facing().Section(2, 5, "A-").Build().GetDataBase()) << builder.GetLastError();
    const char* withPrefix[] = {"1", "2", "A-5", "A-6", "A-7"};
    const char* plain[] = {"1", "2", "5", "6", "7"};
    InterfacePtr<IPageList> pages = Query<IPageList>(builder.GetDocument());
    InterfacePtr<ISectionList> sections = Query<ISectionList>(builder.GetDocument());
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(Label(i, true), withPrefix[i]);
        EXPECT_EQ(Label(i, false), plain[i]);
        EXPECT_EQ(sections->GetSectionIndexForPage(builder.GetPage(i)), i < 2 ? 0 : 1);
    }
    EXPECT_EQ(pages->GetPageNumber(builder.GetPage(2)), 5);
    ASSERT_EQ(sections->GetSectionCount(), 2);
    InterfacePtr<ISection> second = Query<ISection>(DB(), sections->GetNthSectionUID(1));
    // The section begins at page index 2 and runs to the end of the five pages: 5 - 2 = 3.
    EXPECT_EQ(second->GetPageCount(), 3);
    EXPECT_EQ(sections->GetSectionStartIndex(sections->GetNthSectionUID(1)), 2);
    // Page 5 is odd: a right-hand page beside page 2.
    EXPECT_EQ(Place(2).side, IPageUtils::kRightPage);
    EXPECT_EQ(Place(2).spread, 1);
}

TEST_F(HostDocStructure, RenumberingFlipsSidesAndTheSpineFollowsTheFirstRightPage) {
    // Page index 1 becomes 5 (right) and index 2 becomes 6 (left): the spine is at the left
    // edge of the right-hand page, so the left-hand page lies beyond it.
    ASSERT_TRUE(builder.Pages(3).Facing().PageSize(600, 800).Section(1, 5).Build().GetDataBase());
    EXPECT_EQ(Place(1).side, IPageUtils::kRightPage);
    EXPECT_EQ(Place(2).side, IPageUtils::kLeftPage);
    EXPECT_EQ(Place(1).pasteboard.Left(), 0);
    EXPECT_EQ(Place(2).pasteboard.Left(), 600);
}

TEST_F(HostDocStructure, ContinuedNumberingCountsOnFromTheSectionBefore) {
    ASSERT_TRUE(builder.Pages(4).Section(0, 10).Build().GetDataBase());
    SectionCmdData data;
    data.startPage = UIDRef(DB(), builder.GetPage(2));
    // No start number is set, as the count carries on: the first section numbers its two remaining
    // pages 10 and 11, so page index 2 becomes 12 and index 3 becomes 13.
    data.settings.continueNumbering = true;
    data.settings.prefix = PMString("B", false);
    ASSERT_EQ(Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data)), kSuccess) << lastError;
    EXPECT_EQ(Label(1, true), "11");
    EXPECT_EQ(Label(2, true), "B12");
    EXPECT_EQ(Label(3, false), "13");
    // A second section at the same page is refused.
    EXPECT_EQ(Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data)), kInvalidDataError);
}

TEST_F(HostDocStructure, NewDocumentHasTheDefaultMasterOnEveryPage) {
    ASSERT_TRUE(builder.Pages(3).Facing().Build().GetDataBase());
    for (int32_t i = 0; i < 3; ++i) {
        InterfacePtr<IMasterPage> info = Query<IMasterPage>(DB(), builder.GetPage(i));
        InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(DB(), info->GetMasterSpreadUID());
        ASSERT_TRUE(master);
        EXPECT_EQ(master->GetFullName().GetUTF8String(), "A-Master");
    }
    // A master spread is itself a spread, so the same object answers as IMasterSpread and as
    // ISpread. In this facing document it has a left and a right page.
    InterfacePtr<ISpread> master =
        Query<ISpread>(DB(), Query<IMasterPage>(DB(), builder.GetPage(0))->GetMasterSpreadUID());
    ASSERT_TRUE(master && master->IsMasterSpread());
    EXPECT_EQ(master->GetNumPages(), 2);
    InterfacePtr<IPageUtils> pages = QueryUtils<IPageUtils>();
    EXPECT_EQ(pages->GetPageSide(UIDRef(DB(), master->GetNthPageUID(0))), IPageUtils::kLeftPage);
    EXPECT_EQ(pages->GetPageSide(UIDRef(DB(), master->GetNthPageUID(1))), IPageUtils::kRightPage);
}

struct OwnershipCase {
    const char* name;
    PMRect spreadRect;  // in the spread of pages 2 (left, -600..0) and 3 (right, 0..600)
    int32_t ownerPage;  // -1: the pasteboard
};

// GoogleTest finds this overload by its name and prints the case's name on failure instead of the
// struct's raw bytes.
void PrintTo(const OwnershipCase& c, std::ostream* os) {
    *os << c.name;
}

class HostDocOwnership : public HostDocStructure, public ::testing::WithParamInterface<OwnershipCase> {};

TEST_P(HostDocOwnership, ATopLevelItemBelongsToThePageItCoversMost) {
    ASSERT_TRUE(builder.Pages(3).Facing().PageSize(600, 800).Build().GetDataBase());
    const UIDRef item = builder.SpreadRectangle(1, GetParam().spreadRect);
    ASSERT_TRUE(item.GetDataBase()) << builder.GetLastError();
    InterfacePtr<IPageUtils> pages = QueryUtils<IPageUtils>();
    const UID owner = pages->GetOwnerPageUID(item);
    EXPECT_EQ(owner, GetParam().ownerPage < 0 ? kInvalidUID : builder.GetPage(GetParam().ownerPage));
    InterfacePtr<ISpread> spread = Query<ISpread>(DB(), builder.GetSpread(1));
    // The lists must agree with the owner: position 0 in this spread is document page 1 and
    // position 1 is page 2, so the item has to turn up in one list and be missing from the other
    // two.
    UIDList left(DB()), right(DB()), pasteboard(DB());
    spread->GetItemsOnPage(0, &left);
    spread->GetItemsOnPage(1, &right);
    spread->GetPasteboardItems(&pasteboard);
    EXPECT_EQ(left.Contains(item.GetUID()), GetParam().ownerPage == 1);
    EXPECT_EQ(right.Contains(item.GetUID()), GetParam().ownerPage == 2);
    EXPECT_EQ(pasteboard.Contains(item.GetUID()), GetParam().ownerPage < 0);
}

// From -100 to 300 the item covers 100 points of the left page and 300 of the right, so page 2
// owns it; from -200 to 200 both get 200 and the earlier page wins. Meeting the right page just at
// x = 600 covers nothing, yet a line of zero width inside a page still belongs to it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostDocOwnership,
    ::testing::Values(OwnershipCase{"acrossSpineMostlyRight", PMRect(-100, -50, 300, 50), 2},
                      OwnershipCase{"acrossSpineMostlyLeft", PMRect(-300, -50, 100, 50), 1},
                      OwnershipCase{"tieGoesToTheEarlierPage", PMRect(-200, -50, 200, 50), 1},
                      OwnershipCase{"onThePasteboard", PMRect(700, -50, 800, 50), -1},
                      OwnershipCase{"touchingAnEdgeOnly", PMRect(600, -50, 700, 50), -1},
                      OwnershipCase{"aVerticalLineOnThePage", PMRect(100, -50, 100, 50), 2}),
    [](const auto& info) { return std::string(info.param.name); });
}  // namespace

}  // namespace structuretest
