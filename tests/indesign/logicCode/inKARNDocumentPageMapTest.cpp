// The document adapter finds a page by its index (the spread that holds it) and by a location
// without walking the pages: what it keeps of the page layout follows pages inserted in the
// middle of the document, undone and redone, and an interface hidden or shown, and it answers
// as the walk would, stopping at the first page or spread without geometry.

#include "generic/dtpLocation.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPagePlaceData.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/QueryUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inkarndocumentpagemaptest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

class inKARNDocumentPageMapTest : public LogicDocumentFixture {
protected:
    // Facing pages, page 0 alone and then two to a spread, each with a rectangle of its own.
    void build(int32_t pages) {
        builder.PageSize(600, 800).Margins(36, 36, 36, 36).Facing().Pages(pages).Build();
        for (int32_t page = 0; page < pages; ++page)
            itemOf[builder.GetPage(page).Get()] = builder.Rectangle(page, PMRect(50, 60, 150, 160)).GetUID();
    }

    inKARNDocumentHelper adapter() const { return inKARNDocumentHelper(builder.GetDocument()); }
    int32_t pageCount() const { return Query<IPageList>(builder.GetDocument())->GetPageCount(); }
    UID nthPage(int32_t index) const { return Query<IPageList>(builder.GetDocument())->GetNthPageUID(index); }
    PMRect boundsOf(int32_t index) const {
        return QueryUtils<IPageUtils>()->GetPageBounds(UIDRef(db(), nthPage(index)));
    }

    std::vector<UID> itemsOfPage(int32_t index) const {
        dtpPageItemFilter filter;
        filter.hostLayoutTest = false;
        const std::unique_ptr<dtpPageItemIterator> items = adapter().createPageItemIteratorForNthPage(filter, index);
        std::vector<UID> uids;
        while (items && items->hasNext())
            if (const std::unique_ptr<dtpPageItem> item = items->get(); item && item->getPageItemHelper())
                uids.push_back(item->getPageItemHelper()->getFrameUIDRef().GetUID());
        return uids;
    }

    // Every page is found at its middle and at its top-left corner, and its items are its own
    // rectangle (none on a page made later).
    void expectEveryPageFound(const char* when) {
        SCOPED_TRACE(when);
        for (int32_t index = 0; index < pageCount(); ++index) {
            SCOPED_TRACE(index);
            const PMRect bounds = boundsOf(index);
            for (const dtpLocation at : {dtpLocation{(bounds.Left() + bounds.Right()) / 2, (bounds.Top() + bounds.Bottom()) / 2},
                                         dtpLocation{bounds.Left(), bounds.Top()}}) {
                dtpPagePlaceData model;
                ASSERT_TRUE(adapter().getColumnData(model, at, false));
                EXPECT_EQ(model.pageIndex, index);
                EXPECT_EQ(model.top, bounds.Top());
            }
            const auto own = itemOf.find(nthPage(index).Get());
            EXPECT_EQ(itemsOfPage(index), own == itemOf.end() ? std::vector<UID>{} : std::vector<UID>{own->second});
        }
    }

    std::map<uint32_t, UID> itemOf;  // by page
};

}  // namespace

TEST_F(inKARNDocumentPageMapTest, PagesInsertedInTheMiddleAreFoundAndTheUndoneDocumentAnswersAsBefore) {
    build(9);
    expectEveryPageFound("as built");
    const UIDRef spread(db(), builder.GetSpread(2));
    InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kNewPageCmdBoss));
    QueryOn<IPageCmdData>(insert)->Set(PageCmdData{spread, 2, 1, kPMPageSizeNeighbor, {}});
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
    ASSERT_EQ(pageCount(), 11);
    expectEveryPageFound("two pages inserted in spread 2");
    ASSERT_TRUE(processor().Undo(db()));
    ASSERT_EQ(pageCount(), 9);
    expectEveryPageFound("undone");
    ASSERT_TRUE(processor().Redo(db()));
    ASSERT_EQ(pageCount(), 11);
    expectEveryPageFound("redone");
}

TEST_F(inKARNDocumentPageMapTest, TheSearchStopsAtTheFirstPageWithoutGeometryAndGoesOnOnceItIsBack) {
    build(6);
    const PMRect second = boundsOf(1), fourth = boundsOf(3);
    const dtpLocation onSecond{second.Left() + 10, second.Top() + 10}, onFourth{fourth.Left() + 10, fourth.Top() + 10};
    const auto pageAt = [this](const dtpLocation& at, std::string& logged) {
        dtpPagePlaceData model;
        bool found = false;
        logged = loggedWhile([&] { found = adapter().getColumnData(model, at, false); });
        return found ? static_cast<int>(model.pageIndex) : -1;
    };
    std::string logged;
    ASSERT_EQ(pageAt(onFourth, logged), 3);

    db()->GetObject(nthPage(2))->HideInterface(IID_IGEOMETRY);
    EXPECT_EQ(pageAt(onSecond, logged), 1);
    EXPECT_EQ(pageAt(onFourth, logged), -1);
    EXPECT_THAT(logged, HasSubstr(", pageGeometry\n"));
    // Outside every page the nearest one is not looked for either.
    EXPECT_EQ(pageAt(dtpLocation{fourth.Right() + 500, fourth.Top()}, logged), -1);
    EXPECT_THAT(logged, HasSubstr(", pageGeometry\n"));

    db()->GetObject(nthPage(2))->RevealInterface(IID_IGEOMETRY);
    EXPECT_EQ(pageAt(onFourth, logged), 3);
    EXPECT_EQ(logged, "");
}

TEST_F(inKARNDocumentPageMapTest, APageIndexFindsItsSpreadUnlessAnEarlierSpreadLacksGeometry) {
    build(6);  // spreads: {0}, {1, 2}, {3, 4}, {5}
    ASSERT_EQ(itemsOfPage(4), std::vector<UID>{itemOf[nthPage(4).Get()]});

    db()->GetObject(builder.GetSpread(1))->HideInterface(IID_IGEOMETRY);
    EXPECT_EQ(itemsOfPage(0), std::vector<UID>{itemOf[nthPage(0).Get()]});
    std::string logged = loggedWhile([&] { EXPECT_TRUE(itemsOfPage(4).empty()); });
    EXPECT_THAT(logged, HasSubstr(", nthSpreadGeom\n"));
    logged = loggedWhile([&] { EXPECT_TRUE(itemsOfPage(6).empty()); });
    EXPECT_THAT(logged, HasSubstr(", nthSpreadGeom\n"));

    db()->GetObject(builder.GetSpread(1))->RevealInterface(IID_IGEOMETRY);
    logged = loggedWhile([&] { EXPECT_EQ(itemsOfPage(4), std::vector<UID>{itemOf[nthPage(4).Get()]}); });
    EXPECT_EQ(logged, "");
    // Past the last page the walk runs out without an assert.
    logged = loggedWhile([&] { EXPECT_TRUE(itemsOfPage(6).empty()); });
    EXPECT_THAT(logged, HasSubstr("theSpread"));
}

TEST_F(inKARNDocumentPageMapTest, InASpreadOfManyPagesAPageYieldsTheEarlierPagesItemsReachingOntoItPageByPage) {
    // Six pages in one spread: an island spread, as New Spread makes it.
    builder.PageSize(600, 800).Margins(36, 36, 36, 36).Pages(1).Build();
    InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kNewSpreadCmdBoss));
    QueryOn<INewSpreadCmdData>(insert)->Set(NewSpreadCmdData{builder.GetDocument(), 1, -1, 6, kPMPageSizeDefault, {}});
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
    InterfacePtr<ICommand> first(CmdUtils::CreateCommand(kDeleteSpreadCmdBoss));
    first->SetItemList(UIDList(UIDRef(db(), builder.GetSpread(0))));
    ASSERT_EQ(CmdUtils::ProcessCommand(first), kSuccess);
    ASSERT_EQ(pageCount(), 6);
    // Page-relative bounds: the spread's pages lie side by side, 600 points wide.
    const UID early = builder.Rectangle(1, PMRect(200, 60, 1250, 160)).GetUID();      // page 2's, onto page 3
    const UID second = builder.Rectangle(2, PMRect(100, 300, 700, 360)).GetUID();     // page 2's, onto page 3
    const UID third = builder.Rectangle(3, PMRect(50, 60, 150, 160)).GetUID();
    builder.Rectangle(2, PMRect(100, 400, 600, 460));                                  // touches page 3 only
    const UID fromOne = builder.Rectangle(1, PMRect(0, 500, 1300, 560)).GetUID();     // page 1's, onto page 3
    builder.Rectangle(4, PMRect(-100, 700, 300, 760));                                 // page 4's, reaching back
    // The earlier pages' items reaching onto page 3 page by page, each page's in the
    // spread's order, then page 3's own.
    EXPECT_EQ(itemsOfPage(3), (std::vector<UID>{fromOne, early, second, third}));
    EXPECT_EQ(itemsOfPage(0), std::vector<UID>{});
}

}  // namespace inkarndocumentpagemaptest
