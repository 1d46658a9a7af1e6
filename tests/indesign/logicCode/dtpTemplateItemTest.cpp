// The template item tree over the frames of a template page in the stand-in host: the anchors
// each frame finds among its siblings (the horizontal ones of a group's alignment too), the
// keep-with-next chains, the moves that keep the anchors' distances after a frame grew or its
// anchors were deleted, the deletion of frames inside the tree, the tree rebuilt from its
// records, and the split with its events.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTemplateItem.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TemplatePageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtptemplateitemtest {

namespace {

class dtpTemplateItemTest : public logictest::TemplatePageFixture {
protected:
    std::vector<UIDRef> rects(int32_t page, const std::vector<PMRect>& boxes) {
        std::vector<UIDRef> frames;
        for (const PMRect& box : boxes) {
            frames.push_back(builder.Rectangle(page, box));
            EXPECT_TRUE(frames.back().GetDataBase() != nullptr) << builder.GetLastError();
        }
        return frames;
    }
    static void keepWithNext(const UIDRef& frame) {
        bind(frame, [](dtpKARNPageItemDataHolder& data) { data.keepWithNext = true; });
    }
    static void moveRight(const UIDRef& frame, double by) { inKARNLogicUtils::createPageItem(frame)->move(by, 0); }
    double leftOnPage(const UIDRef& frame, int32_t page) const { return boundsOf(frame).Left() - pageOrigin(page).X(); }
    double topOnPage(const UIDRef& frame, int32_t page) const { return boundsOf(frame).Top() - pageOrigin(page).Y(); }
    std::set<dtpTemplateItem*> nodesOf(const std::vector<UIDRef>& frames, const std::vector<int>& indices) const {
        std::set<dtpTemplateItem*> nodes;
        for (const int index : indices) nodes.insert(nodeOf(frames[static_cast<std::size_t>(index)]));
        return nodes;
    }
};

// What the observers of the logic events saw of the split events.
class SplitWatcher : public Observer {
public:
    SplitWatcher() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        const dtpKARNLogicEvent::Event event = events->getEvent();
        if (event == dtpKARNLogicEvent::SplitMountedItemEvent || event == dtpKARNLogicEvent::SplitRemainderItemEvent)
            seen.emplace_back(event, events->getEventPageItem());
    }
    std::vector<std::pair<int, const dtpPageItem*>> seen;
};

}  // namespace

// The frame at the bottom of each case looks for its anchors among the frames above it.
TEST_F(dtpTemplateItemTest, TheNearestSiblingAboveDecidesTheTopAnchors) {
    const struct {
        const char* what;
        std::vector<PMRect> frames;
        int kind;
        double distance;
        std::vector<int> anchors;
    } cases[] = {
        {"a sibling level with the top is no anchor",
         {PMRect(0, 100, 200, 160), PMRect(100, 100, 300, 150)},
         dtpTemplateItem::kNoTopAnchor,
         0,
         {}},
        {"gaps 10 and 4: both anchor the top to their bottoms at the smaller gap",
         {PMRect(0, 20, 200, 90), PMRect(100, 50, 300, 96), PMRect(50, 100, 250, 150)},
         dtpTemplateItem::kTopToBottom,
         4,
         {0, 1}},
        {"a gap of 2 is nearer than a rise of 3",
         {PMRect(0, 30, 200, 98), PMRect(100, 97, 300, 160), PMRect(50, 100, 250, 150)},
         dtpTemplateItem::kTopToBottom,
         2,
         {0}},
        {"a rise of 3 is nearer than a gap of 4",
         {PMRect(0, 30, 200, 96), PMRect(100, 97, 300, 160), PMRect(50, 100, 250, 150)},
         dtpTemplateItem::kTopToTop,
         3,
         {1}},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = rects(page, c.frames);
        buildRoots(page++);
        const dtpTemplateItem* subject = nodeOf(frames.back());
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->getTopAnchorKind(), c.kind);
        EXPECT_NEAR(subject->getTopAnchorDistance(), c.distance, 1e-9);
        EXPECT_EQ(subject->getTopAnchors(), nodesOf(frames, c.anchors));
    }
}

// Below a frame kept with the next, the highest frame of each horizontal band on its layer is
// kept with it; without the setting the look ends at the first frame below.
TEST_F(dtpTemplateItemTest, KeepWithNextTakesTheFirstFrameOfEachBandBelowUnlessItIsOff) {
    const struct {
        const char* what;
        bool keepNext;
        std::vector<int> kept;
    } cases[] = {
        {"on", true, {1, 3}},
        {"off", false, {}},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UIDRef> frames = rects(page, {PMRect(0, 100, 300, 150), PMRect(0, 200, 100, 250),
                                                  PMRect(0, 300, 100, 350), PMRect(200, 260, 300, 300)});
        frames.push_back(builder.Rectangle(page, PMRect(120, 220, 180, 240), "Other"));
        if (c.keepNext) keepWithNext(frames[0]);
        buildRoots(page++);
        std::vector<dtpTemplateItem*> expected;
        for (const int index : c.kept) expected.push_back(nodeOf(frames[static_cast<std::size_t>(index)]));
        EXPECT_EQ(nodeOf(frames[0])->getKeepNextItems(), expected);
    }
}

// A frame moved below the frame that keeps it would close a loop when it is kept in turn.
TEST_F(dtpTemplateItemTest, AKeepWithNextLoopIsBrokenWhereItWouldClose) {
    const std::vector<UIDRef> frames = rects(0, {PMRect(0, 100, 200, 150), PMRect(0, 200, 200, 250)});
    keepWithNext(frames[0]);
    keepWithNext(frames[1]);
    buildRoots(0);
    dtpTemplateItem* first = nodeOf(frames[0]);
    dtpTemplateItem* second = nodeOf(frames[1]);
    ASSERT_EQ(first->getKeepNextItems(), std::vector<dtpTemplateItem*>{second});

    ASSERT_TRUE(first->getPageItem()->move(0, 200));
    first->updateAfterMove(rootList());
    const std::string logged = loggedWhile([&] { second->locateTopAnchorItem({second, first}); });

    EXPECT_NE(logged.find("setKeepNext - loop detected, set ignored"), std::string::npos) << logged;
    EXPECT_TRUE(second->getKeepNextItems().empty());
    EXPECT_EQ(first->getKeepNextItems(), std::vector<dtpTemplateItem*>{second});
    std::vector<dtpTemplateItem*> together;
    first->getItemsToKeepTogether(together);
    EXPECT_EQ(together, (std::vector<dtpTemplateItem*>{first, second}));
}

// The first frame grows by 160 points; the frames below follow in order, each keeping its
// gap to the lowest bottom above it, and none is pushed below the limit or pulled up to it.
TEST_F(dtpTemplateItemTest, AdjustKeepsTheGapsBelowAGrownFrameAndStopsAtTheLimit) {
    const struct {
        const char* what;
        double limit;
        bool changed;
        double secondTop;
        double thirdTop;
    } cases[] = {
        {"far limit", 1000, true, 310, 365},
        {"the third frame stops at the limit", 330, true, 310, 330},
        {"frames already below the limit stay", 120, false, 150, 205},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames =
            rects(page, {PMRect(10, 100, 300, 140), PMRect(10, 150, 300, 200), PMRect(10, 205, 300, 250)});
        const std::vector<dtpTemplateItem*> nodes = buildRoots(page);
        ASSERT_EQ(nodes.size(), 3u);
        ASSERT_EQ(nodes[1]->getTopAnchors(), std::set<dtpTemplateItem*>{nodes[0]});
        ASSERT_EQ(nodes[2]->getTopAnchors(), (std::set<dtpTemplateItem*>{nodes[0], nodes[1]}));
        const double top = pageOrigin(page++).Y();
        inKARNPageItemHelper(frames[0]).setBottom(top + 300);

        bool changed = false;
        for (dtpTemplateItem* node : nodes) changed = node->adjust(top + c.limit) || changed;

        EXPECT_EQ(changed, c.changed);
        EXPECT_NEAR(boundsOf(frames[1]).Top() - top, c.secondTop, 1e-9);
        EXPECT_NEAR(boundsOf(frames[2]).Top() - top, c.thirdTop, 1e-9);
        EXPECT_NEAR(boundsOf(frames[1]).Height(), 50, 1e-9) << "moved, not resized";
    }
}

// A group holds two frames, the lower anchored to the upper; a frame beside it is no part of
// its tree.
TEST_F(dtpTemplateItemTest, DestroyingTheLastFrameInsideANodeMakesTheNodeGiveUpItsItem) {
    const std::vector<UIDRef> members = rects(0, {PMRect(10, 100, 200, 150), PMRect(10, 160, 200, 200)});
    const UIDRef group = builder.Group(members);
    const UIDRef beside = builder.Rectangle(0, PMRect(300, 100, 400, 150));
    buildRoots(0);
    dtpTemplateItem* groupNode = nodeOf(group);
    ASSERT_NE(groupNode, nullptr);
    ASSERT_EQ(groupNode->getChildren().size(), 2u);
    dtpTemplateItem* upper = groupNode->getChildren()[0];
    dtpTemplateItem* lower = groupNode->getChildren()[1];
    ASSERT_EQ(lower->getTopAnchors(), std::set<dtpTemplateItem*>{upper});

    EXPECT_FALSE(groupNode->destroyItem(inKARNLogicUtils::createPageItem(beside).get()));
    EXPECT_TRUE(beside.ExistsInDB());
    EXPECT_NE(upper->getPageItem(), nullptr);

    EXPECT_TRUE(groupNode->destroyItem(inKARNLogicUtils::createPageItem(members[0]).get()));
    EXPECT_FALSE(members[0].ExistsInDB());
    EXPECT_EQ(upper->getPageItem(), nullptr);
    EXPECT_TRUE(lower->getTopAnchors().empty()) << "the deleted anchor is forgotten";
    EXPECT_NE(groupNode->getPageItem(), nullptr);

    EXPECT_TRUE(groupNode->destroyItem(inKARNLogicUtils::createPageItem(members[1]).get()));
    EXPECT_FALSE(members[1].ExistsInDB());
    EXPECT_EQ(groupNode->getPageItem(), nullptr) << "no child holds a frame any more";

    dtpTemplateItem* besideNode = nodeOf(beside);
    EXPECT_TRUE(besideNode->destroyItem(inKARNLogicUtils::createPageItem(beside).get()));
    EXPECT_FALSE(beside.ExistsInDB());
    EXPECT_EQ(besideNode->getPageItem(), nullptr);
}

// The lowest frame is anchored to both frames above; after the first of them was deleted, the
// records of the page rebuild a tree in which the other one still anchors it.
TEST_F(dtpTemplateItemTest, ATreeRebuiltFromItsRecordsKeepsTheAnchorsThatRemain) {
    const std::vector<UIDRef> frames =
        rects(0, {PMRect(0, 20, 200, 90), PMRect(100, 50, 300, 96), PMRect(50, 100, 250, 150)});
    buildRoots(0);
    ASSERT_EQ(nodeOf(frames[2])->getTopAnchors().size(), 2u);
    ASSERT_TRUE(nodeOf(frames[0])->destroyItem(nodeOf(frames[0])->getPageItem()));

    std::vector<dtpTemplateItem::Record> records;
    for (const dtpTemplateItem* root : rootList()) records.push_back(root->getRecord());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].identity.isEmpty()) << "the deleted frame's node has nothing to save";
    EXPECT_EQ(records[2].topAnchorIdentities, std::set<dtpPageItemIDData>{dtpPageItemIDData(frames[1])});

    dtpTemplateItem::ItemMap map;
    std::vector<std::unique_ptr<dtpTemplateItem>> rebuilt;
    std::vector<const dtpTemplateItem::Record*> used;
    for (const dtpTemplateItem::Record& record : records) {
        if (record.identity.isEmpty()) continue;
        rebuilt.push_back(std::make_unique<dtpTemplateItem>(record, map, nullptr));
        used.push_back(&record);
    }
    for (std::size_t index = 0; index < rebuilt.size(); ++index)
        rebuilt[index]->finishCreateFromRecord(*used[index], map);

    ASSERT_EQ(rebuilt.size(), 2u);
    const dtpTemplateItem* lowest = rebuilt[1].get();
    EXPECT_EQ(lowest->getTopAnchors(), std::set<dtpTemplateItem*>{rebuilt[0].get()});
    EXPECT_EQ(lowest->getTopAnchorKind(), dtpTemplateItem::kTopToBottom);
    EXPECT_NEAR(lowest->getTopAnchorDistance(), 4, 1e-9);
    EXPECT_NEAR(lowest->getStoredTop(), boundsOf(frames[2]).Top(), 1e-9);
}

// A frame below another, with one associated frame that ends above the cut and one below it.
TEST_F(dtpTemplateItemTest, SplitRaisesTheFirstPartThenTheRemainderAndTheNodeGoesOnWithTheRemainder) {
    const std::vector<UIDRef> frames = rects(0, {PMRect(10, 20, 300, 60), PMRect(10, 100, 300, 400)});
    bind(frames[1], [](dtpKARNPageItemDataHolder& data) { data.setCanSplit(1); });
    const UIDRef above = builder.Rectangle(0, PMRect(400, 100, 500, 150));
    const UIDRef below = builder.Rectangle(0, PMRect(400, 300, 500, 350));
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frames[1]);
    ASSERT_FALSE(node->getTopAnchors().empty());
    EXPECT_TRUE(node->addAssociate(inKARNLogicUtils::createPageItem(above)));
    EXPECT_TRUE(node->addAssociate(inKARNLogicUtils::createPageItem(below)));
    EXPECT_FALSE(node->addAssociate(inKARNLogicUtils::createPageItem(below))) << "already associated";
    const dtpPageItem* before = node->getPageItem();

    SplitWatcher watcher;
    dtpTemplateItem* firstPart = node->split(pageOrigin(0).Y() + 200);

    ASSERT_NE(firstPart, nullptr);
    EXPECT_EQ(firstPart->getPageItem(), before);
    ASSERT_EQ(watcher.seen.size(), 2u);
    EXPECT_EQ(watcher.seen[0], std::make_pair(16, before));
    EXPECT_EQ(watcher.seen[1], std::make_pair(17, static_cast<const dtpPageItem*>(node->getPageItem())));
    EXPECT_NE(node->getPageItem(), before);
    EXPECT_EQ(dtpKARNLogicEvent::it()->getEventPageItem(), nullptr);
    EXPECT_EQ(node->getSplitParts(), std::vector<dtpTemplateItem*>{firstPart});
    EXPECT_TRUE(node->getTopAnchors().empty());
    std::set<dtpPageItem*> moving;
    node->addPageItem(moving);
    std::set<dtpPageItemIDData> identities;
    for (const dtpPageItem* item : moving) identities.insert(dtpPageFactory::getPageItemIDData(*item));
    EXPECT_EQ(identities, (std::set<dtpPageItemIDData>{dtpPageItemIDData(frames[1]), dtpPageItemIDData(below)}))
        << "the associate above the cut stays with the first part's page";
}

// A frame that a new page pushed to the right goes back to where it stood; one left of it or
// where it stood is not moved.
TEST_F(dtpTemplateItemTest, OnlyAFrameShiftedRightByANewPageIsMovedBack) {
    const struct {
        const char* what;
        double shift;
        bool fixed;
        double left;
    } cases[] = {
        {"pushed right", 30, true, 40},
        {"where it stood", 0, false, 40},
        {"left of where it stood", -20, false, 20},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = rects(page, {PMRect(40, 100, 200, 160)});
        buildRoots(page++);
        dtpTemplateItem* node = nodeOf(frames.front());
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->getPageItem(), nullptr);
        const double before = boundsOf(frames.front()).Left();
        if (c.shift != 0) ASSERT_TRUE(node->getPageItem()->move(c.shift, 0));

        EXPECT_EQ(node->fixShiftByNewPage(), c.fixed);

        EXPECT_NEAR(boundsOf(frames.front()).Left() - before, c.left - 40, 1e-9);
    }
}

// A group of three frames side by side, the middle one narrower than its gaps; the group's GA
// says which edge each member keeps its distance to when another member moved 50 points right.
TEST_F(dtpTemplateItemTest, AGroupsAlignmentAnchorsItsMembersToTheirLeftOrRightNeighbours) {
    const struct {
        const char* what;
        int alignment;
        int moved;                     // the member moved right before adjusting
        std::vector<int> anchors;      // each member's anchor, -1 for none
        std::vector<double> distances; // each anchored member's distance
        std::vector<double> lefts;     // each member's left after adjusting
    } cases[] = {
        // GA 1: each follows the right edge of its nearest neighbour wholly on its left; the
        // first has none. The first moved: the second and, through it, the third follow.
        {"GA 1", 1, 0, {-1, 0, 1}, {0, -20, -30}, {60, 170, 280}},
        // GA 2: each follows the nearest right edge at or right of its own; the last has none.
        // The last moved: the second and, through it, the first follow.
        {"GA 2", 2, 2, {1, 2, -1}, {100, 100, 0}, {60, 170, 280}},
        {"no alignment", 0, 0, {-1, -1, -1}, {0, 0, 0}, {60, 120, 230}},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> members =
            rects(page, {PMRect(10, 100, 100, 150), PMRect(120, 100, 200, 150), PMRect(230, 100, 300, 150)});
        const UIDRef group = builder.Group(members);
        bind(group, [&](dtpKARNPageItemDataHolder& data) { data.groupAlignment = c.alignment; });
        buildRoots(page);
        dtpTemplateItem* groupNode = nodeOf(group);
        ASSERT_NE(groupNode, nullptr);
        const std::vector<dtpTemplateItem*> nodes = groupNode->getChildren();
        ASSERT_EQ(nodes.size(), 3u);
        for (size_t i = 0; i < nodes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(nodes[i]->getHorizAnchorKind(), c.alignment);
            const int anchor = c.anchors[i];
            EXPECT_EQ(nodes[i]->getHorizAnchor(), anchor < 0 ? nullptr : nodes[static_cast<size_t>(anchor)]);
            if (anchor >= 0) {
                EXPECT_NEAR(nodes[i]->getHorizAnchorDistance(), c.distances[i], 1e-9);
            }
        }

        moveRight(members[static_cast<size_t>(c.moved)], 50);
        // Adjusted until nothing moves: a member follows a neighbour that moved in a pass before.
        int passes = 0;
        while (passes < 5 && groupNode->adjust(pageOrigin(page).Y() + 1000)) ++passes;
        EXPECT_LT(passes, 5) << "the moves come to an end";
        for (size_t i = 0; i < members.size(); ++i) {
            EXPECT_NEAR(leftOnPage(members[i], page), c.lefts[i], 1e-9) << "member " << i;
            EXPECT_NEAR(topOnPage(members[i], page), 100, 1e-9) << "member " << i;
        }
        ++page;
    }
}

// The frame below is anchored to the frames above it; once every one of them was deleted from
// the template, each counts as a line at its old top: below frames it closes up to the highest
// of them, inside a frame to the top of the lowest.
TEST_F(dtpTemplateItemTest, AFrameWhoseAnchorsWereAllDeletedMovesUpToWhereTheyBegan) {
    const struct {
        const char* what;
        std::vector<PMRect> anchors;
        int kind;
        double distance;
        double top;
    } cases[] = {
        {"top to bottom of two frames", {PMRect(10, 100, 300, 140), PMRect(10, 110, 300, 150)},
         dtpTemplateItem::kTopToBottom, 10, 100},
        {"top to top of two frames it lies in", {PMRect(10, 100, 300, 400), PMRect(10, 130, 300, 400)},
         dtpTemplateItem::kTopToTop, 30, 130},
    };
    int32_t page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PMRect> boxes = c.anchors;
        boxes.push_back(PMRect(50, 160, 250, 200));
        const std::vector<UIDRef> frames = rects(page, boxes);
        buildRoots(page);
        dtpTemplateItem* lower = nodeOf(frames.back());
        ASSERT_NE(lower, nullptr);
        ASSERT_EQ(lower->getTopAnchors(), (std::set<dtpTemplateItem*>{nodeOf(frames[0]), nodeOf(frames[1])}));
        ASSERT_EQ(lower->getTopAnchorKind(), c.kind);
        ASSERT_NEAR(lower->getTopAnchorDistance(), c.distance, 1e-9);

        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            dtpTemplateItem* anchor = nodeOf(frames[i]);
            ASSERT_TRUE(anchor->destroyItem(anchor->getPageItem()));
        }
        EXPECT_EQ(lower->getTopAnchors().size(), 2u) << "the template's own frames keep their anchors";
        EXPECT_TRUE(lower->adjust(pageOrigin(page).Y() + 1000));
        EXPECT_NEAR(topOnPage(frames.back(), page), c.top, 1e-9);
        EXPECT_NEAR(boundsOf(frames.back()).Height(), 40, 1e-9) << "moved, not resized";
        ++page;
    }
}

}  // namespace dtptemplateitemtest
