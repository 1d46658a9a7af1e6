#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IGeometryUtils.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ITransform.h"
#include "host/doc/IGeometry.h"
#include "host/doc/QueryUtils.h"

namespace keptgeometrytest {

using namespace doctests;

namespace {
constexpr PMReal kWidth = 600;
constexpr PMReal kHeight = 800;
constexpr PMReal kSpreadStep = kHeight + 72;  // a single-page spread and the gap below it

// Four single-sided pages, one spread each, with a rectangle on each. Every look-up is asked
// before each change, so that what the document keeps from it is there to go stale.
class HostDocKeptGeometry : public DocFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(builder.Pages(4).PageSize(kWidth, kHeight).Build().GetDataBase()) << builder.GetLastError();
        ASSERT_EQ(DocAccess::GetSpreads(DB()).size(), 4u);
        for (int32_t page = 0; page < 4; ++page) {
            items.push_back(builder.Rectangle(page, PMRect(10 + 10 * page, 20, 110, 120)));
            ASSERT_TRUE(items.back().GetDataBase()) << builder.GetLastError();
            pages.push_back(builder.GetPage(page));
        }
    }

    PMRect Pasteboard(const UIDRef& item) {
        InterfacePtr<ITransform> transform = Query<ITransform>(item);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
        const PMRect inner = transform->GetInnerToPasteboardMatrix().TransformBounds(geometry->GetPathBoundingBox());
        EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item), inner);
        return inner;
    }
    UID Owner(const UIDRef& item) { return QueryUtils<IPageUtils>()->GetOwnerPageUID(item); }

    // Item i's rectangle on the page at x, in the spread of that index.
    static PMRect Expected(size_t i, int32_t spread, PMReal pageLeft = 0) {
        return PMRect(pageLeft + 10 + 10 * static_cast<PMReal>(i), spread * kSpreadStep + 20, pageLeft + 110,
                      spread * kSpreadStep + 120);
    }

    void ExpectAt(const std::vector<int32_t>& spreads, PMReal firstPageLeft = 0) {
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            if (spreads[i] < 0) {
                EXPECT_FALSE(DB()->GetObject(items[i].GetUID()));
                continue;
            }
            EXPECT_EQ(Pasteboard(items[i]), Expected(i, spreads[i], i == 0 ? firstPageLeft : 0));
            EXPECT_EQ(Owner(items[i]), pages[i]);
        }
    }

    ErrorCode NewPageBefore(int32_t spread) {
        return Run(kNewPageCmdBoss, UIDList(),
                   With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(spread)), 1, 0, kPMPageSizeNeighbor, {}}));
    }

    std::vector<UIDRef> items;
    std::vector<UID> pages;
};

TEST_F(HostDocKeptGeometry, ItemsFollowTheirPagesWhenPagesGoBeforeThemAndComeBackWithUndo) {
    ExpectAt({0, 1, 2, 3});
    UIDList first(DB());
    first.Append(pages[0]);
    ASSERT_EQ(Run(kDeletePageCmdBoss, first, With<IBoolData>(false)), kSuccess) << lastError;
    ExpectAt({-1, 0, 1, 2});
    ASSERT_TRUE(Processor().Undo(DB()));
    ExpectAt({0, 1, 2, 3});
    ASSERT_TRUE(Processor().Redo(DB()));
    ExpectAt({-1, 0, 1, 2});
}

TEST_F(HostDocKeptGeometry, AnInsertedPageMovesTheItemsOfTheLaterPagesToTheirSpreads) {
    ExpectAt({0, 1, 2, 3});
    // A single-sided page is a spread of its own: the new page keeps spread 0, the old one
    // goes to a new spread after it, and every later page lies one spread further down.
    ASSERT_EQ(NewPageBefore(0), kSuccess) << lastError;
    ExpectAt({1, 2, 3, 4});
    ASSERT_TRUE(Processor().Undo(DB()));
    ExpectAt({0, 1, 2, 3});
}

TEST_F(HostDocKeptGeometry, ATallerPageMakesItsSpreadTallerAndMovesTheSpreadsBelow) {
    ExpectAt({0, 1, 2, 3});
    // A page 200 taller before the page of spread 1 keeps that spread, 200 taller; the old
    // page and those after it lie one spread further down and 200 lower.
    ASSERT_EQ(Run(kNewPageCmdBoss, UIDList(),
                  With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(1)), 1, 0, kPMPageSizeGiven,
                                                 PMRect(0, 0, kWidth, kHeight + 200)})),
              kSuccess)
        << lastError;
    EXPECT_EQ(Pasteboard(items[0]), Expected(0, 0));
    EXPECT_EQ(Pasteboard(items[1]), Expected(1, 2).Offset(0, 200));
    EXPECT_EQ(Pasteboard(items[2]), Expected(2, 3).Offset(0, 200));
    EXPECT_EQ(Pasteboard(items[3]), Expected(3, 4).Offset(0, 200));
    ASSERT_TRUE(Processor().Undo(DB()));
    ExpectAt({0, 1, 2, 3});
}
}  // namespace

}  // namespace keptgeometrytest
