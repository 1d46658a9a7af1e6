// A table as a page item: answered from its parts and from the text frame that holds its
// anchor, and left in place by every request to move, resize or delete it; and the adaptor
// over the story that holds a table.

#include "indesign/logicCode/inKARNTablePageItemHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNTextIteratorTextHelperAdaptor.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace inkarntablepageitemhelpertest {

using logictest::TableFixture;
using testing::HasSubstr;

namespace {

class inKARNTablePageItemHelperTest : public TableFixture {
protected:
    static bool isZero(const PMRect& r) { return r == PMRect(); }
};

}  // namespace

TEST_F(inKARNTablePageItemHelperTest, TheAnchorsFrameIsFoundFromTheFramesTextLengths) {
    const struct {
        int32_t anchor;
        std::vector<int32_t> lengths;
        int32_t frame;
    } cases[] = {
        {0, {100, 80}, 0},
        {99, {100, 80}, 0},
        {100, {100, 80}, 1},
        {500, {100, 80}, 1},
        {7, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        EXPECT_EQ(inKARNTablePageItemHelper::frameIndexOf(c.anchor, c.lengths), c.frame);
    }
}

TEST_F(inKARNTablePageItemHelperTest, ATableAnswersThroughTheFrameThatHoldsItsAnchor) {
    builder.Pages(2).Build();
    // Two lines of text fill the first frame: the table lies in the second, on page 1.
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 39), "one\rtwo\r");
    const UIDRef second = builder.TextFrame(1, PMRect(10, 10, 300, 200));
    ASSERT_TRUE(text.Thread({first, second}));
    const UIDRef table = tableIn(first, 8, 3, 2);
    ASSERT_EQ(parts(table).size(), 1u);

    dtpKARNPageItemDataHolder bound;
    bound.templateContext = dtpContextID(L"ctx");
    inKARNPageItemHelper(second).setKARNPageItemData(bound);

    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(table);
    ASSERT_NE(dynamic_cast<dtpPageItemTable*>(item.get()), nullptr);
    dtpPageItemHelper* helper = item->getPageItemHelper();
    EXPECT_EQ(helper->getFrameUIDRef(), second);
    EXPECT_EQ(helper->getKARNPageItemData().templateContext.id, L"ctx");
    // Page and spread are those of the story's first frame.
    EXPECT_EQ(helper->getPageIndex(), 0);
    EXPECT_EQ(inKARNPageItemHelper(second).getPageIndex(), 1);
    EXPECT_EQ(helper->getSpreadNumber(), inKARNPageItemHelper(first).getSpreadNumber());
    EXPECT_TRUE(helper->canModify());
    EXPECT_TRUE(helper->canMove());

    const PMRect bounds = parts(table)[0].bounds;
    EXPECT_EQ(helper->getLocation(), bounds);
    double left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_TRUE(helper->getLocation(left, top, right, bottom));
    EXPECT_EQ(PMRect(left, top, right, bottom), bounds);
    EXPECT_TRUE(helper->isInItemBox(bounds.Left() - 1e-8, bounds.Bottom()));
    EXPECT_FALSE(helper->isInItemBox(bounds.Left() - 1e-6, bounds.Bottom()));

    // A point on the inline table is not inside the text frame that holds it.
    const std::unique_ptr<dtpPageItem> frame = inKARNLogicUtils::createPageItem(second);
    EXPECT_FALSE(frame->isInItemBox(bounds.Left() + 1, bounds.Top() + 1));
    EXPECT_TRUE(frame->isInItemBox(bounds.Left() + 1, bounds.Bottom() + 20));
}

TEST_F(inKARNTablePageItemHelperTest, MovingResizingOrDeletingATableChangesNothing) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "ab");
    const UIDRef table = tableIn(frame, 1, 3, 2);
    inKARNTablePageItemHelper helper(table);
    const std::string before = dump();
    dtpKARNPageItemDataHolder bound;
    bound.templateContext = dtpContextID(L"other");
    EXPECT_FALSE(helper.move(10, 10));
    EXPECT_EQ(helper.setBottom(500), 0);
    helper.destroy();
    helper.setKARNPageItemData(bound);
    helper.setSplitLinkageInfo(nullptr);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(rowCount(table), 3);
    EXPECT_TRUE(helper.getKARNPageItemData().templateContext.empty());
}

TEST_F(inKARNTablePageItemHelperTest, CellsLieWhereTheirPartShowsThem) {
    builder.Build();
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 50), "");
    ASSERT_TRUE(text.Thread({first, builder.TextFrame(0, PMRect(10, 100, 300, 200))}));
    const UIDRef table = tableIn(first, 0, 4, 2);
    const std::vector<TablePart> all = parts(table);
    ASSERT_EQ(all.size(), 2u);
    const UIDRef secondPart = partFrame(table, 1);

    // A cell of the second part: its own bounds; a clone stands for the whole part.
    const inKARNTablePageItemHelper cell(secondPart, GridAddress(3, 1));
    const PMRect cellBounds = cell.getLocation();
    EXPECT_EQ(cellBounds.Top(), all[1].bounds.Top() + 20);
    EXPECT_EQ(cellBounds.Left(), all[1].bounds.Left() + 50);
    std::unique_ptr<dtpPageItemHelper> clone(cell.clone());
    EXPECT_EQ(clone->getLocation(), all[1].bounds);
    EXPECT_EQ(dynamic_cast<inKARNTablePageItemHelper*>(clone.get())->getGridAddress(), kBadGridAddress);
    // A cell this part does not show has no bounds here.
    EXPECT_TRUE(isZero(inKARNTablePageItemHelper(secondPart, GridAddress(0, 0)).getLocation()));
    // A cell of the whole table lies in the part that shows it; the table is its first part.
    EXPECT_EQ(inKARNTablePageItemHelper(table, GridAddress(3, 1)).getLocation(), cellBounds);
    EXPECT_EQ(inKARNTablePageItemHelper(table).getLocation(), all[0].bounds);
    // Rebinding keeps the cell's address and takes the kind of the new object.
    inKARNTablePageItemHelper rebound(secondPart, GridAddress(3, 1));
    rebound.setPageItemIDData(dtpPageItemIDData(table));
    EXPECT_EQ(rebound.getKind(), inKARNPageItemTableHelper::kTableModel);
    EXPECT_EQ(rebound.getGridAddress(), GridAddress(3, 1));
}

TEST_F(inKARNTablePageItemHelperTest, ATableWithoutAComposedPartHasNoBounds) {
    builder.Build();
    // Two lines fill the frame: the table after them is overset.
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 39), "one\rtwo\r");
    const UIDRef table = tableIn(frame, 8, 2, 2);
    const std::string logged = loggedWhile([&] {
        EXPECT_TRUE(isZero(inKARNTablePageItemHelper(table).getLocation()));
        hide(table, IID_ITABLETEXTCONTAINER);
        inKARNTablePageItemHelper helper(table);
        EXPECT_EQ(helper.getPageIndex(), -1);
        EXPECT_EQ(helper.getLayerName(), L"");
        EXPECT_FALSE(helper.canModify());
        EXPECT_TRUE(helper.getFrameUIDRef().IsNull());
    });
    EXPECT_THAT(logged, HasSubstr("tableTextContainer"));
}

TEST_F(inKARNTablePageItemHelperTest, TheAdaptorCoversTheWholeStoryAndStandsForNoFrame) {
    builder.Build();
    // 244 characters, the table's 5 and the story's final return.
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 300), std::string(244, 'x'));
    const UIDRef table = tableIn(frame, 10, 1, 3);
    const UIDRef story = text.Story(frame);
    inKARNTextIteratorTextHelperAdaptor adaptor(story, table);
    long start = 7, end = 7, storyEnd = 7, fourth = 7;
    adaptor.getTextRange(start, end, storyEnd, &fourth);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 249);
    EXPECT_EQ(storyEnd, 249);
    EXPECT_EQ(fourth, 0);

    EXPECT_EQ(adaptor.getFrameUIDRef(), inKARNPageItemTextHelper(frame).getFrameUIDRef());
    EXPECT_EQ(adaptor.getTableModelUIDRef(), table);
    ASSERT_EQ(adaptor.getParts().size(), 1u);
    EXPECT_EQ(inKARNLogicUtils::getUIDRef(adaptor.getParts()[0]), frame);
    EXPECT_EQ(adaptor.getInsertPos(20, 20), 0);
    EXPECT_FALSE(adaptor.adjust(100));
    EXPECT_EQ(adaptor.getLeftRightInsets(), 0);
    EXPECT_EQ(adaptor.getTopBottomInsets(), 0);

    const std::string logged = loggedWhile([&] { adaptor.setPageItemIDData(dtpPageItemIDData(frame)); });
    EXPECT_THAT(logged, HasSubstr("ERR "));
    EXPECT_THAT(logged, HasSubstr("Unsupported - setPageItemIDData on an adaptor"));
    EXPECT_EQ(adaptor.getTextModelUIDRef(), story);
    EXPECT_EQ(adaptor.getTableModelUIDRef(), table);

    // The adaptor deletes and replaces its own table; a text frame has none.
    EXPECT_EQ(inKARNPageItemTextHelper(frame).deleteTable(), 0);
    EXPECT_EQ(rowCount(table), 1);
    std::unique_ptr<dtpPageItemTextHelper> copy(adaptor.clone());
    EXPECT_EQ(copy->deleteTable(), 10);
    EXPECT_EQ(docfixture::StoryText(story), std::string(244, 'x') + "\\r");
}

}  // namespace inkarntablepageitemhelpertest
