/*
 * Checks a filtered view of a table: it starts equal to its source, writes itself as XML for a
 * mount script, reads the script's answer and drops the rows and columns flagged there. One state
 * per source row and column holds the filter flag and the position in the view, while
 * unfilteredTable keeps the whole table. A response given to setMountInfo before the answer
 * arrives is filled by updateTablePluginXML with the action and the filtered table. The cell texts
 * name their source position, so a shifted or lost cell is noticed.
 */
#include "generic/dbInterface/dtpFilteredTable.h"

#include "generic/dtpXMLElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpfilteredtabletest {

namespace {

// The index a state carries once its row or column is filtered out: the largest 32-bit unsigned
// value, far from any real position in these small tables.
const unsigned long kOut = 4294967295UL;

// A table of the given size whose cells read "r<row>c<column>"; every row lists its cells as
// its column cells, as a normalised table does.
dtpTable grid(int rowCount, int columnCount) {
    dtpTable table;
    table.tableType = dtpAttribID(L"priceTable");
    table.mountPlugin = L"splitter";
    for (int c = 0; c < columnCount; ++c) {
        dtpTable::Column column;
        column.columnTypeID = L"col" + std::to_wstring(c);
        table.columns.push_back(column);
    }
    for (int r = 0; r < rowCount; ++r) {
        dtpTable::Row row;
        row.rowTypeID = L"row" + std::to_wstring(r);
        for (int c = 0; c < columnCount; ++c) {
            dtpTable::Row::Cell cell;
            cell.content = L"r" + std::to_wstring(r) + L"c" + std::to_wstring(c);
            // Only the first row gets a rule above and no cell gets one below, so the XML checks
            // can tell a written attribute from one left out.
            cell.ruleAbove = r == 0 ? L"thick" : L"";
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    // The cell addresses are taken only after all rows are stored. Adding a cell or a row can move
    // the earlier ones in memory, and pointers taken before that would dangle.
    for (dtpTable::Row& row : table.rows) {
        for (dtpTable::Row::Cell& cell : row.cells) row.fColumnCells.push_back(&cell);
    }
    return table;
}

// Pastes both texts in as they stand, so a caller can leave attributes out, repeat elements or mix
// in foreign ones.
std::wstring answer(const std::wstring& rootAttributes, const std::wstring& children) {
    return L"<FilteredTable " + rootAttributes + L">" + children + L"</FilteredTable>";
}

// Lists the view positions in source order, so one comparison covers a whole filter result: {0,
// kOut, 1, kOut} says that the first and third source entries now stand at 0 and 1.
std::vector<unsigned long> indexes(const std::vector<dtpFilteredTable::State>& states) {
    std::vector<unsigned long> result;
    for (const auto& state : states) result.push_back(state.index);
    return result;
}

}  // namespace

TEST(dtpFilteredTable, UnchangedViewEqualsTheTable) {
    const dtpTable table = grid(2, 3);
    const dtpFilteredTable view(table);
    EXPECT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.columns.size(), 3u);
    EXPECT_EQ(view.rows[1].cells[2].content, L"r1c2");
    EXPECT_EQ(view.rows[1].fColumnCells[2], &view.rows[1].cells[2]) << "points into the view's own cells";
    EXPECT_EQ(indexes(view.rowStates), (std::vector<unsigned long>{0, 1}));
    EXPECT_EQ(indexes(view.columnStates), (std::vector<unsigned long>{0, 1, 2}));
    EXPECT_EQ(view.response, nullptr);

    dtpXMLElement xml;
    xml.parseHierarchy(view.getPluginXMLString());
    EXPECT_EQ(xml.name, L"FilteredTable");
    EXPECT_EQ(xml.getAttrValue(L"tableType"), L"priceTable");
    EXPECT_EQ(xml.getAttrValue(L"mountPlugin"), L"splitter");
    EXPECT_FALSE(xml.hasAttrKey(L"useScriptMountPlugin"));
    // Three columns come first, then two rows, so child 3 is the first row.
    ASSERT_EQ(xml.children.size(), 5u);
    for (const dtpXMLElement& child : xml.children) {
        EXPECT_FALSE(child.hasAttrKey(L"isFiltered"));
        EXPECT_FALSE(child.hasAttrKey(L"partColumnNumber")) << "no column widths given";
        EXPECT_FALSE(child.hasAttrKey(L"partRowNumber")) << "no row heights given";
    }
    EXPECT_EQ(xml.children[1].name, L"FilteredColumn");
    EXPECT_EQ(xml.children[1].getAttrValue(L"columnTypeID"), L"col1");
    const dtpXMLElement& firstRow = xml.children[3];
    EXPECT_EQ(firstRow.name, L"FilteredRow");
    EXPECT_EQ(firstRow.getAttrValue(L"rowTypeID"), L"row0");
    ASSERT_EQ(firstRow.children.size(), 3u);
    EXPECT_EQ(firstRow.children[2].name, L"Cell");
    EXPECT_EQ(firstRow.children[2].getAttrValue(L"content"), L"r0c2");
    EXPECT_EQ(firstRow.children[2].getAttrValue(L"ruleAbove"), L"thick");
    EXPECT_FALSE(firstRow.children[2].hasAttrKey(L"ruleBelow"));
}

TEST(dtpFilteredTable, PartNumbersOnlyWithinTheMeasuredSizes) {
    dtpFilteredTable view(grid(3, 3));
    dtpTableMount::Request request;
    // Two widths for three columns, three heights for three rows. A part number is written when
    // the index is above 0 and below the number of sizes: column 1 gets one, column 2 does not,
    // and row 2, which is child 5, does.
    request.colWidths = {10, 20};
    request.rowHeights = {5, 5, 5};
    view.setMountInfo(request, nullptr);

    dtpXMLElement xml;
    xml.parseHierarchy(view.getPluginXMLString());
    EXPECT_FALSE(xml.children[0].hasAttrKey(L"partColumnNumber")) << "index 0 is left out";
    EXPECT_EQ(xml.children[1].getAttrValue(L"partColumnNumber"), L"1");
    EXPECT_FALSE(xml.children[2].hasAttrKey(L"partColumnNumber")) << "past the widths";
    EXPECT_EQ(xml.children[5].getAttrValue(L"partRowNumber"), L"2");
}

TEST(dtpFilteredTable, FilteringColumnsOneAndThreeOfFour) {
    // Rebuilt without reset the view keeps its column cells: the rows lose exactly the
    // entries of the filtered columns.
    dtpFilteredTable direct(grid(2, 4));
    direct.columnStates[1].filtered = true;
    direct.columnStates[3].filtered = true;
    direct.buildFilteredTable(false);
    // Positions are given out by counting the columns that stay: column 0 gets 0, column 2 gets 1,
    // and the two filtered ones get none.
    EXPECT_EQ(indexes(direct.columnStates), (std::vector<unsigned long>{0, kOut, 1, kOut}));
    ASSERT_EQ(direct.columns.size(), 2u);
    EXPECT_EQ(direct.columns[1].columnTypeID, L"col2");
    for (const dtpTable::Row& row : direct.rows) {
        ASSERT_EQ(row.fColumnCells.size(), 2u);
        EXPECT_EQ(row.fColumnCells[0], &row.cells[0]);
        // The row's own cells are not thinned out. The second column cell still points at
        // cells[2], so after a column filter the visible cells must be read through fColumnCells,
        // not by position in cells.
        EXPECT_EQ(row.fColumnCells[1], &row.cells[2]);
    }
    // Building again without reset works on the view as it stands: the second column goes
    // too, and the fourth, past the view's end, is skipped.
    direct.buildFilteredTable(false);
    // The flags of the first build are still set, and position 1 of the shortened view is now
    // col2, so only col0 is left.
    ASSERT_EQ(direct.columns.size(), 1u);
    EXPECT_EQ(direct.columns[0].columnTypeID, L"col0");
    EXPECT_EQ(direct.rows[0].fColumnCells.size(), 1u);

    // The same through a script's answer.
    dtpFilteredTable view(grid(2, 4));
    dtpTableMount::Response response;
    view.setMountInfo(dtpTableMount::Request(), &response);
    // Registering the response sets it to Error at once; it reads as a failure until an answer
    // brings a valid action.
    EXPECT_EQ(response.action, dtpTableMount::Response::Error);
    // Flags are matched to columns by their order among the FilteredColumn elements. The foreign
    // element between them is not counted, so the last flag lands on column 3, and "0" leaves
    // column 2 in.
    view.updateTablePluginXML(answer(L"useScriptMountPlugin=\"1\" action=\"3\"",
                                     L"<FilteredColumn/><FilteredColumn isFiltered=\"1\"/>"
                                     L"<Other isFiltered=\"1\"/>"
                                     L"<FilteredColumn isFiltered=\"0\"/><FilteredColumn isFiltered=\"1\"/>"));
    EXPECT_EQ(indexes(view.columnStates), (std::vector<unsigned long>{0, kOut, 1, kOut}));
    ASSERT_EQ(view.columns.size(), 2u);
    EXPECT_EQ(view.columns[0].columnTypeID, L"col0");
    EXPECT_EQ(view.columns[1].columnTypeID, L"col2");
    for (const dtpTable::Row& row : view.rows) EXPECT_EQ(row.fColumnCells.size(), 2u);
    EXPECT_EQ(view.unfilteredTable.columns.size(), 4u) << "the unfiltered table keeps everything";
    // The script flag of the answer is stored with the unfiltered table and comes back as an
    // attribute in the XML below.
    EXPECT_NE(view.unfilteredTable.scriptMountPlugin, 0);

    EXPECT_EQ(response.action, dtpTableMount::Response::ContinueWithThis);
    EXPECT_EQ(response.table.columns.size(), 2u);
    EXPECT_EQ(response.table.rows.size(), 2u);

    dtpXMLElement xml;
    xml.parseHierarchy(view.getPluginXMLString());
    EXPECT_EQ(xml.getAttrValue(L"useScriptMountPlugin"), L"1");
    // The XML lists the source columns, not those of the view: child 1 is col1, which has left the
    // view but is still written, now with its filter flag.
    EXPECT_FALSE(xml.children[0].hasAttrKey(L"isFiltered"));
    EXPECT_EQ(xml.children[1].getAttrValue(L"isFiltered"), L"1");
}

TEST(dtpFilteredTable, FilteredRowsLeaveTheView) {
    dtpFilteredTable view(grid(4, 2));
    dtpTableMount::Response response;
    view.setMountInfo(dtpTableMount::Request(), &response);
    // More rows in the answer than the table has: the rest is ignored.
    view.updateTablePluginXML(answer(L"useScriptMountPlugin=\"1\"",
                                     L"<FilteredRow isFiltered=\"1\"/><FilteredRow/><FilteredRow isFiltered=\"1\"/>"
                                     L"<FilteredRow/><FilteredRow isFiltered=\"1\"/><FilteredRow isFiltered=\"1\"/>"));
    // The first four flags are 1, none, 1, none: rows 0 and 2 go, row 1 moves to 0 and row 3 to 1.
    // The fifth and sixth flags find no row.
    EXPECT_EQ(indexes(view.rowStates), (std::vector<unsigned long>{kOut, 0, kOut, 1}));
    ASSERT_EQ(view.rows.size(), 2u);
    EXPECT_EQ(view.rows[0].rowTypeID, L"row1");
    EXPECT_EQ(view.rows[1].rowTypeID, L"row3");
    EXPECT_EQ(response.action, dtpTableMount::Response::Error) << "no action in the answer";
    // The filtered table is handed over even though the action stayed Error, so a caller has to
    // check the action and not whether a table is there.
    ASSERT_EQ(response.table.rows.size(), 2u);
    EXPECT_EQ(response.table.rows[1].cells[0].content, L"r3c0");
}

TEST(dtpFilteredTable, AnswersThatChangeNothing) {
    // An expected action of 6 is the Error that setMountInfo leaves behind. The first three
    // answers lack a script flag of exactly "1", so their filters are not applied. The last three
    // have it, and the flag is kept, but an action out of range or an unreadable filter flag
    // changes nothing.
    const struct {
        const char* name;
        std::wstring answer;
        int action;
        bool scriptFlag;
    } cases[] = {
        {"no script flag", answer(L"action=\"3\"", L"<FilteredColumn isFiltered=\"1\"/>"), 6, false},
        {"script flag not exactly 1", answer(L"useScriptMountPlugin=\"true\"", L"<FilteredColumn isFiltered=\"1\"/>"),
         6, false},
        {"not a table at all", L"garbage <<", 6, false},
        {"action out of range", answer(L"useScriptMountPlugin=\"1\" action=\"7\"", L""), 6, true},
        {"negative action", answer(L"useScriptMountPlugin=\"1\" action=\"-1\"", L""), 6, true},
        {"filter flag that is no number", answer(L"useScriptMountPlugin=\"1\"", L"<FilteredColumn isFiltered=\"x\"/>"),
         6, true},
    };
    for (const auto& c : cases) {
        dtpFilteredTable view(grid(2, 2));
        dtpTableMount::Response response;
        view.setMountInfo(dtpTableMount::Request(), &response);
        view.updateTablePluginXML(c.answer);
        EXPECT_EQ(response.action, c.action) << c.name;
        EXPECT_EQ(view.unfilteredTable.scriptMountPlugin != 0, c.scriptFlag) << c.name;
        EXPECT_EQ(view.columns.size(), 2u) << c.name;
        // Stops the test here when there are no states, since the next line reads the first one.
        ASSERT_FALSE(view.columnStates.empty()) << c.name;
        EXPECT_FALSE(view.columnStates[0].filtered) << c.name;
    }

    // Without a response the answer still filters the view.
    dtpFilteredTable alone(grid(2, 2));
    // No setMountInfo was called, so response is still null: the action has nowhere to go, and the
    // column is filtered all the same.
    alone.updateTablePluginXML(answer(L"useScriptMountPlugin=\"1\" action=\"0\"", L"<FilteredColumn isFiltered=\"1\"/>"));
    EXPECT_EQ(alone.columns.size(), 1u);
}

TEST(dtpFilteredTable, MountInfoIsCopiedAndTheResponseWaitsForAnAnswer) {
    dtpTableMount::Request request;
    request.colWidths = {1, 2};
    request.rowHeights = {3};
    // The numbers all differ, so a value copied into the wrong field would fail the comparison.
    request.frameWidth = 100;
    request.frameHeight = 200;
    request.pageColumnHeight = 300;
    request.state = L"s1";
    request.mountedOnLeftPage = true;
    request.nextMountIsLeftPage = true;

    dtpTableMount::Response response;
    // A new response starts as Done, so the Error found at the end can only come from
    // setMountInfo.
    EXPECT_EQ(response.action, dtpTableMount::Response::Done);
    EXPECT_TRUE(response.status.empty());
    dtpFilteredTable view(grid(1, 1));
    view.setMountInfo(request, &response);
    EXPECT_EQ(view.colWidths, request.colWidths);
    EXPECT_EQ(view.rowHeights, request.rowHeights);
    EXPECT_EQ(view.frameWidth, 100);
    EXPECT_EQ(view.frameHeight, 200);
    EXPECT_EQ(view.pageColumnHeight, 300);
    EXPECT_EQ(view.state, L"s1");
    EXPECT_TRUE(view.mountedOnLeftPage);
    EXPECT_TRUE(view.nextMountIsLeftPage);
    // The request's values are copied, but the response is kept by address, so it has to stay
    // alive until the answer has been read.
    EXPECT_EQ(view.response, &response);
    EXPECT_EQ(response.action, dtpTableMount::Response::Error);
}

}  // namespace dtpfilteredtabletest
