// The page-item base's geometry over host frames: the extent of a template section, the split
// test and the split between mounted items, the end of mounting, the tiling of mounted items
// in columns and rows (right to left too) with its limit, the parts of a section and the
// orderings over them.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemGeometry.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/dtpSpaceUsageModel.h"
#include "host/doc/GenericCmdData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemgeometrytest {

namespace {

// A box relative to its page's top-left corner.
struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// The tolerance absorbs the rounding left by adding and subtracting the page origin. The checks
// are EXPECT, so one call reports several wrong edges. A failure is reported at these lines, not
// at the caller, which is why loops calling this set a SCOPED_TRACE.
void expectBox(const Box& actual, const Box& expected) {
    EXPECT_NEAR(actual.left, expected.left, 1e-6);
    EXPECT_NEAR(actual.top, expected.top, 1e-6);
    EXPECT_NEAR(actual.right, expected.right, 1e-6);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
}

// Tests describe frames in page-relative boxes, while getLocation and the split positions use
// document coordinates. The page origin kept here converts between the two.
class dtpPageItemGeometryTest : public logictest::LogicDocumentFixture {
protected:
    dtpPageItemGeometryTest() {
        builder.PageSize(600, 2000).Pages(2).Layer("Other").Build();
        dtpSpaceUsageModel::PageInfo info;
        EXPECT_TRUE(inKARNDocumentHelper(builder.GetDocument()).getPageInfo(info, 0));
        // The origin is read back from the document, so no test assumes where the host puts page
        // 0.
        pageLeft = info.page.left;
        pageTop = info.page.top;
    }

    // A rectangle at the page box, its page item kept by the fixture.
    dtpPageItem* rect(const Box& box, int32_t page = 0, const std::string& layer = "") {
        const UIDRef item = builder.Rectangle(page, PMRect(box.left, box.top, box.right, box.bottom), layer);
        EXPECT_TRUE(item.GetDataBase() != nullptr) << builder.GetLastError();
        // The vector owns the item and callers get a plain pointer. That pointer stays valid when
        // the vector grows, because only the unique_ptr is moved, not the item.
        owned.push_back(inKARNLogicUtils::createPageItem(item));
        return owned.back().get();
    }
    // The order of the boxes is the order of the result. Tiling depends on it: the first item is
    // the anchor that the others are placed from.
    std::vector<dtpPageItem*> rects(const std::vector<Box>& boxes) {
        std::vector<dtpPageItem*> items;
        for (const Box& box : boxes) items.push_back(rect(box));
        return items;
    }
    // Works on a copy of the record and stores it back, so fields the change does not touch keep
    // their values. Calls can therefore be stacked, for example sectionPart first and a bind that
    // sets only the gap afterwards.
    static void bind(dtpPageItem& item, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        dtpKARNPageItemDataHolder record = item.getKARNPageItemData();
        change(record);
        item.setKARNPageItemData(record);
    }
    // A part of section 7 from the data source, bound to the object.
    static void sectionPart(dtpPageItem& item, const std::wstring& object = L"") {
        // Capturing the parameter by reference is enough because bind runs the change before it
        // returns.
        bind(item, [&object](dtpKARNPageItemDataHolder& record) {
            record.attribID.setSourceRef(L"R-Accessories", L"");
            record.sectionID = 7;
            record.setCanSplit(1);
            if (!object.empty()) record.object = dtpKARNObjectRef(object, L"Product");
        });
    }
    // A tiling section item: across, right to left, maximum distance and gap.
    dtpPageItem* tiler(bool across, bool rightToLeft, double max, double gap) {
        // The section's own frame only carries the tiling settings. It is not in the list handed
        // to reflowItems, so its position has no part in the expected boxes.
        dtpPageItem* item = rect({500, 1800, 550, 1850});
        bind(*item, [&](dtpKARNPageItemDataHolder& record) {
            record.tileAcross = across;
            record.rightToLeft = rightToLeft;
            record.maxDistance = max;
            record.gap = gap;
        });
        return item;
    }

    // The item's box relative to page 0.
    Box at(const dtpPageItem& item) const {
        // With both flags false the result is the item's own box, not the union over its section.
        // For an item on the second page the box still counts from page 0 and so contains the
        // offset between the pages.
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        EXPECT_TRUE(item.getLocation(left, top, right, bottom, false, false));
        return {left - pageLeft, top - pageTop, right - pageLeft, bottom - pageTop};
    }
    // Compared before and after a call to show that it changed nothing in the document, not even
    // by a command that leaves the geometry equal.
    size_t commandCount() { return processor().GetProcessedCommands().size(); }

    double pageLeft = 0;
    double pageTop = 0;
    // Mounted-item lists in the tests hold plain pointers into this vector, so entries must stay
    // until the test ends. As a member of the derived class it is destroyed before the members of
    // the base fixture.
    std::vector<std::unique_ptr<dtpPageItem>> owned;
};

}  // namespace

TEST_F(dtpPageItemGeometryTest, ColumnsWrapWhenTheNextItemWouldPassTheMaximumDistance) {
    // Tiles downwards with a maximum of 250 and a gap of 10. The limit of 5000 passed below lies
    // beyond all the places, so only the maximum distance causes a wrap.
    dtpPageItem* section = tiler(false, false, 250, 10);
    const std::vector<dtpPageItem*> items = rects({{20, 0, 120, 100}, {300, 300, 380, 400}, {300, 600, 400, 700}});

    EXPECT_TRUE(section->reflowItems(items, 5000));

    expectBox(at(*items[0]), {20, 0, 120, 100});
    // The first item ends at 100, so this one starts at 100 + 10 = 110. It takes over the left
    // edge 20 and keeps its own size of 80 by 100.
    expectBox(at(*items[1]), {20, 110, 100, 210});
    // 220 + 100 reaches 320 > 250: a new column at the widest right plus the gap, at the top.
    expectBox(at(*items[2]), {130, 0, 230, 100});
}

TEST_F(dtpPageItemGeometryTest, RowsKeepAnItemWiderThanTheMaximumAtTheRowStart) {
    // The first item is 200 wide and exceeds the maximum of 150 by itself. It has to stay at the
    // row start, since wrapping it would not make it fit.
    dtpPageItem* section = tiler(true, false, 150, 10);
    const std::vector<dtpPageItem*> items =
        rects({{0, 0, 200, 50}, {300, 300, 350, 340}, {400, 0, 450, 40}, {400, 500, 450, 550}});

    section->reflowItems(items, 5000);

    expectBox(at(*items[0]), {0, 0, 200, 50});
    // Beside the first item it would reach 210 + 50 = 260 > 150, so it opens a new row at 50 + 10
    // = 60.
    expectBox(at(*items[1]), {0, 60, 50, 100});
    expectBox(at(*items[2]), {60, 60, 110, 100});
    // 120 + 50 reaches 170 > 150: a new row below the tallest of the row.
    expectBox(at(*items[3]), {0, 110, 50, 160});
}

TEST_F(dtpPageItemGeometryTest, WithoutMaximumDistanceNothingWraps) {
    // A maximum of 0 means no limit, not a limit that is passed at once. Five items of height 100
    // with a gap of 10 step by 110, so the last one stands at 440 to 540.
    dtpPageItem* section = tiler(false, false, 0, 10);
    const std::vector<dtpPageItem*> items =
        rects({{0, 0, 50, 100}, {100, 900, 150, 1000}, {200, 0, 250, 100}, {300, 300, 350, 400}, {400, 0, 450, 100}});

    section->reflowItems(items, 5000);

    for (size_t index = 0; index < items.size(); ++index) {
        SCOPED_TRACE(index);
        expectBox(at(*items[index]), {0, 110.0 * index, 50, 110.0 * index + 100});
    }
}

TEST_F(dtpPageItemGeometryTest, ItemsWithinATenThousandthOfTheirPlaceAreNotMoved) {
    dtpPageItem* section = tiler(false, false, 0, 10);
    // The second item belongs at left 0 and top 110. It is off by 0.00005 and 0.00009, both under
    // 0.0001.
    const std::vector<dtpPageItem*> items = rects({{0, 0, 50, 100}, {0.00005, 110.00009, 50.00005, 210.00009}});
    const size_t before = commandCount();

    // False means that no item was moved; the command count confirms that the document was left
    // alone.
    EXPECT_FALSE(section->reflowItems(items, 5000));

    EXPECT_EQ(commandCount(), before);
    // Moving the item to exactly 110 would shift it by 0.00009, far more than this tolerance
    // allows.
    EXPECT_NEAR(at(*items[1]).top, 110.00009, 1e-9);
}

TEST_F(dtpPageItemGeometryTest, NoItemIsMovedBelowTheLimit) {
    // In each case the tiling wants the second item at top 110, below the first one's 100 plus the
    // gap. The limit decides how much of that vertical move is carried out, while the left edge
    // goes to 0 regardless. With a limit of 80 an item at 50 stops at 80, overlapping the first,
    // and an item already at 200 is not pulled up.
    const struct {
        const char* what;
        Box second;
        double limit;
        Box expected;
    } cases[] = {
        {"above the limit it moves freely", {100, 50, 150, 150}, 500, {0, 110, 50, 210}},
        {"held at the limit", {100, 50, 150, 150}, 80, {0, 80, 50, 180}},
        {"below the limit it keeps its height", {100, 200, 150, 300}, 80, {0, 200, 50, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpPageItem* section = tiler(false, false, 0, 10);
        const std::vector<dtpPageItem*> items = {rect({0, 0, 50, 100}), rect(c.second)};
        std::string logged = loggedWhile([&] { section->reflowItems(items, c.limit); });
        expectBox(at(*items[1]), c.expected);
        // The log line is expected exactly when the limit cut the move, which is so for the two
        // cases with limit 80 and not for 500.
        EXPECT_EQ(logged.find("constrained move") != std::string::npos, c.limit < 100) << logged;
    }
}

TEST_F(dtpPageItemGeometryTest, RightToLeftRowsFillFromTheRightAndWrapDownwards) {
    dtpPageItem* section = tiler(true, true, 250, 10);
    const std::vector<dtpPageItem*> items = rects({{300, 0, 400, 50}, {0, 300, 100, 380}, {0, 500, 100, 550}});

    EXPECT_TRUE(section->reflowItems(items, 5000));

    expectBox(at(*items[0]), {300, 0, 400, 50});
    // Its right edge is the first item's left edge less the gap, 300 - 10 = 290. Measured from the
    // row start at 400 it reaches 400 - 190 = 210, within the maximum of 250.
    expectBox(at(*items[1]), {190, 0, 290, 80});
    // 80 - 100 reaches 320 > 250 from the row start: a new row at the right, below the tallest.
    expectBox(at(*items[2]), {300, 90, 400, 140});
}

// The limit holds the vertical displacement, as in left-to-right rows; the horizontal one is
// left whole.
TEST_F(dtpPageItemGeometryTest, RightToLeftRowsAreHeldAtTheLimitVertically) {
    // Placed beside the first item, the second would span 190 to 290 and reach 400 - 190 = 210 >
    // 150, so it has to wrap.
    dtpPageItem* section = tiler(true, true, 150, 10);
    const std::vector<dtpPageItem*> items = rects({{300, 0, 400, 50}, {0, 20, 100, 70}});

    section->reflowItems(items, 40);

    // The wrap would put it at top 60; it is held at 40 and still moved to the row start.
    expectBox(at(*items[1]), {300, 40, 400, 90});
}

TEST_F(dtpPageItemGeometryTest, ReflowTilesEachPageOnItsOwn) {
    dtpPageItem* section = tiler(false, false, 0, 10);
    section->setSectionOffset(40);
    // The second page's items come first on purpose: the grouping must follow the page of each
    // item, and the first item listed for a page is that page's anchor.
    const std::vector<dtpPageItem*> items = {rect({0, 0, 50, 100}, 1), rect({200, 500, 250, 600}, 1),
                                             rect({10, 10, 60, 60}, 0), rect({300, 300, 350, 350}, 0)};
    // Recorded before the reflow because at() measures from page 0. The expected boxes on the
    // second page are built from this anchor, without assuming how far apart the pages are.
    const Box secondPageFirst = at(*items[0]);

    section->reflowItems(items);

    // The offset of 40 set above must not survive, as the items have been tiled anew from their
    // anchors.
    EXPECT_DOUBLE_EQ(section->getSectionOffset(), 0);
    expectBox(at(*items[0]), secondPageFirst);
    expectBox(at(*items[1]), {secondPageFirst.left, secondPageFirst.top + 110, secondPageFirst.left + 50,
                              secondPageFirst.top + 210});
    // The anchor of page 0 ends at 60, so this item starts at 60 + 10 = 70 under its left edge 10.
    expectBox(at(*items[3]), {10, 70, 60, 120});
}

TEST_F(dtpPageItemGeometryTest, TheSplitTestMovesThePositionOffTheMountedItems) {
    dtpPageItem* section = rect({0, 0, 10, 10});
    sectionPart(*section);
    section->getMountedItems() = rects({{0, 100, 50, 200}, {0, 220, 50, 300}});
    // canSplit takes and returns positions in document coordinates, hence the page top is added to
    // the box values.
    const double base = pageTop;

    for (const bool upwards : {true, false}) {
        SCOPED_TRACE(upwards);
        // 150 cuts through the first mounted item, which spans 100 to 200. Searching upwards gives
        // its top 100, downwards its bottom 200.
        double position = base + 150;
        const std::string logged = loggedWhile([&] { EXPECT_TRUE(section->canSplit(&position, upwards)); });
        EXPECT_DOUBLE_EQ(position, base + (upwards ? 100 : 200));
        EXPECT_NE(logged.find("Adjusting split point from"), std::string::npos) << logged;
    }
    // 210 lies in the space between the items, 200 to 220, so the position is already usable and
    // stays.
    double between = base + 210;
    EXPECT_TRUE(section->canSplit(&between, false));
    EXPECT_DOUBLE_EQ(between, base + 210);
    // The position is optional; without one the call only answers whether a split is allowed.
    EXPECT_TRUE(section->canSplit(nullptr, true));

    // When the setting forbids the split, the position must come back untouched although it cuts
    // through a mounted item.
    bind(*section, [](dtpKARNPageItemDataHolder& record) { record.setCanSplit(0); });
    double position = base + 150;
    EXPECT_FALSE(section->canSplit(&position, true));
    EXPECT_DOUBLE_EQ(position, base + 150);
}

TEST_F(dtpPageItemGeometryTest, AFrameWithoutDataSourceSplitsByItsSettingAlone) {
    dtpPageItem* frame = rect({0, 100, 50, 200});
    double position = pageTop + 150;
    // 150 lies inside the frame's own box of 100 to 200. Neither the refusal here nor the
    // permission below moves it, because only mounted items push a position away.
    EXPECT_FALSE(frame->canSplit(&position, true));
    bind(*frame, [](dtpKARNPageItemDataHolder& record) { record.setCanSplit(1); });
    EXPECT_TRUE(frame->canSplit(&position, true));
    EXPECT_DOUBLE_EQ(position, pageTop + 150);
}

TEST_F(dtpPageItemGeometryTest, SplitHandsTheItemsBelowThePositionToTheNewPart) {
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across);
        dtpPageItem* section = rect({0, 0, 10, 10});
        sectionPart(*section);
        bind(*section, [across](dtpKARNPageItemDataHolder& record) { record.tileAcross = across; });
        section->setSectionOffset(5);
        const std::vector<dtpPageItem*> mounted = rects({{0, 100, 50, 140}, {0, 220, 50, 300}});
        // The list is assigned through the returned reference and holds plain pointers. The
        // fixture goes on owning the items when split hands them from one list to the other.
        section->getMountedItems() = mounted;

        std::unique_ptr<dtpPageItem> part;
        const std::string logged = loggedWhile([&] { part = section->split(pageTop + 150); });

        // Stops the test here on null, since the lines below dereference the part.
        ASSERT_TRUE(part);
        ASSERT_EQ(section->getMountedItems().size(), 1u);
        EXPECT_EQ(section->getMountedItems()[0], mounted[0]);
        ASSERT_EQ(part->getMountedItems().size(), 1u);
        EXPECT_EQ(part->getMountedItems()[0], mounted[1]);
        EXPECT_TRUE(part->equals(mounted[1])) << "the new part stands on its first mounted item";
        // Tiling downwards, the new part continues the old offset: split position 150 less the top
        // of the first mounted item, 100, plus the old offset 5 gives 55. Across, the new part
        // starts at 0.
        EXPECT_DOUBLE_EQ(part->getSectionOffset(), across ? 0 : 150 - 100 + 5);
        EXPECT_NE(logged.find("Split - new item mounted items is 1, old kept 1"), std::string::npos) << logged;
    }
}

TEST_F(dtpPageItemGeometryTest, SplitWithoutMountedItemsGivesASecondViewOfTheItem) {
    dtpPageItem* section = rect({0, 0, 10, 10});
    sectionPart(*section);

    const std::unique_ptr<dtpPageItem> part = section->split(pageTop + 5);

    ASSERT_TRUE(part);
    // The part is a separate object with its own owner, yet it compares equal because it stands
    // for the same frame.
    EXPECT_TRUE(part->equals(section));
    EXPECT_TRUE(part->getMountedItems().empty());
}

TEST_F(dtpPageItemGeometryTest, SplitOfAnItemMountedForItselfMountsTheNewPartInItsPlace) {
    dtpPageItem* section = rect({0, 200, 50, 300});
    sectionPart(*section);
    // The section is its own mounted item, at top 200 and so below the split position 150. It
    // therefore moves to the new part.
    section->getMountedItems() = {section};

    const std::unique_ptr<dtpPageItem> part = section->split(pageTop + 150);

    ASSERT_TRUE(part);
    EXPECT_TRUE(section->getMountedItems().empty());
    ASSERT_EQ(part->getMountedItems().size(), 1u);
    // The entry must point to the new part itself. Keeping the old pointer would leave the part
    // listing the section it was split from.
    EXPECT_EQ(part->getMountedItems()[0], part.get());
}

TEST_F(dtpPageItemGeometryTest, FinishedMountingReplacesThePlaceholderAndTilesTheItems) {
    dtpPageItem* placeholder = rect({400, 400, 500, 500});
    sectionPart(*placeholder);
    // Given values that differ from the cleared state, so that the checks after the call can show
    // that the objects and the offset are reset.
    placeholder->getSectionObjects().resize(2);
    placeholder->setSectionOffset(12);
    const std::vector<dtpPageItem*> mounted = rects({{20, 30, 70, 80}, {300, 300, 350, 350}});
    // Has to be taken before finishedMounting: afterwards the placeholder stands for the first
    // mounted item, and its old frame could no longer be reached through it.
    const UIDRef placeholderFrame = placeholder->getPageItemHelper()->getFrameUIDRef();
    placeholder->getMountedItems() = mounted;
    sectionPart(*mounted[0]);
    // The gap is set on the first mounted item and not on the placeholder. The tiling below uses
    // it, since the placeholder has taken that item's place by then.
    bind(*mounted[0], [](dtpKARNPageItemDataHolder& record) { record.gap = 5; });

    placeholder->finishedMounting();

    EXPECT_FALSE(inKARNPageItemHelper(placeholderFrame).existsInDatabase());
    EXPECT_TRUE(placeholder->equals(mounted[0]));
    EXPECT_TRUE(placeholder->getSectionObjects().empty());
    EXPECT_DOUBLE_EQ(placeholder->getSectionOffset(), 0);
    // The first item ends at 80, so the second starts at 80 + 5 = 85 and takes the left edge 20.
    expectBox(at(*mounted[1]), {20, 85, 70, 135});
}

TEST_F(dtpPageItemGeometryTest, TheSectionWideLocationIsTheUnionOfTheParts) {
    dtpPageItem* first = rect({10, 100, 60, 150});
    dtpPageItem* second = rect({200, 300, 260, 420});
    // Large enough to show at once if it were counted: the union would become 0, 0, 500, 900
    // instead of 10, 100, 260, 420.
    dtpPageItem* otherLayer = rect({0, 0, 500, 900}, 0, "Other");
    for (dtpPageItem* item : {first, second, otherLayer}) sectionPart(*item);

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    ASSERT_TRUE(first->getLocation(left, top, right, bottom, true, false));
    expectBox({left - pageLeft, top - pageTop, right - pageLeft, bottom - pageTop}, {10, 100, 260, 420});
    expectBox(at(*first), {10, 100, 60, 150});

    // With mounted items only they count.
    first->getMountedItems() = rects({{30, 30, 40, 40}, {50, 10, 60, 20}});
    // The same call now leaves out both the item's own frame and the second part. The smallest
    // left and top, 30 and 10, and the largest right and bottom, 60 and 40, come from different
    // mounted items.
    ASSERT_TRUE(first->getLocation(left, top, right, bottom, true, false));
    expectBox({left - pageLeft, top - pageTop, right - pageLeft, bottom - pageTop}, {30, 10, 60, 40});
}

TEST_F(dtpPageItemGeometryTest, SectionPartsAreFoundInDocumentOrderOnTheSameLayer) {
    dtpPageItem* first = rect({10, 100, 60, 150}, 0);
    dtpPageItem* unbound = rect({10, 200, 60, 250}, 0);
    dtpPageItem* last = rect({10, 100, 60, 150}, 1);
    dtpPageItem* otherLayer = rect({10, 300, 60, 350}, 1, "Other");
    dtpPageItem* otherSection = rect({10, 400, 60, 450}, 1);
    sectionPart(*first, L"P-1");
    sectionPart(*unbound);
    sectionPart(*last, L"P-2");
    sectionPart(*otherLayer, L"P-3");
    sectionPart(*otherSection, L"P-4");
    // Only the section number differs from the other parts, so this alone must exclude the item.
    bind(*otherSection, [](dtpKARNPageItemDataHolder& record) { record.sectionID = 8; });
    rect({10, 500, 60, 550}, 1);

    const std::vector<std::unique_ptr<dtpPageItem>> all = first->findAllSectionParts(true);
    // The result holds newly created items owned by the vector, so they are compared by equals and
    // not by pointer. With true, the item itself and the part without an object are included.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0]->equals(first));
    EXPECT_TRUE(all[1]->equals(unbound));
    EXPECT_TRUE(all[2]->equals(last));

    const std::vector<std::unique_ptr<dtpPageItem>> others = first->findAllSectionParts(false);
    // With false, both the item asked and the part without an object drop out, leaving the one
    // other bound part.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_TRUE(others[0]->equals(last));

    EXPECT_FALSE(first->lastPartInSection());
    EXPECT_TRUE(last->lastPartInSection());
    EXPECT_TRUE(rect({0, 0, 5, 5})->lastPartInSection()) << "an item of no section";
}

TEST_F(dtpPageItemGeometryTest, MoveLeavesAFrameWithALockedPositionInPlace) {
    dtpPageItem* item = rect({10, 10, 60, 60});
    EXPECT_TRUE(item->move(5, 7));
    expectBox(at(*item), {15, 17, 65, 67});

    InterfacePtr<ICommand> lock(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
    // The lock is put on the host frame by a host command, so move has to find it out from the
    // document and not from the item's record.
    lock->SetItemList(UIDList(item->getPageItemHelper()->getFrameUIDRef()));
    QueryOn<IBoolData>(lock)->Set(true);
    ASSERT_EQ(CmdUtils::ProcessCommand(lock), kSuccess);

    // The refusal is reported twice, by the false result and by the log line, and the box must
    // still be the one from the first move.
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(item->move(5, 7)); });
    EXPECT_NE(logged.find("dtpPageItem::move ignored - frame cannot move"), std::string::npos) << logged;
    expectBox(at(*item), {15, 17, 65, 67});
}

TEST_F(dtpPageItemGeometryTest, AdjustReportsNoMoveWhenTheBottomStays) {
    dtpPageItem* item = rect({10, 10, 60, 60});
    double bottom = 0;
    // With a displacement of 0 nothing moves, so the result is false, but the bottom is filled in
    // all the same, in document coordinates.
    EXPECT_FALSE(item->adjust(0, &bottom));
    EXPECT_DOUBLE_EQ(bottom, pageTop + 60);
}

TEST_F(dtpPageItemGeometryTest, TopLeftOrderComparesTopThenLeftThenLayer) {
    dtpPageItem* high = rect({100, 10, 150, 50});
    dtpPageItem* low = rect({0, 20, 50, 60});
    dtpPageItem* lowRight = rect({10, 20, 50, 60});
    dtpPageItem* lowRightOther = rect({10, 20, 50, 60}, 0, "Other");

    // The top decides first: 10 comes before 20 although this item lies further right.
    EXPECT_TRUE(topLeftCompare(high, low));
    EXPECT_FALSE(topLeftCompare(low, high));
    EXPECT_TRUE(topLeftCompare(low, lowRight));
    // "Layer 1" sorts before "Other".
    EXPECT_TRUE(topLeftCompare(lowRight, lowRightOther));
    EXPECT_FALSE(topLeftCompare(lowRightOther, lowRight));
    // An item must not come before itself, as sorting with this comparison requires a strict
    // order.
    EXPECT_FALSE(topLeftCompare(lowRight, lowRight));
}

TEST_F(dtpPageItemGeometryTest, OldPositionMeasuresTheReachOfATiledArrangement) {
    const std::vector<dtpPageItem*> items =
        rects({{0, 0, 100, 50}, {110, 0, 200, 50}, {20, 60, 80, 90}, {90, 60, 150, 80}});
    // Preset to values that cannot be a result here, so an output left unwritten fails the checks.
    double first = -1;
    double second = -1;
    double extent = -1;

    // Read as rows, the last row starts at top 60 and ends at the fourth item's right edge, 150.
    // The 200 reached by the first row does not count.
    EXPECT_DOUBLE_EQ(calcOldPosition(items, true, first, second, extent), 150);
    EXPECT_DOUBLE_EQ(first - pageLeft, 150);
    EXPECT_DOUBLE_EQ(second - pageTop, 60);
    EXPECT_DOUBLE_EQ(extent, 150);

    // Read as columns, the one furthest right starts at 110 and ends at 50, even though items
    // further left reach down to 90.
    EXPECT_DOUBLE_EQ(calcOldPosition(items, false, first, second, extent), 50);
    EXPECT_DOUBLE_EQ(first - pageLeft, 110);
    EXPECT_DOUBLE_EQ(second - pageTop, 50);

    first = second = 7;
    // With no items the reach is 0 and the two positions keep what the caller had in them.
    EXPECT_DOUBLE_EQ(calcOldPosition({}, true, first, second, extent), 0);
    EXPECT_DOUBLE_EQ(first, 7);
    EXPECT_DOUBLE_EQ(second, 7);
}

TEST_F(dtpPageItemGeometryTest, ReflowHoldsTheMountedItemsAtTheBottomOfTheSectionsPage) {
    dtpPageItem* section = tiler(false, false, 0, 10);
    // Stacked with a gap of 10 the items want tops 0, 1010 and 2020. Called without arguments,
    // reflow works on this list.
    section->getMountedItems() = rects({{0, 0, 50, 1000}, {100, 0, 150, 1000}, {200, 0, 250, 500}});
    dtpPagePlaceData page;
    ASSERT_TRUE(inKARNDocumentHelper(builder.GetDocument()).getBasicPagePlaceData(page, 0));
    const double bottom = page.bottom - pageTop;
    // These two bounds make the case meaningful: the second item's top at 1010 must lie above the
    // page bottom so that it moves freely, and the third one's at 2020 below it so that it is
    // held.
    ASSERT_GT(bottom, 1010);
    ASSERT_LT(bottom, 2020) << "the third item has to go below the page";

    EXPECT_TRUE(section->reflow());

    expectBox(at(*section->getMountedItems()[1]), {0, 1010, 50, 2010});
    // The limit applies to the top edge, so the item is stopped with its top on the page bottom
    // and its full height of 500 hangs below.
    expectBox(at(*section->getMountedItems()[2]), {0, bottom, 50, bottom + 500});
}

}  // namespace dtppageitemgeometrytest
