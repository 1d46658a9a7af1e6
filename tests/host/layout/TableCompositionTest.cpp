#include "tests/host/layout/LayoutTestSupport.h"

#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/TextAccess.h"

namespace tablecompositiontest {

using namespace texttests;

namespace {
// A table of one header row and nine body rows, each 20 high and fixed, in two threaded
// frames: the first (120 high) takes the header and five body rows, the second the
// repeated header and the other four.
class HostLayoutTables : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        first = text_.TextFrame(0, PMRect(36, 36, 236, 156), "");
        second = text_.TextFrame(0, PMRect(300, 36, 500, 236), "");
        ASSERT_TRUE(text_.Thread({first, second})) << text_.GetLastError();
        story = text_.Story(first);
        table = text_.Table(story, 0, 1, 9, 0, 2, 0, 50);
        ASSERT_TRUE(table.GetDataBase()) << text_.GetLastError();
        ASSERT_TRUE(text_.FixRowHeights(table, 20)) << text_.GetLastError();
    }
    PMRect Column(const UIDRef& frame) {
        return Query<ITextFrameColumn>(DB(), TextAccess::GetColumnItem(DB(), frame.GetUID()))->GetColumnBounds().at(0);
    }
    std::vector<TablePart> Parts() { return Query<ITableLayout>(table)->GetFrames(); }
    UIDRef TableFrame(int32_t index) {
        return UIDRef(DB(), Query<ITableModel>(table)->GetData().frames.at(static_cast<size_t>(index)));
    }

    UIDRef first, second, story, table;
};
}  // namespace

TEST_F(HostLayoutTables, TenRowsSplitIntoTwoPartsWithTheHeaderRepeated) {
    EXPECT_EQ(Text(story), "[[||||||||||||||||||||]]\\r");
    const std::vector<TablePart> parts = Parts();
    ASSERT_EQ(parts.size(), 2u);

    const PMRect c1 = Column(first);
    EXPECT_EQ(parts[0].rows, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(parts[0].bodyRows, RowRange(1, 5));
    EXPECT_EQ(parts[0].bounds, PMRect(c1.Left(), c1.Top(), c1.Left() + 100, c1.Top() + 120));
    EXPECT_EQ(parts[0].rowBounds[5], PMRect(c1.Left(), c1.Top() + 100, c1.Left() + 100, c1.Top() + 120));
    EXPECT_FALSE(parts[0].last);
    EXPECT_EQ(parts[0].textStart, 0);
    EXPECT_EQ(parts[0].textSpan, 13);  // the start, two header cells, ten body cells

    const PMRect c2 = Column(second);
    EXPECT_EQ(parts[1].rows, (std::vector<int32_t>{0, 6, 7, 8, 9}));
    EXPECT_EQ(parts[1].bodyRows, RowRange(6, 4));
    EXPECT_EQ(parts[1].bounds, PMRect(c2.Left(), c2.Top(), c2.Left() + 100, c2.Top() + 100));
    EXPECT_EQ(parts[1].rowBounds[0], PMRect(c2.Left(), c2.Top(), c2.Left() + 100, c2.Top() + 20));
    EXPECT_TRUE(parts[1].last);
    EXPECT_EQ(parts[1].textStart, 13);
    EXPECT_EQ(parts[1].textSpan, 9);  // eight body cells and the end

    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    EXPECT_EQ(frames->GetTextSpan(0), 13);
    EXPECT_EQ(frames->GetTextStart(1), 13);
    EXPECT_EQ(frames->GetTextSpan(1), 10);  // with the story's final return below the table
    EXPECT_FALSE(frames->IsOverset());
    // The final return's line starts below the second part.
    const std::optional<WaxLine> last = Query<IWaxStrand>(story)->GetLineAt(22);
    ASSERT_TRUE(last);
    EXPECT_DOUBLE_EQ(last->top, c2.Top() + 100);

    // The table's frames: one per body row; the first two hold the parts.
    ASSERT_EQ(Query<ITableModel>(table)->GetData().frames.size(), 9u);
    InterfacePtr<ITableFrame> part0 = Query<ITableFrame>(TableFrame(0));
    InterfacePtr<ITableFrame> part1 = Query<ITableFrame>(TableFrame(1));
    InterfacePtr<ITableFrame> part2 = Query<ITableFrame>(TableFrame(2));
    EXPECT_TRUE(part0->IsComposed());
    EXPECT_EQ(part0->GetRowCount(), 6);
    EXPECT_EQ(part1->GetRowCount(), 5);
    EXPECT_EQ(part1->GetBodyRows(), RowRange(6, 4));
    EXPECT_EQ(part1->GetTextFrameUID(), TextAccess::GetColumnItem(DB(), second.GetUID()));
    EXPECT_FALSE(part2->IsComposed());
    EXPECT_TRUE(part1->ShowsCell(GridAddress(0, 1)));
    EXPECT_FALSE(part1->ShowsCell(GridAddress(3, 1)));
    EXPECT_EQ(part1->GetCellBounds(GridAddress(7, 1)),
              PMRect(c2.Left() + 50, c2.Top() + 40, c2.Left() + 100, c2.Top() + 60));
    EXPECT_EQ(part1->HitTest(PMPoint(60, 45)), GridAddress(7, 1));
    EXPECT_EQ(part1->HitTest(PMPoint(160, 45)), kBadGridAddress);
    InterfacePtr<ITableGeometry> geometry = Query<ITableGeometry>(table);
    EXPECT_DOUBLE_EQ(geometry->GetRowHeight(3), 20);
    EXPECT_DOUBLE_EQ(geometry->GetRowHeights(RowRange(0, 10)), 200);
}

TEST_F(HostLayoutTables, ARowKeptWithTheNextMovesWithIt) {
    AttributeBossList keep;
    InterfacePtr<IPMUnknown> attr(TableAttributes::Make(kRowAttrKeepWithNextBoss, 1));
    keep.ApplyAttribute(attr);
    ASSERT_EQ(Query<ITableCommands>(table)->ApplyRowOverrides(RowRange(5, 1), keep), kSuccess);
    const std::vector<TablePart> parts = Parts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].bodyRows, RowRange(1, 4));
    EXPECT_EQ(parts[1].bodyRows, RowRange(5, 5));
}

TEST_F(HostLayoutTables, ARowThatFitsNowhereIsPlacedInAnEmptyColumn) {
    ASSERT_EQ(Query<ITableCommands>(table)->ResizeRows(RowRange(1, 1), 500), kSuccess);
    const std::vector<TablePart> parts = Parts();
    ASSERT_GE(parts.size(), 2u);
    // The first frame is empty: the header and the tall row go in, beyond its bottom.
    EXPECT_EQ(parts[0].bodyRows, RowRange(1, 1));
    EXPECT_DOUBLE_EQ(parts[0].bounds.Height(), 520);
    // The rest goes on in the second frame: 200 holds the header and nine rows of 20.
    EXPECT_EQ(parts[1].bodyRows, RowRange(2, 8));
    EXPECT_TRUE(parts[1].last);
}

TEST_F(HostLayoutTables, ATableAfterTextMovesOnWhenItsFirstRowsDoNotFitBelow) {
    ASSERT_TRUE(text_.Insert(story, 0, "one\rtwo\rthree\rfour\rfive\rsix\r"));  // six lines: 86.4
    const std::vector<TablePart> parts = Parts();
    // The header and a body row (40) do not fit below 86.4 in 120: the whole table goes to
    // the second frame, which it fills (200); the story's final return is overset.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].frame, TextAccess::GetColumnItem(DB(), second.GetUID()));
    EXPECT_EQ(parts[0].bodyRows, RowRange(1, 9));
    EXPECT_TRUE(Query<ITableLayout>(table)->IsComplete());
    InterfacePtr<IFrameList> frames(Model(story)->QueryFrameList());
    EXPECT_TRUE(frames->IsOverset());
    EXPECT_EQ(frames->GetFrameIndexForText(Model(story)->TotalLength() - 1), -1);
    EXPECT_EQ(frames->GetTextSpan(0), 28);
}

TEST_F(HostLayoutTables, CellContentMakesARowGrowUnlessItIsFixed) {
    InterfacePtr<ITableCommands> cmds = Query<ITableCommands>(table);
    AttributeBossList grow;
    InterfacePtr<IPMUnknown> attr(TableAttributes::Make(kRowAttrAutoGrowBoss, 1));
    grow.ApplyAttribute(attr);
    ASSERT_EQ(cmds->ApplyRowOverrides(RowRange(2, 1), grow), kSuccess);
    // Two lines of 12 points in a 50-point cell, with insets 2 and 3: 2 + 28.8 + 3.
    AttributeBossList insets;
    InterfacePtr<IPMUnknown> top(TableAttributes::Make(kCellAttrInsetTopBoss, 2));
    InterfacePtr<IPMUnknown> bottom(TableAttributes::Make(kCellAttrInsetBottomBoss, 3));
    insets.ApplyAttribute(top);
    insets.ApplyAttribute(bottom);
    ASSERT_EQ(cmds->ApplyCellOverrides(GridArea(2, 0, 3, 1), insets), kSuccess);
    ASSERT_TRUE(text_.CellText(table, 2, 0, "aaaa bbbb"));
    InterfacePtr<ITableGeometry> geometry = Query<ITableGeometry>(table);
    EXPECT_DOUBLE_EQ(geometry->GetRowHeight(2), 33.8);
    EXPECT_DOUBLE_EQ(geometry->GetRowHeight(3), 20);
    // The same content in a fixed row leaves it at 20.
    ASSERT_TRUE(text_.CellText(table, 3, 0, "aaaa bbbb"));
    EXPECT_DOUBLE_EQ(geometry->GetRowHeight(3), 20);
    // The cell's lines sit inside its insets.
    const std::vector<TablePart> parts = Parts();
    const StoryComposition c = Query<IWaxStrand>(story)->GetComposition();
    const int32_t parcel = c.ParcelOf(7);  // the first cell of row 2: "[[" "|" "|" "|" "|" then its text
    ASSERT_GE(parcel, 0);
    const Parcel& cell = c.parcels[static_cast<size_t>(parcel)];
    EXPECT_EQ(cell.cell, GridAddress(2, 0));
    ASSERT_EQ(cell.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(c.lines[static_cast<size_t>(cell.lines[0])].top, cell.bounds.Top() + 2);
}

}  // namespace tablecompositiontest
