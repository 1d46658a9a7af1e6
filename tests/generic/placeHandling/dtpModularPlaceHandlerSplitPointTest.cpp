// Where a pass of the modular placement may end, over real frames: the split point moved
// upwards to what may be cut and by the minimum split size, or downwards for an object too
// tall for its column; the candidates of a pass, with the look at the next page for items
// that reach past the page's right edge.

#include "generic/dtpPageItem.h"
#include "generic/dtpTemplateItem.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlacementPassFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dtpmodularplacehandlersplitpointtest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct SplitPointCase {
    const char* name;
    // A splittable text frame filled with text, else an unsplittable frame.
    bool splittable;
    double top;
    double bottom;
    bool minMode;
    double minSplit;
    double from;
    double to;
};

void PrintTo(const SplitPointCase& c, std::ostream* os) { *os << c.name; }

const SplitPointCase kSplitPointCases[] = {
    {"UpwardsAnUnsplittableFrameTakesThePointToItsTop", false, 200, 400, true, 0, 300, 200},
    {"UpwardsASplittableFrameKeepsThePoint", true, 200, 600, true, 0, 300, 300},
    {"UpwardsAPartBelowTheMinimumSplitSizeTakesThePointToTheTop", true, 200, 600, true, 100.5, 300, 200},
    {"UpwardsAPartOfExactlyTheMinimumSplitSizeStays", true, 200, 600, true, 100, 300, 300},
    {"UpwardsATopWithinAThousandthPullsThePointUp", false, 300.0005, 400, true, 0, 300.0009, 300.0005},
    {"UpwardsAFrameAboveThePointLeavesIt", false, 100, 200, true, 0, 300, 300},
    {"DownwardsAnUnsplittableFrameTakesThePointToItsBottom", false, 200, 400, false, 0, 300, 400},
    {"DownwardsASplittableFrameKeepsThePoint", true, 200, 600, false, 0, 300, 300},
    {"DownwardsABottomWithinAThousandthPushesThePointDown", false, 200, 300.0005, false, 0, 299.9997, 300.0005},
};

class dtpModularPlaceHandlerAdjustSplitPointTest : public placetest::PlacementPassFixture,
                                                   public testing::WithParamInterface<SplitPointCase> {};

}  // namespace

TEST_P(dtpModularPlaceHandlerAdjustSplitPointTest, MovesThePointUntilItCutsOnlyWhatMayBeCut) {
    const SplitPointCase& c = GetParam();
    start();
    takeItems({c.splittable ? textFrame(c.top, c.bottom, c.bottom) : box(c.top, c.bottom)});

    double point = y(c.from);
    pass->adjustSplitPoint(items, point, c.minMode, c.minSplit);

    EXPECT_NEAR(onPage(point), c.to, 0.00001);
}

INSTANTIATE_TEST_SUITE_P(Frames, dtpModularPlaceHandlerAdjustSplitPointTest, testing::ValuesIn(kSplitPointCases),
                         [](const testing::TestParamInfo<SplitPointCase>& info) { return std::string(info.param.name); });

namespace {

// A frame whose every split position answer sends the position back where it came from.
class SwingingItem : public dtpPageItem {
public:
    SwingingItem(double top, double bottom) : fTop(top), fBottom(bottom) {}
    bool getLocation(double& left, double& top, double& right, double& bottom, bool, bool) const override {
        left = 100;
        top = fTop;
        right = 200;
        bottom = fBottom;
        return true;
    }
    bool canMove() const override { return true; }
    bool canSplit(double* position, bool) override {
        ++answers;
        if (position != nullptr) *position = *position == fTop + 50 ? fTop + 60 : fTop + 50;
        return true;
    }
    int answers = 0;

private:
    double fTop;
    double fBottom;
};

using dtpModularPlaceHandlerSplitPointTest = placetest::PlacementPassFixture;

}  // namespace

TEST_F(dtpModularPlaceHandlerSplitPointTest, APointThatNeverSettlesIsGivenUpAfterAHundredChecks) {
    start();
    for (const bool minMode : {true, false}) {
        SCOPED_TRACE(minMode ? "upwards" : "downwards");
        auto swinging = std::make_unique<SwingingItem>(y(100), y(400));
        SwingingItem* frame = swinging.get();
        std::unique_ptr<dtpPageItem> pageItem = std::move(swinging);
        std::vector<dtpTemplateItem*> list{new dtpTemplateItem(pageItem, nullptr, false)};

        double point = y(150);
        const std::string logged = loggedWhile([&] { pass->adjustSplitPoint(list, point, minMode, 0); });

        EXPECT_EQ(frame->answers, 100);
        EXPECT_THAT(logged, HasSubstr("ERR "));
        EXPECT_THAT(logged, HasSubstr("split point still moving after 100 checks"));
        EXPECT_NEAR(onPage(point), 150, 0.00001) << "the last point, after an even number of swings";
        dtpPlaceHandler::deleteItemList(list);
    }
}

namespace {

struct TallCase {
    const char* name;
    bool splittable;
    bool balancing;
    double endsAt;
};

void PrintTo(const TallCase& c, std::ostream* os) { *os << c.name; }

// One frame from the column top to below the page: the text of the splittable one is a
// graphic 800 high, which no cut above the column's end can keep.
const TallCase kTallCases[] = {
    {"AnUnsplittableFrameIsTakenWhole", false, false, 900},
    {"ASplittableFrameIsCutAtTheColumnEnd", true, false, 764},
    {"WithBalancingTheRequestStops", false, true, 900},
};

class dtpModularPlaceHandlerTooTallTest : public placetest::PlacementPassFixture,
                                          public testing::WithParamInterface<TallCase> {};

}  // namespace

TEST_P(dtpModularPlaceHandlerTooTallTest, AnObjectTooTallForAnEmptyColumnIsPlacedOverflowing) {
    const TallCase& c = GetParam();
    start();
    UIDRef frame;
    if (c.splittable) {
        frame = textFrame(kColumnTop, 900, kColumnTop);
        text.Insert(text.Story(frame), 0, "\xEF\xBF\xBC");
        inlineAt(text.Story(frame), 0, PMRect(0, 0, 100, 800));
    } else {
        frame = box(kColumnTop, 900);
    }
    takeItems({frame});
    request.columnBalancing.balancingOn = c.balancing;

    double placeEnd = y(kColumnBottom);
    std::vector<dtpTemplateItem*> candidates;
    const std::string logged = loggedWhile([&] { candidates = pass->getRemoveCandidates(items, placeEnd, 0); });

    EXPECT_EQ(candidates, items);
    EXPECT_NEAR(onPage(placeEnd), c.endsAt, 0.0001);
    EXPECT_EQ(request.columnBalancing.outOfSpace, c.balancing);
    EXPECT_THAT(logged, HasSubstr("Item on Page Index 0 is too tall for the page."));
    if (c.balancing) {
        EXPECT_THAT(logged, HasSubstr("DBG columnBalancing"));
    } else {
        EXPECT_THAT(logged, HasSubstr("WRN "));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, dtpModularPlaceHandlerTooTallTest, testing::ValuesIn(kTallCases),
                         [](const testing::TestParamInfo<TallCase>& info) { return std::string(info.param.name); });

// The same frame below an item at the column top fits no column either, but the column was
// not empty: it waits for the next one.
TEST_F(dtpModularPlaceHandlerSplitPointTest, AnUnsplittableFrameBelowTheColumnTopEndsTheFreeSpace) {
    start();
    takeItems({box(kColumnTop, 100), box(120, 900)});

    double placeEnd = y(kColumnBottom);
    std::vector<dtpTemplateItem*> candidates;
    const std::string logged = loggedWhile([&] { candidates = pass->getRemoveCandidates(items, placeEnd, 0); });

    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(candidates, std::vector<dtpTemplateItem*>{items[0]});
    EXPECT_NEAR(onPage(placeEnd), 120, 0.0001);
    EXPECT_THAT(logged, Not(HasSubstr("too tall")));
}

TEST_F(dtpModularPlaceHandlerSplitPointTest, AnItemWithoutFrameIsDroppedFromTheList) {
    start();
    takeItems({box(kColumnTop, 100)});
    std::unique_ptr<dtpPageItem> none;
    items.insert(items.begin(), new dtpTemplateItem(none, nullptr, false));
    dtpTemplateItem* kept = items[1];

    double placeEnd = y(kColumnBottom);
    std::vector<dtpTemplateItem*> candidates;
    const std::string logged = loggedWhile([&] { candidates = pass->getRemoveCandidates(items, placeEnd, 0); });

    EXPECT_EQ(items, std::vector<dtpTemplateItem*>{kept});
    EXPECT_EQ(candidates, std::vector<dtpTemplateItem*>{kept});
    EXPECT_THAT(logged, HasSubstr("removeDoneItems has invalid item. 0"));
}

namespace {

struct NextPageCase {
    const char* name;
    bool facing;
    int32_t page;
    bool wideItemIsCandidate;
    // How far the shifted frame stands right of where it was taken.
    double shiftLeft;
};

void PrintTo(const NextPageCase& c, std::ostream* os) { *os << c.name; }

// An item right of the first column that reaches past the page's right edge: on pages one
// under the other it belongs to the next page; on the left page of a spread it reaches onto
// the right page, whose left edge tells that a page pushed the frames to the right.
const NextPageCase kNextPageCases[] = {
    {"PagesOneUnderTheOther", false, 0, false, 30},
    {"TheLeftPageOfASpread", true, 1, true, 0},
};

class dtpModularPlaceHandlerNextPageTest : public placetest::PlacementPassFixture,
                                           public testing::WithParamInterface<NextPageCase> {
protected:
    dtpModularPlaceHandlerNextPageTest() : PlacementPassFixture(3) {}
};

}  // namespace

TEST_P(dtpModularPlaceHandlerNextPageTest, AnItemPastThePageEdgeLooksAtTheNextPage) {
    const NextPageCase& c = GetParam();
    if (c.facing) builder.Facing();
    start(c.page);
    const UIDRef shifted = box(kColumnTop, 100);
    const UIDRef wide = box(200, 260, 400, 650);
    takeItems({shifted, wide});
    dtpTemplateItem* wideItem = itemOf(wide);
    dtpTemplateItem* shiftedItem = itemOf(shifted);
    const double takenLeft = shiftedItem->getLeft(0);
    inKARNLogicUtils::createPageItem(shifted)->move(30, 0);

    double placeEnd = y(kColumnBottom);
    std::vector<dtpTemplateItem*> candidates;
    const std::string logged = loggedWhile([&] { candidates = pass->getRemoveCandidates(items, placeEnd, 0); });

    std::vector<dtpTemplateItem*> expected{shiftedItem};
    if (c.wideItemIsCandidate) expected.push_back(wideItem);
    EXPECT_EQ(candidates, expected);
    EXPECT_NEAR(onPage(placeEnd), c.wideItemIsCandidate ? kColumnBottom : 200, 0.0001);
    EXPECT_EQ(request.columnBalancing.currentBalancePage, 1);
    EXPECT_THAT(logged, HasSubstr("getRemoveCandidates Increment current balance page"));
    EXPECT_NEAR(shiftedItem->getLeft(0) - takenLeft, c.shiftLeft, 0.0001);
    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 3) << "the next page was there";
}

INSTANTIATE_TEST_SUITE_P(Pages, dtpModularPlaceHandlerNextPageTest, testing::ValuesIn(kNextPageCases),
                         [](const testing::TestParamInfo<NextPageCase>& info) { return std::string(info.param.name); });

// On the last page the look at the next page makes one, and the balance page follows it.
TEST_F(dtpModularPlaceHandlerSplitPointTest, TheLookAtTheNextPageOfTheLastPageAddsOne) {
    start(1);
    takeItems({box(200, 260, 400, 650)});

    double placeEnd = y(kColumnBottom);
    pass->getRemoveCandidates(items, placeEnd, 0);

    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 3);
    EXPECT_EQ(request.columnBalancing.currentBalancePage, 1);
}

}  // namespace dtpmodularplacehandlersplitpointtest
