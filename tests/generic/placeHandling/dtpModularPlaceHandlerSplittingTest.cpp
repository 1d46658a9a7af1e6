// One pass of the modular placement in a column over real frames: which keep-together groups
// are done, cut or moved on, what a pass leaves in the list and in the column's used space,
// and how keep-with-next groups are found and dropped from below a position.

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlacementPassFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dtpmodularplacehandlersplittingtest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Each value makes makeFrames take another branch: the first gives a frame that may not be cut,
// the other two give text frames that differ in whether a cut can leave anything above it.
enum class Kind {
    // An unsplittable frame.
    Box,
    // A splittable text frame whose text fills it.
    Text,
    // A splittable text frame whose one line is a graphic 800 high: no cut above that keeps
    // any text.
    TallLine,
};

// Top and bottom are positions on the page. The flag binds a frame to the one listed after it and
// defaults to false, so that most rows need only three values.
struct Frame {
    Kind kind;
    double top;
    double bottom;
    bool keepWithNext = false;
};

// One run of getRemoveItems: the frames it starts from, the place end handed in, and what must
// come out. Done and split hold indices into frames, because the items they stand for exist only
// once the test has built them.
struct RemoveCase {
    const char* name;
    std::vector<Frame> frames;
    // On the page.
    double placeEnd;
    // Handed on as the pass's fixedFirst argument. When nothing fits, it turns "move on" into
    // "place everything", even a frame outside the first group.
    bool fixedFirst;
    std::vector<int> done;
    std::vector<int> split;
    // The place end after the call, which changes it in place: 764 becomes 200 when the lowest
    // finished frame ends there, and 200 becomes 100 when a group starting at 100 moves on.
    double endsAt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RemoveCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

// The column runs from 36 to 764, so a first frame at 36 stands at its top and one at 100 does
// not. Two frames kept together with the place end at 200 show the difference: from 100 to 300 the
// group moves on and the end drops back to 100, while from 36 to 300 both are done and the end
// grows to 300. A graphic line that cannot be cut keeps its whole item, yet the end stays at 764
// and does not follow the frame to 900.
const RemoveCase kRemoveCases[] = {
    {"WhatFitsIsDoneAndTheEndIsTheLowestBottom",
     {{Kind::Box, 36, 100}, {Kind::Box, 120, 200}}, 764, false, {0, 1}, {}, 200},
    {"AnItemBelowThePlaceEndIsLeft",
     {{Kind::Box, 36, 100}, {Kind::Box, 300, 400}}, 250, false, {0}, {}, 100},
    {"AGroupBelowTheColumnTopThatCannotSplitMovesOn",
     {{Kind::Box, 100, 160, true}, {Kind::Box, 170, 300}}, 200, false, {}, {}, 100},
    {"AnUnsplittableGroupAtTheColumnTopIsPlacedAnyway",
     {{Kind::Box, 36, 100, true}, {Kind::Box, 110, 300}}, 200, false, {0, 1}, {}, 300},
    {"ASplittableLastItemStartingBelowThePlaceEndAtTheColumnTopIsTakenWhole",
     {{Kind::Box, 36, 100, true}, {Kind::Text, 170, 600}}, 150, false, {0, 1}, {}, 600},
    {"ASplittableLastItemIsCutAtThePlaceEnd",
     {{Kind::Box, 36, 100, true}, {Kind::Text, 110, 600}}, 300, false, {0}, {1}, 300},
    {"AGroupBelowTheColumnTopIsCutToo",
     {{Kind::Box, 100, 160, true}, {Kind::Text, 170, 600}}, 300, false, {0}, {1}, 300},
    {"AFailedSplitAtTheColumnTopKeepsTheWholeItem",
     {{Kind::TallLine, 36, 900}}, 764, false, {0}, {}, 764},
    {"WithAFixedPositionAndNothingFittingEveryItemIsPlacedWhereItStands",
     {{Kind::Box, 100, 160, true}, {Kind::Box, 170, 300}, {Kind::Box, 400, 500}}, 200, true, {0, 1, 2}, {}, 100},
    {"WithAFixedPositionWhatFitsIsDoneAlone",
     {{Kind::Box, 36, 100}, {Kind::Box, 170, 300}}, 150, true, {0}, {}, 100},
};

class dtpModularPlaceHandlerGetRemoveItemsTest : public placetest::PlacementPassFixture,
                                                 public testing::WithParamInterface<RemoveCase> {
protected:
    // Returns the frames in the order of the row, which the row's done and split indices depend
    // on.
    std::vector<UIDRef> makeFrames(const std::vector<Frame>& frames) {
        std::vector<UIDRef> made;
        for (const Frame& frame : frames) {
            switch (frame.kind) {
                case Kind::Box: made.push_back(box(frame.top, frame.bottom)); break;
                case Kind::Text: made.push_back(textFrame(frame.top, frame.bottom, frame.bottom)); break;
                case Kind::TallLine:
                    // The frame's top is passed where the Text kind passes its bottom, as the
                    // content here comes from the graphic inserted next.
                    made.push_back(textFrame(frame.top, frame.bottom, frame.top));
                    text.Insert(text.Story(made.back()), 0, "\xEF\xBF\xBC");
                    // At 800 high the graphic exceeds the 728 between the column's top and bottom,
                    // so its line fits no column. It goes to index 0, where the line before has
                    // just inserted its character.
                    inlineAt(text.Story(made.back()), 0, PMRect(0, 0, 100, 800));
                    break;
            }
            // Has to happen before takeItems, which builds the items with their links from the
            // frames as they then are.
            if (frame.keepWithNext) keepWithNext(made.back());
        }
        return made;
    }
};

}  // namespace

// Turns the row's indices into item pointers, runs getRemoveItems once and compares both lists by
// identity and order, then checks the end it wrote back.
TEST_P(dtpModularPlaceHandlerGetRemoveItemsTest, DecidesEachKeepTogetherGroupByTheCaseTable) {
    const RemoveCase& c = GetParam();
    start();
    const std::vector<UIDRef> frames = makeFrames(c.frames);
    takeItems(frames);
    ASSERT_EQ(items.size(), frames.size());
    // The expected pointers are looked up before the call, so they do not depend on what the pass
    // leaves in the list.
    std::vector<dtpTemplateItem*> expectedDone;
    for (const int index : c.done) expectedDone.push_back(itemOf(frames[static_cast<std::size_t>(index)]));
    std::vector<dtpTemplateItem*> expectedSplit;
    for (const int index : c.split) expectedSplit.push_back(itemOf(frames[static_cast<std::size_t>(index)]));

    double placeEnd = y(c.placeEnd);
    std::vector<dtpTemplateItem*> split;
    const std::vector<dtpTemplateItem*> done = pass->getRemoveItems(items, placeEnd, split, c.fixedFirst, 0);

    EXPECT_EQ(done, expectedDone);
    EXPECT_EQ(split, expectedSplit);
    EXPECT_NEAR(onPage(placeEnd), c.endsAt, 0.0001);
    // A cut item lives on as its own remainder, and the part that stays hangs below it as a split
    // part. For a text from 110 to 600 cut at 300, the part ends at 300 and the item now starts at
    // 300. Rows without a split skip the loop.
    for (const dtpTemplateItem* cut : split) {
        // Fatal on purpose: front() on an empty list of parts would be undefined.
        ASSERT_EQ(cut->getSplitParts().size(), 1u);
        EXPECT_NEAR(onPage(cut->getSplitParts().front()->getBottom(0)), c.placeEnd, 0.0001) << "the part that stays";
        EXPECT_NEAR(onPage(cut->getTop(0)), c.placeEnd, 0.0001) << "the remainder goes on from the cut";
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Groups, dtpModularPlaceHandlerGetRemoveItemsTest, testing::ValuesIn(kRemoveCases),
                         [](const testing::TestParamInfo<RemoveCase>& info) { return std::string(info.param.name); });

namespace {

// A frame that may be cut anywhere but refuses every cut.
class RefusingItem : public dtpPageItem {
public:
    RefusingItem(double top, double bottom, double left, double right)
        : fTop(top), fBottom(bottom), fLeft(left), fRight(right) {}
    // Reports the bounds given at construction whatever the two flags ask for.
    bool getLocation(double& left, double& top, double& right, double& bottom, bool, bool) const override {
        left = fLeft;
        top = fTop;
        right = fRight;
        bottom = fBottom;
        return true;
    }
    bool canMove() const override { return true; }
    // Leaves the position untouched and agrees to it, so the split point settles where the place
    // end is and the pass goes on to try the cut.
    bool canSplit(double*, bool) override { return true; }
    // The null result is the refusal. Together with the consent of canSplit it reaches the
    // failed-split path, which no lack of permission to cut would lead to.
    std::unique_ptr<dtpPageItem> split(double) override { return nullptr; }

private:
    double fTop;
    double fBottom;
    double fLeft;
    double fRight;
};

using dtpModularPlaceHandlerPassTest = placetest::PlacementPassFixture;

}  // namespace

// The item runs from 200 to 600 and the cut is tried at 400. When it fails, the item is neither
// done nor split and the end goes back to its top at 200. The table's graphic line has the
// opposite outcome, because it starts at the column top.
TEST_F(dtpModularPlaceHandlerPassTest, AFailedSplitBelowTheColumnTopMovesTheItemOn) {
    start();
    // Taken from the model so that the item surely lies within the first column, whose left edge
    // the test does not have to know.
    const double left = pass->model().columns[0].left;
    std::unique_ptr<dtpPageItem> refusing = std::make_unique<RefusingItem>(y(200), y(600), left + 4, left + 100);
    items.push_back(new dtpTemplateItem(refusing, nullptr, false));

    double placeEnd = y(400);
    std::vector<dtpTemplateItem*> split;
    const std::vector<dtpTemplateItem*> done = pass->getRemoveItems(items, placeEnd, split, false, 0);

    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(split.empty());
    EXPECT_NEAR(onPage(placeEnd), 200, 0.0001);
}

// A heading kept with a long description above the column's end: the heading stays, the
// description is cut at the end, and its remainder is what the list keeps.
TEST_F(dtpModularPlaceHandlerPassTest, APassRemovesWhatIsDoneAndKeepsTheRemainderOfTheCutItem) {
    start();
    const UIDRef heading = box(36, 100);
    keepWithNext(heading);
    const UIDRef description = textFrame(110, 1000, 1000);
    const UIDRef below = box(1010, 1030);
    takeItems({heading, description, below});
    // Kept from before the pass, which deletes the heading's item and reorders what the list
    // holds.
    dtpTemplateItem* cut = itemOf(description);
    dtpTemplateItem* moving = itemOf(below);

    // Created after the frames and just before the pass, so that it records the events of the pass
    // alone.
    placetest::EventLog log;
    bool splitFlag = false;
    double endedAt = 0;
    const std::string logged = loggedWhile([&] {
        endedAt = pass->removeDoneItems(items, y(kColumnBottom), splitFlag, false, 0);
    });

    EXPECT_NEAR(onPage(endedAt), kColumnBottom, 0.0001);
    // The description's own item stays in the list as the remainder, followed by the frame at
    // 1010, which starts below the column's end and is left uncut.
    EXPECT_EQ(items, (std::vector<dtpTemplateItem*>{cut, moving}));
    // The order counts: the part that stays is reported first, then the remainder, and the
    // completion of the pass last.
    EXPECT_EQ(log.events, (std::vector<int>{dtpKARNLogicEvent::SplitMountedItemEvent,
                                            dtpKARNLogicEvent::SplitRemainderItemEvent,
                                            dtpKARNLogicEvent::CompletedMountItemsEvent}));
    EXPECT_TRUE(splitFlag) << "the cut lies at the column's end, where continuation notes apply";
    EXPECT_THAT(logged, HasSubstr("No before split notes found"));
    EXPECT_THAT(logged, HasSubstr("found 1 itemsToDelete, 1 split, from 3"));
    // The gap from 100 to 110 stays free: the two ranges are not joined, and the second ends at
    // the cut, not at the description's old bottom of 1000.
    const std::vector<dtpColumnData::UsedRange>& used = pass->model().columns[0].usedRanges;
    ASSERT_EQ(used.size(), 2u) << "the heading and the part of the description that stays";
    EXPECT_NEAR(onPage(used[0].top), 36, 0.0001);
    EXPECT_NEAR(onPage(used[0].bottom), 100, 0.0001);
    EXPECT_NEAR(onPage(used[1].top), 110, 0.0001);
    EXPECT_NEAR(onPage(used[1].bottom), kColumnBottom, 0.0001);
}

// The free space ends above the column's end: no continuation notes, nothing to flag.
TEST_F(dtpModularPlaceHandlerPassTest, APassThatEndsAboveTheColumnEndRaisesNoSplitFlag) {
    start();
    takeItems({box(36, 100), textFrame(110, 600, 600)});

    // Starts as true, so that false afterwards shows the pass itself cleared it.
    bool splitFlag = true;
    double endedAt = 0;
    const std::string logged =
        loggedWhile([&] { endedAt = pass->removeDoneItems(items, y(300), splitFlag, false, 0); });

    EXPECT_NEAR(onPage(endedAt), 300, 0.0001);
    EXPECT_FALSE(splitFlag);
    // Only the remainder is left, now starting at the cut at 300. The assertion is fatal because
    // items[0] is read next.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_NEAR(onPage(items[0]->getTop(0)), 300, 0.0001);
    EXPECT_THAT(logged, Not(HasSubstr("ContinuationNotes")));
}

// Everything fits down to the column's end: nothing continues, no note is wanted.
TEST_F(dtpModularPlaceHandlerPassTest, APassThatPlacesEverythingAtTheColumnEndDropsTheNotes) {
    start();
    takeItems({box(36, 100), textFrame(110, 600, 600)});

    bool splitFlag = true;
    double endedAt = 0;
    const std::string logged =
        loggedWhile([&] { endedAt = pass->removeDoneItems(items, y(kColumnBottom), splitFlag, false, 0); });

    EXPECT_TRUE(items.empty());
    // With nothing left over, the end returned is the lowest bottom, 600, and not the 764 that was
    // offered.
    EXPECT_NEAR(onPage(endedAt), 600, 0.0001);
    EXPECT_FALSE(splitFlag);
    EXPECT_THAT(logged, HasSubstr("Deleting 0 unnecessary continuation notes"));
}

// The group from 100 to 300 overruns the end at 200 and would move on without the fixed position.
// With it, both items count as done and are removed, so no later column is needed for them.
TEST_F(dtpModularPlaceHandlerPassTest, WithAFixedPositionAndNothingFittingThePassEmptiesTheList) {
    start();
    const UIDRef first = box(100, 160);
    keepWithNext(first);
    takeItems({first, box(170, 300)});

    bool splitFlag = false;
    pass->removeDoneItems(items, y(200), splitFlag, true, 0);

    EXPECT_TRUE(items.empty());
}

// The last part record of an auto-pagination mount learns that a pass placed nothing, unless
// the mount is being split again.
TEST_F(dtpModularPlaceHandlerPassTest, APassThatPlacesNothingMarksTheLastPartRecordEmpty) {
    // An empty done list marks the record only in the first row. The third places nothing either,
    // but splitting again leaves the mark unset.
    const struct {
        const char* what;
        bool resplitting;
        bool placesSomething;
        bool empty;
    } cases[] = {
        {"nothing placed", false, false, true},
        {"something placed", false, true, false},
        {"while splitting again", true, false, false},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPlaceHandler::AutopageMountSplitInfo info(nullptr);
        // The mark goes to the last record, so there has to be one before the call.
        info.partMountRecords.push_back(std::make_unique<dtpPlaceHandler::AutopageMountSplitInfo::PartMountRecord>());
        info.resplitting = c.resplitting;
        // This shared pointer now names a local of the loop body, so it must not outlive the
        // round.
        dtpPlaceHandler::fActiveMountSplitInfo = &info;
        const UIDRef frame = box(36, 100);
        std::vector<dtpTemplateItem*> done;
        if (c.placesSomething) {
            takeItems({frame});
            // Copies the pointers only. storeDoneItems must leave the items alive, since they are
            // deleted through the fixture's list below.
            done = items;
        }

        pass->storeDoneItems({}, done);

        EXPECT_EQ(info.partMountRecords.back()->empty, c.empty);
        // Has to empty the list as well as delete its items: the third round takes no items and
        // calls it again, which would otherwise delete the second round's item twice.
        dtpPlaceHandler::deleteItemList(items);
    }
    // The test never resets the pointer itself. Were it still set here, it would point to an info
    // already destroyed.
    EXPECT_EQ(dtpPlaceHandler::fActiveMountSplitInfo, nullptr);
}

namespace {

// Four frames in the first column: the first kept with the second, the second with the
// third; the fourth stands apart in the third column.
class dtpModularPlaceHandlerKeepTogetherTest : public placetest::PlacementPassFixture {
protected:
    void SetUp() override {
        start();
        frames = {box(36, 100), box(110, 160), box(170, 220), box(300, 340, 400, 560)};
        keepWithNext(frames[0]);
        keepWithNext(frames[1]);
        takeItems(frames);
        // The tests below address items by index and rely on list order matching frame order. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(items, itemsOf(frames));
    }
    std::vector<UIDRef> frames;
};

}  // namespace

// Groups are followed forwards only: asked from index 1, the first frame is not included although
// it is kept with the second. An index equal to the list's size gives an empty group.
TEST_F(dtpModularPlaceHandlerKeepTogetherTest, AGroupIsTheItemAndTheChainsOfItsKeepWithNextItems) {
    const std::vector<dtpTemplateItem*> chain = itemsOf({frames[0], frames[1], frames[2]});
    EXPECT_EQ(pass->getItemsToKeepTogether(items, 0), chain);
    EXPECT_EQ(pass->getItemsToKeepTogether(items, 1), (std::vector<dtpTemplateItem*>{chain[1], chain[2]}));
    EXPECT_EQ(pass->getItemsToKeepTogether(items, 2), (std::vector<dtpTemplateItem*>{chain[2]}));
    EXPECT_EQ(pass->getItemsToKeepTogether(items, 3), (std::vector<dtpTemplateItem*>{items[3]}));
    EXPECT_TRUE(pass->getItemsToKeepTogether(items, 4).empty());
}

// Groups whose top lies at or below 0.0001 above the position leave the list whole.
TEST_F(dtpModularPlaceHandlerKeepTogetherTest, EraseItemsBelowDropsWholeGroupsFromTheirTopOn) {
    // At 110.00009 the limit is 109.99999, so the second frame with its top at 110 goes, and the
    // third with it. At 110.00011 the limit is 110.00001 and the second stays. The first frame
    // stays alone at 110, even though it is kept with a frame that is dropped.
    const struct {
        double position;
        std::vector<int> left;
    } cases[] = {
        {110, {0}},
        {110.00009, {0}},
        {110.00011, {0, 1}},
        {300, {0, 1, 2}},
        {340, {0, 1, 2, 3}},
        {20, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Each round works on a fresh copy of the pointers. Dropping one from the list must not
        // delete the item, which later rounds and the fixture still use.
        std::vector<dtpTemplateItem*> list = items;
        std::vector<dtpTemplateItem*> expected;
        for (const int index : c.left) expected.push_back(items[static_cast<std::size_t>(index)]);

        pass->eraseItemsBelow(y(c.position), list);

        EXPECT_EQ(list, expected);
    }
}

// Items that move on do not fit the free space down to its end: the next column is looked for
// from that end, below a used range when one ends it.
TEST_F(dtpModularPlaceHandlerPassTest, APassThatLeavesItemsEndsAtTheEndOfTheFreeSpace) {
    start();
    const UIDRef heading = box(100, 160);
    keepWithNext(heading);
    takeItems({box(kColumnTop, 90), heading, box(170, 900)});

    bool splitFlag = false;
    // The frame from 170 to 900 cannot be cut and takes its heading along. The group's top is 100,
    // but the value returned is the full 764, because items are left.
    const double endedAt = pass->removeDoneItems(items, y(kColumnBottom), splitFlag, false, 0);

    EXPECT_EQ(items.size(), 2u) << "the heading and the frame kept with it";
    EXPECT_NEAR(onPage(endedAt), kColumnBottom, 0.0001);
    const dtpPerformance::Statistics& timed = dtpPerformance::getStatistics();
    // Fatal, since at() below would throw for a missing key.
    ASSERT_EQ(timed.count(dtpPerformance::FunctionState), 1u);
    // Checks only that each step was recorded under its name, not how often or how long it ran.
    for (const wchar_t* operation : {L"getRemoveItems", L"getRemoveCandidates", L"adjustSplitPoint", L"eraseItemsBelow"})
        EXPECT_EQ(timed.at(dtpPerformance::FunctionState).count(operation), 1u) << "timed: " << operation;
}

// Once placed, items are deleted while those that move on still name them as anchors or as
// items kept with them: the move forgets them without touching them.
TEST_F(dtpModularPlaceHandlerPassTest, AfterAMoveLinksToDeletedItemsAreForgotten) {
    start();
    const std::vector<UIDRef> frames{box(kColumnTop, 100), box(110, 160), box(170, 220)};
    keepWithNext(frames[0]);
    keepWithNext(frames[1]);
    takeItems(frames);
    dtpTemplateItem* first = itemOf(frames[0]);
    dtpTemplateItem* middle = itemOf(frames[1]);
    dtpTemplateItem* last = itemOf(frames[2]);
    // Both links to the middle item are proved to exist first, or finding them gone at the end
    // would show nothing.
    ASSERT_EQ(first->getKeepNextItems(), std::vector<dtpTemplateItem*>{middle});
    ASSERT_EQ(last->getTopAnchors().count(middle), 1u);

    // The middle item leaves the list before it is deleted. The list then tells each survivor
    // which of its links still lead to a living item.
    items = {first, last};
    delete middle;
    // Between the delete and this call the survivors hold dangling pointers, so nothing may follow
    // their links until each has been updated.
    for (dtpTemplateItem* item : items) item->updateAfterMove(items);

    EXPECT_TRUE(first->getKeepNextItems().empty());
    // The deleted item's pointer serves only as a key to look up and is not followed.
    EXPECT_EQ(last->getTopAnchors().count(middle), 0u);
}

}  // namespace dtpmodularplacehandlersplittingtest
