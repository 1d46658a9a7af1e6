// The table adapter's cells: the walk in row-major order, the n-th cell of a row, the cell
// under a point, and what a helper over no table answers.

#include "indesign/logicCode/inKARNPageItemTableHelper.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpXMLElement.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace inkarnpageitemtablehelpertest {

using logictest::TableFixture;
using testing::HasSubstr;

namespace {

// Follows the helper's cell lookups: by walking, by position in a row and by point. The walk's
// position lives in the helper, so firstItem and nextItem move it and the iterator getters report
// where it stands. The tests turn that position, or a found cell's grid address, into a value that
// can be compared, on tables with merged cells and on tables split over two frames.
class inKARNPageItemTableHelperTest : public TableFixture {
protected:
    // The cells a walk visits, "row,column" each, with the n-th cell index after a colon.
    static std::string walk(const inKARNPageItemTableHelper& helper) {
        std::string out;
        // The getters have to be read before nextItem moves on. A null cell ends the loop.
        for (auto cell = helper.firstItem(); cell; cell = helper.nextItem()) {
            if (!out.empty()) out += ' ';
            out += std::to_string(helper.getIteratorRow()) + "," + std::to_string(helper.getIteratorCol()) + ":" +
                   std::to_string(helper.getIteratorNthCell());
            const auto* page = dynamic_cast<const inKARNTablePageItemHelper*>(cell->getPageItemHelper());
            EXPECT_NE(page, nullptr);
            if (page) {
                // The cell's own address has to agree with the position the helper reports, so a
                // walk cannot pass with the right numbers and the wrong cells.
                EXPECT_EQ(page->getGridAddress(), GridAddress(helper.getIteratorRow(), helper.getIteratorCol()));
            }
        }
        return out;
    }

    // Gives kBadGridAddress both for a null cell and for an item whose helper is not a table
    // cell's, so callers need no null check.
    static GridAddress addressOf(const std::unique_ptr<dtpPageItemText>& cell) {
        const auto* page = cell ? dynamic_cast<const inKARNTablePageItemHelper*>(cell->getPageItemHelper()) : nullptr;
        return page ? page->getGridAddress() : kBadGridAddress;
    }

    // A 3 x 3 table: (0, 0) and (0, 1) merged, (1, 2) spanning rows 1 and 2.
    UIDRef mergedTable() {
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 300), "");
        const UIDRef table = tableIn(frame, 0, 3, 3);
        // The end row and end column of an area are exclusive: this one covers columns 0 and 1 of
        // row 0, the next one column 2 of rows 1 and 2. Nine grid positions thus leave seven
        // cells.
        merge(table, GridArea(0, 0, 1, 2));
        merge(table, GridArea(1, 2, 3, 3));
        return table;
    }
};

}  // namespace

TEST_F(inKARNPageItemTableHelperTest, TheWalkVisitsAnchorsRowByRowWithTheirIndexInTheRow) {
    builder.Build();
    const UIDRef table = mergedTable();
    const inKARNPageItemTableHelper helper(table);
    EXPECT_EQ(helper.getKind(), inKARNPageItemTableHelper::kTableModel);
    // Positions covered by a merge are skipped and do not count in the index. After 0,0 comes 0,2
    // with index 1, and row 2 ends at 2,1 because its last column belongs to the cell at 1,2.
    EXPECT_EQ(walk(helper), "0,0:0 0,2:1 1,0:0 1,1:1 1,2:2 2,0:0 2,1:1");

    // After the end the walk stands on no cell, and stays there.
    EXPECT_EQ(helper.nextItem(), nullptr);
    EXPECT_EQ(helper.getIteratorRow(), -1);
    EXPECT_EQ(helper.getIteratorCol(), -1);
    EXPECT_EQ(helper.getIteratorNthCell(), -1);

    // The n-th cell counts cell anchors from the row's first column on.
    EXPECT_EQ(addressOf(helper.getItemAt(0, 0)), GridAddress(0, 0));
    EXPECT_EQ(addressOf(helper.getItemAt(0, 1)), GridAddress(0, 2));
    EXPECT_EQ(addressOf(helper.getItemAt(2, 1)), GridAddress(2, 1));
    // Row 2 has just two cells of its own, so index 2 finds none, even though the table has three
    // columns.
    EXPECT_EQ(addressOf(helper.getItemAt(2, 2)), kBadGridAddress);
    EXPECT_EQ(helper.getItemAt(7, 0), nullptr);
}

TEST_F(inKARNPageItemTableHelperTest, AHelperOverNoTableAnswersNeutrally) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 300), "text");
    // The helper is given a text frame with plain text, so there is no table to resolve.
    inKARNPageItemTableHelper helper(frame);
    const std::string logged = loggedWhile([&] {
        EXPECT_EQ(helper.getKind(), inKARNPageItemTableHelper::kNoTable);
        EXPECT_TRUE(helper.getModelUIDRef().IsNull());
        EXPECT_EQ(helper.firstItem(), nullptr);
        EXPECT_EQ(helper.getIteratorRow(), -1);
        EXPECT_EQ(helper.getIteratorCol(), -1);
        EXPECT_EQ(helper.getIteratorNthCell(), -1);
        EXPECT_EQ(helper.getItemAt(0, 0), nullptr);
        EXPECT_EQ(helper.getItemForTableLocation(20, 20), nullptr);
        EXPECT_EQ(helper.getNumRows(), 0);
        EXPECT_EQ(helper.getRowHeight(0), 0);
        EXPECT_EQ(helper.getColWidth(0), 0);
        EXPECT_TRUE(helper.getXMLElement().name.empty());
        EXPECT_EQ(helper.createKARNTextIterator(), nullptr);
        EXPECT_EQ(helper.createTextHelper(), nullptr);
        EXPECT_EQ(helper.getOwner(), nullptr);
        EXPECT_EQ(helper.setColumnWidthToUsed(0), 0);
        // The two measures differ in their neutral answer: the remaining space is -1, the distance
        // to the frame's end 0.
        EXPECT_EQ(helper.getRemainingSpace(0, 100, false), -1);
        EXPECT_EQ(helper.getDistanceToFrameEnd(true), 0);
        EXPECT_TRUE(helper.isLastFrame());
        EXPECT_TRUE(helper.isFilledToEndOfLastFrame());
        EXPECT_FALSE(helper.canModify());
        EXPECT_EQ(helper.getPartPageIndex(), -1);
        // Odd starting values show that a failed call leaves both outputs as they were.
        unsigned long start = 7;
        unsigned long end = 8;
        EXPECT_FALSE(helper.getPositionRange(start, end));
        EXPECT_EQ(start, 7u);
        EXPECT_EQ(end, 8u);
        // The three defaults of every table.
        EXPECT_FALSE(helper.adjust(100));
        EXPECT_EQ(helper.getOversetState(), 2);
        bool hasContent = true;
        EXPECT_EQ(helper.createSplitPart(0, 10, false, &hasContent), nullptr);
        EXPECT_TRUE(hasContent);
        EXPECT_FALSE(helper.isLocked());
    });
    EXPECT_THAT(logged, HasSubstr("tableModel"));
    EXPECT_THAT(logged, HasSubstr("tableTextContainer"));
    EXPECT_THAT(logged, HasSubstr("tableLayout"));
}

TEST_F(inKARNPageItemTableHelperTest, TheLastPartOfASplitTableOwnsTheRowsAfterIt) {
    builder.Build();
    // 20-point rows: the first frame shows three rows, the second two, two rows are overset.
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 70), "");
    // The frames are 60 and 40 points high and show rows 0 to 2 and 3 to 4. Rows 5 and 6 find no
    // place.
    ASSERT_TRUE(text.Thread({first, builder.TextFrame(0, PMRect(10, 100, 300, 140))}));
    const UIDRef table = tableIn(first, 0, 7, 2);
    ASSERT_EQ(parts(table).size(), 2u);

    const inKARNPageItemTableHelper firstPart(partFrame(table, 0));
    const inKARNPageItemTableHelper lastPart(partFrame(table, 1));
    EXPECT_EQ(firstPart.getKind(), inKARNPageItemTableHelper::kTableFrame);
    // A helper made from a table frame still resolves to the model of the whole table.
    EXPECT_EQ(firstPart.getModelUIDRef(), table);
    EXPECT_EQ(walk(firstPart), "0,0:0 0,1:1 1,0:0 1,1:1 2,0:0 2,1:1");
    // The walk goes on through the overset rows 5 and 6. Together the two walks visit every row
    // exactly once, so work done part by part leaves no row out.
    EXPECT_EQ(walk(lastPart), "3,0:0 3,1:1 4,0:0 4,1:1 5,0:0 5,1:1 6,0:0 6,1:1");
}

TEST_F(inKARNPageItemTableHelperTest, TheCellUnderAPointCountsTheEdgesAndNotTheGap) {
    builder.Build();
    // Two 40-point frames hold two rows each, so rows 0 and 1 are in the first part and rows 2 and
    // 3 in the second.
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 50), "");
    ASSERT_TRUE(text.Thread({first, builder.TextFrame(0, PMRect(10, 100, 300, 140))}));
    const UIDRef table = tableIn(first, 0, 4, 2);
    const std::vector<TablePart> all = parts(table);
    ASSERT_EQ(all.size(), 2u);
    const PMRect top = all[0].bounds;
    const PMRect bottom = all[1].bounds;
    const inKARNPageItemTableHelper helper(table);

    // 1e-8 left of the first part, on its second row; 1e-8 below the second part.
    EXPECT_EQ(addressOf(helper.getItemForTableLocation(top.Left() - 1e-8, top.Top() + 25)), GridAddress(1, 0));
    // The row is counted over the whole table: the second row of the second part is row 3. A miss
    // of 1e-8 still counts as on the edge.
    EXPECT_EQ(addressOf(helper.getItemForTableLocation(bottom.Right() - 1, bottom.Bottom() + 1e-8)),
              GridAddress(3, 1));
    // Between the parts, and clearly outside.
    EXPECT_EQ(helper.getItemForTableLocation(top.Left() + 5, (top.Bottom() + bottom.Top()) / 2), nullptr);
    // A full point outside is more than the tolerance allows and finds nothing.
    EXPECT_EQ(helper.getItemForTableLocation(top.Left() - 1, top.Top() + 5), nullptr);

    // Cells found by point carry the model's reference.
    const auto cell = helper.getItemForTableLocation(top.Left() + 1, top.Top() + 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getPageItemHelper()->getFrameUIDRef(), first);
}

}  // namespace inkarnpageitemtablehelpertest
