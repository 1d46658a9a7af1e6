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
#include "indesign/logicCode/inKARNDocumentPageMap.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace inkarndocumentpagemaptest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

class inKARNDocumentPageMapTest : public LogicDocumentFixture {
public:
    // For the changes made from a table.
    using LogicDocumentFixture::builder;
    using LogicDocumentFixture::db;
    using LogicDocumentFixture::processor;

    // Facing pages, page 0 alone and then two to a spread, each with a rectangle of its own.
    void build(int32_t pages) {
        builder.PageSize(600, 800).Margins(36, 36, 36, 36).Facing().Pages(pages).Build();
        for (int32_t page = 0; page < pages; ++page)
            itemOf[builder.GetPage(page).Get()] = {builder.Rectangle(page, PMRect(50, 60, 150, 160)).GetUID()};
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
            EXPECT_EQ(itemsOfPage(index), own == itemOf.end() ? std::vector<UID>{} : own->second);
        }
    }

    std::map<uint32_t, std::vector<UID>> itemOf;  // by page, in the order made
};

// The kept map answers as one read anew from the whole document: the same spreads, pages,
// bounds and pages found at each page's middle and corner.
void expectSameAsReadWhole(const inKARNDocumentPageMap& kept, const inKARNDocumentPageMap& whole) {
    ASSERT_EQ(kept.spreads().size(), whole.spreads().size());
    for (size_t index = 0; index < whole.spreads().size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(kept.spreads()[index].spread, whole.spreads()[index].spread);
        EXPECT_EQ(kept.spreads()[index].firstPage, whole.spreads()[index].firstPage);
        EXPECT_EQ(kept.spreads()[index].pageCount, whole.spreads()[index].pageCount);
        EXPECT_EQ(kept.spreads()[index].missing, whole.spreads()[index].missing);
    }
    ASSERT_EQ(kept.pageCount(), whole.pageCount());
    ASSERT_EQ(kept.firstPageWithoutGeometry(), whole.firstPageWithoutGeometry());
    for (int32_t index = 0; index < whole.firstPageWithoutGeometry(); ++index) {
        SCOPED_TRACE(index);
        const PMRect bounds = whole.pageBounds(index);
        EXPECT_EQ(kept.pageBounds(index), bounds);
        EXPECT_EQ(kept.spreadForPage(index) - kept.spreads().data(), whole.spreadForPage(index) - whole.spreads().data());
        for (const dtpLocation at : {dtpLocation{(bounds.Left() + bounds.Right()) / 2, (bounds.Top() + bounds.Bottom()) / 2},
                                     dtpLocation{bounds.Left(), bounds.Top()}, dtpLocation{bounds.Right(), bounds.Bottom()}})
            EXPECT_EQ(kept.firstPageHolding(at), whole.firstPageHolding(at));
    }
}

// How the layout changes, and at most how many pages the kept map may read again for it.
struct LayoutChange {
    const char* name;
    std::function<void(inKARNDocumentPageMapTest&)> make;
    int32_t mostPagesRead;
};

class KeptPageMapTest : public inKARNDocumentPageMapTest, public ::testing::WithParamInterface<LayoutChange> {};

void newPages(inKARNDocumentPageMapTest& test, int32_t spread, int32_t count, int32_t position) {
    InterfacePtr<ICommand> insert(CmdUtils::CreateCommand(kNewPageCmdBoss));
    QueryOn<IPageCmdData>(insert)->Set(PageCmdData{UIDRef(test.db(), test.builder.GetSpread(spread)), count, position,
                                                   kPMPageSizeNeighbor, {}});
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);
}

constexpr int32_t kPages = 40;  // spreads: {0}, {1, 2}, ... {39}

const LayoutChange kLayoutChanges[] = {
    // The last spread and the new one.
    {"a page added at the end by the connector",
     [](inKARNDocumentPageMapTest& test) { ASSERT_TRUE(test.adapter().insertPages(1, kPages - 1)); }, 2},
    {"two pages added at the end by the host", [](inKARNDocumentPageMapTest& test) { newPages(test, 20, 2, -1); }, 3},
    // From the spread of the new page on: the later pages move.
    {"a page inserted in the middle", [](inKARNDocumentPageMapTest& test) { newPages(test, 10, 1, 1); }, kPages + 1 - 19},
    {"an item placed",
     [](inKARNDocumentPageMapTest& test) {
         test.itemOf[test.builder.GetPage(5).Get()].push_back(test.builder.Rectangle(5, PMRect(10, 10, 20, 20)).GetUID());
     },
     0},
    {"a page added at the end and undone",
     [](inKARNDocumentPageMapTest& test) {
         (void)inKARNDocumentPageMap::of(test.db(), test.builder.GetDocument().GetUID());
         newPages(test, 20, 1, -1);
         (void)inKARNDocumentPageMap::of(test.db(), test.builder.GetDocument().GetUID());
         ASSERT_TRUE(test.processor().Undo(test.db()));
     },
     kPages},
};

TEST_P(KeptPageMapTest, AChangedLayoutIsReadFromWhereItChangedAndAnswersAsTheWholeDocumentRead) {
    build(kPages);
    const UID document = builder.GetDocument().GetUID();
    // Held, so that a change makes a map of its own.
    const std::shared_ptr<const inKARNDocumentPageMap> first = inKARNDocumentPageMap::of(db(), document);
    ASSERT_EQ(first->pageCount(), kPages);
    GetParam().make(*this);
    const std::shared_ptr<const inKARNDocumentPageMap> kept = inKARNDocumentPageMap::of(db(), document);
    ASSERT_TRUE(kept);
    EXPECT_LE(kept == first ? 0 : kept->pagesRead(), GetParam().mostPagesRead);
    expectSameAsReadWhole(*kept, inKARNDocumentPageMap::readWhole(db(), document));
    expectEveryPageFound("changed");
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptPageMapTest, ::testing::ValuesIn(kLayoutChanges),
                         [](const ::testing::TestParamInfo<LayoutChange>& info) {
                             std::string name;
                             for (const char* at = info.param.name; *at != 0; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                             return name;
                         });

TEST_F(inKARNDocumentPageMapTest, PagesAddedOneByOneAtTheEndAreReadOnceEach) {
    build(3);
    const UID document = builder.GetDocument().GetUID();
    int32_t read = inKARNDocumentPageMap::of(db(), document)->pagesRead();
    EXPECT_EQ(read, 3);
    for (int32_t added = 1; added <= 30; ++added) {
        ASSERT_TRUE(adapter().insertPages(1, 3 + added - 2));
        const std::shared_ptr<const inKARNDocumentPageMap> kept = inKARNDocumentPageMap::of(db(), document);
        ASSERT_EQ(kept->pageCount(), 3 + added);
        read += kept->pagesRead();
    }
    // Per page added, the new page and the last spread's, at most; reading the whole document
    // each time would be over 500.
    EXPECT_LE(read, 3 + 3 * 30);
    expectSameAsReadWhole(*inKARNDocumentPageMap::of(db(), document), inKARNDocumentPageMap::readWhole(db(), document));
}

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
    ASSERT_EQ(itemsOfPage(4), itemOf[nthPage(4).Get()]);

    db()->GetObject(builder.GetSpread(1))->HideInterface(IID_IGEOMETRY);
    EXPECT_EQ(itemsOfPage(0), std::vector<UID>{itemOf[nthPage(0).Get()]});
    std::string logged = loggedWhile([&] { EXPECT_TRUE(itemsOfPage(4).empty()); });
    EXPECT_THAT(logged, HasSubstr(", nthSpreadGeom\n"));
    logged = loggedWhile([&] { EXPECT_TRUE(itemsOfPage(6).empty()); });
    EXPECT_THAT(logged, HasSubstr(", nthSpreadGeom\n"));

    db()->GetObject(builder.GetSpread(1))->RevealInterface(IID_IGEOMETRY);
    logged = loggedWhile([&] { EXPECT_EQ(itemsOfPage(4), itemOf[nthPage(4).Get()]); });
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
