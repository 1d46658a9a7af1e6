// The modular placement of a product flowing over columns, with karn-sim serving the sample
// catalogue: a long description is cut at the column's end and goes on at the top of the next
// column, a heading kept with the frame below it moves on with it, and what cannot go anywhere
// else stays in its column overflowing it.

#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpmodularplacehandlersplitplacetest {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace placetest;

namespace {

class dtpModularPlaceHandlerSplitPlaceTest : public ModularPlaceFixture {
protected:
    static void keptWithNext(dtpKARNPageItemDataHolder& data) { data.keepWithNext = true; }

    dtpColumnData column(long pageIndex, std::size_t index) const { return pageModel(pageIndex).columns.at(index); }
};

}  // namespace

TEST_F(dtpModularPlaceHandlerSplitPlaceTest, ALongDescriptionIsCutAtTheColumnEndAndGoesOnAtTheTopOfTheNext) {
    buildDocuments();
    describeTent(40);
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    templateText(0, PMRect(36, 70, 204, 100), "<KARNREF A=\"A-Description\"/>", "Text", splittableAndFitted);
    placeAt(kTent, 0, 0);
    ObservedEvents observed;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed) << logged;
    const std::vector<UIDRef> frames = framesOn(L"Text");
    ASSERT_EQ(frames.size(), 3u) << "the name, the description's first part and its remainder" << logged;
    const dtpColumnData first = column(0, 0);
    const dtpColumnData second = column(0, 1);
    std::vector<UIDRef> inFirst;
    std::vector<UIDRef> inSecond;
    for (const UIDRef& frame : frames) (boundsOf(frame).Left() < second.left ? inFirst : inSecond).push_back(frame);
    ASSERT_EQ(inFirst.size(), 2u);
    ASSERT_EQ(inSecond.size(), 1u);
    EXPECT_DOUBLE_EQ(boundsOf(inFirst[0]).Top(), first.top);
    EXPECT_NEAR(boundsOf(inFirst[1]).Bottom(), first.bottom, 0.001) << "cut at the column's end";
    EXPECT_NEAR(boundsOf(inSecond[0]).Top(), second.top, 0.001) << "the remainder starts at the next column's top";
    EXPECT_NEAR(boundsOf(inSecond[0]).Left(), second.left, 0.001);
    const std::vector<int> split{16, 17, 12, 14};
    EXPECT_NE(std::search(observed.events.begin(), observed.events.end(), split.begin(), split.end()),
              observed.events.end())
        << "the first part stays and the rest moves on";
    ASSERT_FALSE(observed.events.empty());
    EXPECT_EQ(observed.events.back(), 12) << "the remainder is placed in the second column";
    EXPECT_EQ(std::count(observed.events.begin(), observed.events.end(), 15), 1);
    EXPECT_GT(request.destLocation.y, second.top);
    EXPECT_LT(request.destLocation.y, second.bottom);
}

// The heading is kept with the weight below it, which does not fit below the name: both go on
// to the next column with the gap between them.
TEST_F(dtpModularPlaceHandlerSplitPlaceTest, AHeadingKeptWithTheFrameBelowMovesOnWithIt) {
    buildDocuments();
    templateText(0, PMRect(36, 36, 204, 600), "<KARNREF A=\"A-Name\"/>", "Text");
    templateText(0, PMRect(36, 610, 204, 640), "<KARNREF A=\"A-ShortDesc\"/>", "Text", keptWithNext);
    templateText(0, PMRect(36, 650, 204, 790), "<KARNREF A=\"A-Weight\"/>", "Text");
    placeAt(kTent, 0, 0);

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed) << logged;

    const std::vector<UIDRef> frames = framesOn(L"Text");
    ASSERT_EQ(frames.size(), 3u);
    const dtpColumnData first = column(0, 0);
    const dtpColumnData second = column(0, 1);
    EXPECT_DOUBLE_EQ(boundsOf(frames[0]).Left(), first.left) << "the name stays";
    EXPECT_NEAR(boundsOf(frames[1]).Top(), second.top, 0.001);
    EXPECT_NEAR(boundsOf(frames[1]).Left(), second.left, 0.001);
    EXPECT_NEAR(boundsOf(frames[2]).Top() - boundsOf(frames[1]).Bottom(), 10, 0.001);
    EXPECT_NEAR(boundsOf(frames[2]).Left(), second.left, 0.001);
}

// Starting at the column top, the group would fit no other column better.
TEST_F(dtpModularPlaceHandlerSplitPlaceTest, AnUnsplittableGroupAtTheColumnTopIsPlacedAnyway) {
    buildDocuments();
    templateText(0, PMRect(36, 36, 204, 60), "<KARNREF A=\"A-Name\"/>", "Text", keptWithNext);
    templateText(0, PMRect(36, 70, 204, 900), "<KARNREF A=\"A-Weight\"/>", "Text");
    placeAt(kTent, 0, 0);
    ObservedEvents observed;

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed);
    const std::vector<UIDRef> frames = framesOn(L"Text");
    ASSERT_EQ(frames.size(), 2u);
    const dtpColumnData first = column(0, 0);
    EXPECT_DOUBLE_EQ(boundsOf(frames[1]).Left(), first.left);
    EXPECT_GT(boundsOf(frames[1]).Bottom(), first.bottom);
    EXPECT_EQ(std::count(observed.events.begin(), observed.events.end(), 14), 0) << "nothing moved on";
    EXPECT_THAT(logged, Not(HasSubstr("too tall")));
}

TEST_F(dtpModularPlaceHandlerSplitPlaceTest, AnObjectTooTallForAnEmptyColumnIsPlacedOverflowingWithAWarning) {
    buildDocuments();
    templateText(0, PMRect(36, 36, 204, 900), "<KARNREF A=\"A-Weight\"/>", "Text");
    placeAt(kTent, 0, 0);

    bool placed = false;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_TRUE(placed);
    const std::vector<UIDRef> frames = framesOn(L"Text");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(boundsOf(frames[0]).Left(), column(0, 0).left);
    EXPECT_THAT(logged, HasSubstr("WRN "));
    EXPECT_THAT(logged, HasSubstr("Item on Page Index 0 is too tall for the page."));
    EXPECT_FALSE(request.columnBalancing.outOfSpace);
}

// A module wider than every page fits in no column: the handler gives up at its pass bound,
// takes away the pages it added looking for room and the frames it copied, and names the
// object to the user once.
TEST_F(dtpModularPlaceHandlerSplitPlaceTest, AModuleWiderThanEveryPageIsRefusedLeavingThePagesAsTheyWere) {
    templateBuilder.PageSize(1400, 800);
    buildDocuments();
    templateText(0, PMRect(36, 36, 200, 60), "<KARNREF A=\"A-Name\"/>", "Text");
    templateText(0, PMRect(250, 70, 1300, 100), "<KARNREF A=\"A-Weight\"/>", "Text");
    placeAt(kTent, 0, 0);
    const int pages = destination->getDocumentHelper()->getNumPages();
    const std::size_t alertsBefore = alerts().size();

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = handler().place(); });

    EXPECT_FALSE(placed);
    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), pages) << "no page added stays";
    // The name was placed in the first pass: it goes too, with no command sequence around the
    // placement to take it back.
    EXPECT_EQ(framesOn(L"Text").size(), 0u) << "nothing of the module stays";
    EXPECT_THAT(logged, Not(HasSubstr("software assert")));
    EXPECT_THAT(logged, Not(HasSubstr("Don't know how to handle")));
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_THAT(alerts().back().message, HasSubstr("P-1011"));
    EXPECT_THAT(logged, HasSubstr("P-1011"));
}

}  // namespace dtpmodularplacehandlersplitplacetest
