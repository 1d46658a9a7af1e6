/*
 * Checks the table model in memory and its text form. Tables are built by small helpers, written
 * with toString() and read with fromString(), which restores the layout but neither cell contents
 * nor references. A row's column cells are raw pointers to cells that may belong to another row,
 * so copying, assigning, cutting and growing a table must each leave them pointing into the right
 * table. Further tests cover size sums, plug-in queries, and how a cell's references decide
 * whether it carries assets or text.
 */
#include "generic/dtpTable.h"

#include "generic/dtpKARNPageItemDataHolder.h"

#include <gtest/gtest.h>

#include <string>

namespace dtptabletest {

namespace {

using Cell = dtpTable::Row::Cell;
using Row = dtpTable::Row;

// Spans of 1 are written out as keys, while spans of 0 are left out. Tests pass 0 when they want a
// cell tag without span keys.
Cell textCell(const std::wstring& content, int rowSpan = 1, int columnSpan = 1) {
    Cell cell;
    cell.content = content;
    cell.rowSpan = rowSpan;
    cell.columnSpan = columnSpan;
    return cell;
}

// The default unit is not 0, because a column with unit 0 stops the width sum.
dtpTable::Column column(double width, int unit = 3) {
    dtpTable::Column c;
    c.width = {unit, width, false};
    return c;
}

// A height of 0 counts as not set: it is left out of the text and stops the height sum.
Row rowOf(std::initializer_list<Cell> cells, double height = 0) {
    Row row;
    row.cells = cells;
    row.height.size = height;
    return row;
}

dtpAssetDetail asset(const std::wstring& name) {
    dtpAssetDetail detail;
    detail.name = name;
    return detail;
}

// The kind and the assets are independent, so a test can build an asset kind without assets or
// another kind that has some.
dtpReference reference(int kind, std::initializer_list<dtpAssetDetail> assets = {}) {
    dtpReference ref;
    ref.refType = kind;
    ref.assetReferences = assets;
    return ref;
}

// A 2 by 2 table whose column cells point at each row's own cells.
dtpTable twoByTwo() {
    dtpTable table;
    table.columns = {column(10), column(20)};
    table.rows = {rowOf({textCell(L"a"), textCell(L"b")}), rowOf({textCell(L"c"), textCell(L"d")})};
    // The pointers are taken only after the rows are in the table. Taken earlier, they would point
    // into the temporary rows of the initializer list, which the assignment copies from.
    for (Row& row : table.rows) row.fColumnCells = {&row.cells[0], &row.cells[1]};
    return table;
}

// Every row is searched for each pointer, since a cell that spans down is owned by a row above. A
// null pointer matches no cell and so fails as well.
void expectColumnCellsInto(const dtpTable& table) {
    for (const Row& row : table.rows) {
        for (const Cell* cell : row.fColumnCells) {
            bool own = false;
            for (const Row& any : table.rows) {
                for (const Cell& candidate : any.cells) own = own || cell == &candidate;
            }
            EXPECT_TRUE(own) << "a column cell points outside the table";
        }
    }
}

}  // namespace

// Fixes the exact layout: tabs for depth, a blank before each closing bracket and a line break
// after each tag. The row has no height, so its tag carries no keys.
TEST(dtpTableTextFormTest, WritesTheGoldenForm) {
    dtpTable table;
    table.height = {1, 10.5, false};
    table.columns = {column(10.5, 1)};
    table.rows = {rowOf({textCell(L"abc")})};
    EXPECT_EQ(table.toString(), L"<table H=\"10.5\" HU=\"1\" >\n"
                                L"\t<col W=\"10.5\" WU=\"1\" />\n"
                                L"\t<tr >\n"
                                L"\t\t<td colspan=\"1\" rowspan=\"1\" >abc</td>\n"
                                L"\t</tr>\n"
                                L"</table>\n");
}

// With the default spans the cell writes no span keys, unlike the cells from textCell(). The
// noGrow flag appears as HG for the row, but the same flag on the table's height and width leaves
// no key.
TEST(dtpTableTextFormTest, WritesEveryKeyInCodePointOrderAndLeavesZerosOut) {
    dtpTable table;
    table.height = {3, 100, true};
    table.width = {3, 200, true};
    table.includeRulesInWidth = true;
    table.strokeDrawingOrder = 1;
    table.mountPlugin = L"pager";
    // The plug-in's name is written as UP, but its data has no key in the text form, so it is lost
    // when a table is stored as text.
    table.mountPluginData = L"not written";
    table.columns = {column(200)};
    Row row = rowOf({}, 12.25);
    row.height.unit = 3;
    row.height.noGrow = true;
    row.keepWithNext = true;
    row.rowKind = Row::Header;
    Cell cell;
    cell.backgroundColour = L"Paper";
    cell.imageScale = 50;
    cell.processingFlags = L"x";
    cell.ruleAbove = L"A";
    cell.ruleBelow = L"B";
    cell.ruleLeft = L"L";
    cell.rotation = 90;
    cell.ruleRight = L"R";
    cell.storyDirection = 2;
    cell.textStyle = L"Body";
    cell.verticalJustification = -1;
    // Content goes out as it is, without escaping the bracket.
    cell.content = L"a<b";
    row.cells = {cell};
    table.rows = {row};
    EXPECT_EQ(table.toString(),
              L"<table H=\"100\" HU=\"3\" RW=\"1\" SO=\"1\" UP=\"pager\" W=\"200\" WU=\"3\" >\n"
              L"\t<col W=\"200\" WU=\"3\" />\n"
              L"\t<tr H=\"12.25\" HD=\"1\" HG=\"1\" HU=\"3\" KN=\"1\" >\n"
              L"\t\t<td BG=\"Paper\" IS=\"50\" PF=\"x\" RA=\"A\" RB=\"B\" RL=\"L\" RO=\"90\" RR=\"R\" SD=\"2\" TS=\"Body\" "
              L"VJ=\"-1\" >a<b</td>\n"
              L"\t</tr>\n"
              L"</table>\n");
}

// A table needs both a column and a row to have a text form; if either is absent the text is
// empty, not an empty table element.
TEST(dtpTableTextFormTest, WithoutColumnsOrRowsTheTextIsEmpty) {
    dtpTable noRows;
    noRows.columns = {column(10)};
    EXPECT_EQ(noRows.toString(), L"");
    dtpTable noColumns;
    noColumns.rows = {rowOf({textCell(L"x")})};
    EXPECT_EQ(noColumns.toString(), L"");

    dtpTable read;
    read.fromString(L"");
    EXPECT_TRUE(read.columns.empty());
    EXPECT_TRUE(read.rows.empty());
}

// With kind information, kinds 2 and 3 write assets even when there are none, so {3, 0} gives an
// empty cell. Kinds 1 and 5 need at least one asset, and kind 4 writes the content despite its two
// assets. Without kind information only the presence of assets counts: {4, 2} writes them and {2,
// 0} writes the content.
TEST(dtpTableTextFormTest, TheFirstReferenceDecidesBetweenAssetTextsAndContent) {
    const struct {
        int kind;
        int assets;
        bool kindInformation;
        bool writesAssets;
    } cases[] = {
        {2, 2, true, true},  {3, 0, true, true},   {1, 1, true, true},  {5, 1, true, true},
        {1, 0, true, false}, {4, 2, true, false},  {4, 2, false, true}, {2, 0, false, false},
    };
    for (const auto& c : cases) {
        Cell cell = textCell(L"text", 0, 0);
        cell.kindInformation = c.kindInformation;
        dtpReference first = reference(c.kind);
        for (int i = 0; i < c.assets; ++i) first.assetReferences.push_back(asset(L"pic" + std::to_wstring(i)));
        cell.addReference(first);
        // This reference has an asset too, but its text is never expected, which shows that only
        // the first reference decides.
        cell.addReference(reference(2, {asset(L"second")}));
        std::wstring expected;
        if (c.writesAssets) {
            for (const dtpAssetDetail& detail : first.assetReferences) expected += detail.toString();
        } else {
            expected = L"text";
        }
        EXPECT_EQ(cell.toString(), L"<td >" + expected + L"</td>\n") << c.kind << " " << c.assets;
    }
}

// Compares the second text with the first instead of member by member, then looks at single
// members where the text alone would not show the result.
TEST(dtpTableTextFormTest, ReadsBackWhatItWrites) {
    dtpTable table;
    table.height = {1, 10.5, false};
    table.width = {3, 300, false};
    table.strokeDrawingOrder = 1;
    table.includeRulesInWidth = true;
    table.mountPlugin = L"pager";
    table.columns = {column(100), column(200)};
    Row header = rowOf({textCell(L"h", 1, 2)}, 20);
    header.rowKind = Row::Header;
    header.height.noGrow = true;
    header.keepWithNext = true;
    // Spans of 0 are not written, and the reader must leave them at 0 instead of assuming 1.
    Cell justified = textCell(L"x", 0, 0);
    justified.verticalJustification = -1;
    // Holds an ampersand and quotation marks, so the value survives only if writing and reading
    // agree on how to escape a key's value.
    justified.ruleLeft = L"Thin & \"quoted\"";
    justified.addReference(reference(4));
    table.rows = {header, rowOf({justified, textCell(L"y")})};

    dtpTable read;
    read.fromString(table.toString());
    // Everything but the cell contents comes back.
    dtpTable withoutContent = table;
    for (Row& each : withoutContent.rows) {
        for (Cell& c : each.cells) c.content.clear();
    }
    EXPECT_EQ(read.toString(), withoutContent.toString());
    ASSERT_EQ(read.rows.size(), 2u);
    ASSERT_EQ(read.rows[1].cells.size(), 2u);
    const Cell& back = read.rows[1].cells[0];
    EXPECT_EQ(back.verticalJustification, -1);
    EXPECT_EQ(back.rowSpan, 0);
    EXPECT_EQ(back.columnSpan, 0);
    EXPECT_EQ(back.ruleLeft, L"Thin & \"quoted\"");
    // Neither content nor references come back; the kinds decide for read cells.
    EXPECT_EQ(back.content, L"");
    EXPECT_TRUE(back.references.empty());
    // The flag is off in the written cell and on in the read one: reading sets it, whatever the
    // source had.
    EXPECT_TRUE(back.kindInformation);
    EXPECT_TRUE(read.rows[0].height.noGrow);
    EXPECT_TRUE(read.rows[0].keepWithNext);
    EXPECT_EQ(read.rows[0].rowKind, Row::Header);
    EXPECT_TRUE(read.rows[0].fColumnCells.empty());
    EXPECT_EQ(read.mountPlugin, L"pager");
    EXPECT_TRUE(read.includeRulesInWidth);
}

// Columns count only before the first row, so the second col is dropped and one column of width 1
// remains. Unknown elements inside a row or the table are skipped without ending the read.
TEST(dtpTableTextFormTest, AColumnAfterARowAndOtherRootsAreIgnored) {
    dtpTable table;
    table.fromString(L"<table W=\"5\" WU=\"3\" ><col W=\"1\" WU=\"3\" /><tr ><td >a</td><p /></tr>"
                     L"<col W=\"2\" WU=\"3\" /><other /></table>");
    ASSERT_EQ(table.columns.size(), 1u);
    EXPECT_EQ(table.columns[0].width.size, 1);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells.size(), 1u);
    EXPECT_EQ(table.width.size, 5);

    // Text with another root, or no markup at all, must leave the table as it was; it is not
    // cleared first.
    dtpTable untouched = twoByTwo();
    const std::wstring before = untouched.toString();
    untouched.fromString(L"<tabl ><col W=\"1\" /></tabl>");
    untouched.fromString(L"not a table at all <<<");
    EXPECT_EQ(untouched.toString(), before);
}

// A plain copy of the rows would leave the pointers aimed at the source's cells, which dangle once
// the source is gone. Each must move to the cell at the same position in the copy, even if that
// lies in another row.
TEST(dtpTableTest, CopiesPointIntoTheirOwnCellsAndStartWithoutRules) {
    dtpTable source = twoByTwo();
    source.rows[1].fColumnCells[1] = &source.rows[0].cells[1];  // spans down from above
    source.getRowColumnRules();

    dtpTable copy(source);
    expectColumnCellsInto(copy);
    EXPECT_EQ(copy.rows[1].fColumnCells[1], &copy.rows[0].cells[1]);
    EXPECT_TRUE(copy.rules.rowRules.empty());

    dtpTable assigned;
    // Gives the target one row rule before the assignment, so the size of 1 checked below shows
    // that the rules stayed.
    assigned.rules.init(1, 1);
    assigned = source;
    expectColumnCellsInto(assigned);
    EXPECT_EQ(assigned.rows[1].fColumnCells[1], &assigned.rows[0].cells[1]);
    EXPECT_EQ(assigned.rules.rowRules.size(), 1u);  // assignment keeps the target's rules

    // Self-assignment must not lose the pointers while the rows are replaced by themselves.
    assigned = assigned;
    EXPECT_EQ(assigned.rows[1].fColumnCells[1], &assigned.rows[0].cells[1]);
}

// With false, a pointer is kept only if it already points into the target's own cells, so those
// copied from the source become null. With true, they are moved to the matching cells of the
// target.
TEST(dtpTableTest, SetTableAgainstItselfDropsForeignPointers) {
    const dtpTable source = twoByTwo();
    dtpTable target;
    target.setTable(source, false);
    for (const Row& row : target.rows) {
        for (const Cell* cell : row.fColumnCells) EXPECT_EQ(cell, nullptr);
    }
    target.setTable(source, true);
    EXPECT_EQ(target.rows[1].fColumnCells[0], &target.rows[1].cells[0]);
    // Its own pointers survive a rebuild against itself.
    target.setTable(target, false);
    EXPECT_EQ(target.rows[1].fColumnCells[0], &target.rows[1].cells[0]);
}

// A row list that grows may move its rows to new memory, so pointers between rows have to stay
// usable or be set again.
TEST(dtpTableTest, GrowingTheRowsKeepsColumnCellsValid) {
    dtpTable table = twoByTwo();
    table.rows[1].fColumnCells[1] = &table.rows[0].cells[1];
    // Far past the capacity: the row list reallocates several times.
    Row& sixth = table.getRow(5);
    // Asking for index 5 in a table of two rows appends four empty ones.
    EXPECT_EQ(table.rows.size(), 6u);
    EXPECT_TRUE(sixth.cells.empty());
    EXPECT_TRUE(sixth.fColumnCells.empty());
    EXPECT_EQ(sixth.rowKind, Row::Body);
    // May reallocate again, so the reference to the sixth row must not be used from here on.
    table.getRow(200);
    // Followed under the sanitizers: a dangling pointer would be reported here.
    EXPECT_EQ(table.rows[0].fColumnCells[1]->content, L"b");
    EXPECT_EQ(table.rows[1].fColumnCells[1]->content, L"b");
    EXPECT_EQ(table.rows[1].fColumnCells[0]->content, L"c");
    expectColumnCellsInto(table);

    // An index that exists returns that row without adding any, and a negative one is treated as
    // 0.
    EXPECT_EQ(&table.getRow(1), &table.rows[1]);
    EXPECT_EQ(table.rows.size(), 201u);
    EXPECT_EQ(&table.getRow(-3), &table.rows[0]);
}

// The arguments are counts of rows and columns from the start. Counts beyond the table are cut to
// its size, so (5, 5) gives the whole 2 by 2 table.
TEST(dtpTableTest, GetSubTableCutsRowsAndColumnsAtTheEnd) {
    const dtpTable table = twoByTwo();
    const dtpTable part = table.getSubTable(1, 1);
    ASSERT_EQ(part.rows.size(), 1u);
    ASSERT_EQ(part.columns.size(), 1u);
    // Only the column list is shortened; the row keeps both its cells.
    EXPECT_EQ(part.rows[0].cells.size(), 2u);
    expectColumnCellsInto(part);
    const dtpTable whole = table.getSubTable(5, 5);
    EXPECT_EQ(whole.toString(), table.toString());
}

// The range runs from the first index up to, but not including, the second. One unset size makes
// the whole sum 0, not the 10 reached before it, so a caller can tell that the total is unknown.
TEST(dtpTableTest, SumsStopAtAZeroSize) {
    dtpTable table;
    table.rows = {rowOf({}, 10), rowOf({}, 0), rowOf({}, 20)};
    bool calculated = true;
    EXPECT_EQ(table.getTotalRowHeight(0, 3, &calculated), 0);
    EXPECT_FALSE(calculated);
    table.rows.erase(table.rows.begin() + 1);
    table.rows[1].heightCalculated = true;
    // Only the second row is marked, and that is enough for the sum 10 + 20 to be reported as
    // calculated.
    EXPECT_EQ(table.getTotalRowHeight(0, 2, &calculated), 30);
    EXPECT_TRUE(calculated);
    // An end past the last row is cut to the row count. An empty range and a negative start both
    // give 0.
    EXPECT_EQ(table.getTotalRowHeight(0, 99), 30);
    // The flag was true from the earlier call, so this shows that an empty range resets it.
    EXPECT_EQ(table.getTotalRowHeight(1, 1, &calculated), 0);
    EXPECT_FALSE(calculated);
    EXPECT_EQ(table.getTotalRowHeight(-1, 2), 0);

    table.columns = {column(10), column(5, 0), column(7)};
    EXPECT_EQ(table.getTotalColWidth(0, 3), 0);  // unit 0 stops the sum
    EXPECT_EQ(table.getTotalColWidth(2, 3), 7);
    table.columns[0].widthCalculated = true;
    EXPECT_EQ(table.getTotalColWidth(0, 1, &calculated), 10);
    EXPECT_TRUE(calculated);
}

// Callers may ask with any index, so -1 and the index just past the end answer false instead of
// reading outside the lists.
TEST(dtpTableTest, FlagQueriesAnswerFalseOutsideTheLists) {
    dtpTable table = twoByTwo();
    table.columns[1].widthCalculated = true;
    table.rows[0].heightCalculated = true;
    EXPECT_TRUE(table.isColWidthCalculated(1));
    EXPECT_FALSE(table.isColWidthCalculated(0));
    EXPECT_FALSE(table.isColWidthCalculated(2));
    EXPECT_FALSE(table.isColWidthCalculated(-1));
    EXPECT_TRUE(table.isRowHeightCalculated(0));
    EXPECT_FALSE(table.isRowHeightCalculated(-1));
    EXPECT_FALSE(table.isRowHeightCalculated(2));
}

// Either the script mark or a plug-in name is enough on its own.
TEST(dtpTableTest, MountPluginQueries) {
    dtpTable table;
    EXPECT_FALSE(table.usesMountPlugin());
    table.scriptMountPlugin = 1;
    EXPECT_TRUE(table.usesMountPlugin());
    table.scriptMountPlugin = 0;
    table.mountPlugin = L"pager";
    EXPECT_TRUE(table.usesMountPlugin());

    // The data is searched for the exact text, so single quotes or capital letters do not match,
    // while other settings around it do no harm.
    const struct {
        const wchar_t* data;
        bool changes;
    } cases[] = {
        {L"a=\"1\" widthRepeatEnabled=\"true\" b=\"2\"", true},
        {L"widthRepeatEnabled=\"false\"", false},
        {L"widthRepeatEnabled='true'", false},
        {L"widthRepeatEnabled=\"TRUE\"", false},
        {L"", false},
    };
    for (const auto& c : cases) {
        table.mountPluginData = c.data;
        EXPECT_EQ(table.mountPluginChangesColumns(), c.changes) << std::wstring(c.data).size();
    }
}

// With kind information, a cell is an asset cell by the kind of its references, here 3 even
// without assets. A later reference can decide this, unlike in the text form, where the first one
// does.
TEST(dtpTableTest, TheAssetRuleFollowsTheKindInformationFlag) {
    Cell cell;
    EXPECT_FALSE(cell.isAssetCell());
    EXPECT_FALSE(cell.containsAssets());
    cell.kindInformation = true;
    cell.addReference(reference(1));
    EXPECT_FALSE(cell.isAssetCell());
    EXPECT_FALSE(cell.containsAssets());
    cell.addReference(reference(5, {asset(L"p")}));
    EXPECT_FALSE(cell.isAssetCell());  // kinds 1 and 5 carry assets but are no asset references
    EXPECT_TRUE(cell.containsAssets());
    cell.addReference(reference(3));
    EXPECT_TRUE(cell.isAssetCell());

    // Without kind information the kinds are ignored: kind 2 without assets does not count, while
    // kind 7 with one does.
    Cell plain;
    plain.addReference(reference(2));
    EXPECT_FALSE(plain.isAssetCell());
    plain.addReference(reference(7, {asset(L"p")}));
    EXPECT_TRUE(plain.isAssetCell());
    EXPECT_TRUE(plain.containsAssets());
}

// Cells are matched by row and cell index. An asset cell takes the source's first reference in
// place of its own first one and keeps the rest, while a text cell takes the content.
TEST(dtpTableTest, CellValuesAreCopiedPairwise) {
    dtpTable target = twoByTwo();
    // This reference stays valid to the end of the test because loading never adds rows or cells
    // to the target.
    Cell& assetCell = target.rows[0].cells[1];
    assetCell.kindInformation = true;
    assetCell.addReference(reference(2, {asset(L"old")}));
    assetCell.addReference(reference(1));

    dtpTable source = twoByTwo();
    source.rows[0].cells[0].content = L"new a";
    source.rows[0].cells[1].addReference(reference(3, {asset(L"new"), asset(L"newer")}));
    // Leaves the target's last cell without a partner, and the extra row below has none in the
    // target. Both are passed over.
    source.rows[1].cells.pop_back();
    source.rows.push_back(rowOf({textCell(L"extra")}));

    target.loadColumnCellContent(source);
    EXPECT_EQ(target.rows[0].cells[0].content, L"new a");
    ASSERT_EQ(assetCell.references.size(), 2u);
    EXPECT_EQ(assetCell.references[0].refType, 3);
    ASSERT_EQ(assetCell.references[0].assetReferences.size(), 2u);
    EXPECT_EQ(assetCell.references[0].assetReferences[1].name, L"newer");
    EXPECT_EQ(assetCell.references[1].refType, 1);
    EXPECT_EQ(assetCell.content, L"b");
    EXPECT_EQ(target.rows[1].cells[1].content, L"d");  // no partner
    EXPECT_EQ(target.rows.size(), 2u);

    // An asset cell offered a cell without references keeps its reference.
    Cell lone = textCell(L"plain");
    assetCell.setValue(lone);
    EXPECT_EQ(assetCell.references[0].refType, 3);

    // Loading a table from itself must not damage the values while they are being read.
    target.loadColumnCellContent(target);
    EXPECT_EQ(target.rows[0].cells[0].content, L"new a");
}

TEST(dtpTableTest, ThePageItemHolderTakesTheCellsReferences) {
    dtpKARNPageItemDataHolder holder;
    // Starts with a reference of its own, so the size of 2 below shows that setCellOrigins()
    // replaces the list instead of adding to it.
    holder.cellReferences = {reference(9)};
    Cell cell;
    cell.addReference(reference(2, {asset(L"p")}));
    cell.addReference(reference(1));
    holder.setCellOrigins(cell);
    ASSERT_EQ(holder.cellReferences.size(), 2u);
    EXPECT_EQ(holder.cellReferences[0], cell.references[0]);
    EXPECT_EQ(holder.cellReferences[1], cell.references[1]);
}

}  // namespace dtptabletest
