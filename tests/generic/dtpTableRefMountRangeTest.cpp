// Where a table part may end: never after a header row or the row below one, never inside a
// row span or after a row whose cells leave a column open, and from row 0 never before two
// cells were taken.

#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "tests/generic/LoggedOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtptablerefmountrangetest {

namespace {

// A row kind and its cells' row spans (each cell one column wide).
struct RowShape {
    int kind;
    std::vector<int> rowSpans;
};

dtpTable tableOf(int columns, const std::vector<RowShape>& shapes) {
    dtpTable table;
    table.columns.resize(static_cast<std::size_t>(columns));
    for (const RowShape& shape : shapes) {
        dtpTable::Row row;
        row.rowKind = shape.kind;
        for (const int span : shape.rowSpans) {
            dtpTable::Row::Cell cell;
            cell.content = L"x";
            cell.rowSpan = span;
            cell.columnSpan = 1;
            row.cells.push_back(cell);
        }
        table.rows.push_back(row);
    }
    return table;
}

constexpr int H = dtpTable::Row::Header;
constexpr int B = dtpTable::Row::Body;
constexpr int F = dtpTable::Row::Footer;

TEST(dtpTableRefMountRange, APartEndsAtTheFirstRowAfterWhichTheTableMayBreak) {
    const struct {
        const char* name;
        int columns;
        std::vector<RowShape> rows;
        unsigned long start;
        unsigned long end;
    } cases[] = {
        {"a plain body row", 2, {{B, {1, 1}}, {B, {1, 1}}, {B, {1, 1}}}, 0, 1},
        {"from a later row", 2, {{B, {1, 1}}, {B, {1, 1}}, {B, {1, 1}}}, 1, 2},
        {"not after a header row nor the row below it", 2, {{H, {1, 1}}, {B, {1, 1}}, {B, {1, 1}}, {B, {1, 1}}}, 0, 3},
        {"not after any of two header rows", 2, {{H, {1, 1}}, {H, {1, 1}}, {B, {1, 1}}, {B, {1, 1}}}, 0, 4},
        {"not at a row that spans down nor one it leaves open", 2,
         {{B, {2, 1}}, {B, {1}}, {B, {1, 1}}, {B, {1, 1}}}, 0, 3},
        {"from row 0 two cells at least", 1, {{B, {1}}, {B, {1}}, {B, {1}}}, 0, 2},
        {"from a later row one cell is enough", 1, {{B, {1}}, {B, {1}}, {B, {1}}}, 1, 2},
        {"not before a footer row", 2, {{B, {1, 1}}, {B, {1, 1}}, {F, {1, 1}}}, 2, 3},
        {"a first footer row may end a part", 2, {{F, {1, 1}}, {B, {1, 1}}}, 0, 1},
        {"a row too short for the columns", 3, {{B, {1, 1}}, {B, {1, 1}}}, 0, 2},
    };
    for (const auto& c : cases) {
        unsigned long end = 99;
        dtpTableRef::getMountRange(tableOf(c.columns, c.rows), c.start, end, 0);
        EXPECT_EQ(end, c.end) << c.name;
    }
}

TEST(dtpTableRefMountRange, AStartBeyondTheRowsAddsNothingAndSaysSo) {
    unsigned long end = 0;
    const dtpTable table = tableOf(1, {{B, {1}}, {B, {1}}});
    const std::string logged = loggedWhile([&] { dtpTableRef::getMountRange(table, 2, end, 0); });
    EXPECT_EQ(end, 2u);
    EXPECT_THAT(logged, ::testing::HasSubstr("getMountRange started at invalid row 2 with table row count 2"));
}

}  // namespace

}  // namespace dtptablerefmountrangetest
