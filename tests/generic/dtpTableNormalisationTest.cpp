/*
 * Tests how dtpTable turns the rows and spans it is given into a consistent grid, and what is then
 * read from that grid. Small builders make the tables; mergeEmpties places cells in columns, drops
 * rows and merges columns, and it fills the fColumnCells pointers that getInsets relies on. Header
 * and footer repair and the rule lists are tested on tables that have not been through
 * mergeEmpties as well. The fixture supplies the alerts and loggedWhile the log text, so the tests
 * can tell a silent repair from a reported one.
 */
#include "generic/dtpTable.h"

#include "generic/dtpLineStyleMap.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace dtptablenormalisationtest {

namespace {

using Cell = dtpTable::Row::Cell;
using Row = dtpTable::Row;

Cell cell(const std::wstring& content, int rowSpan = 1, int columnSpan = 1) {
    Cell c;
    c.content = content;
    c.rowSpan = rowSpan;
    c.columnSpan = columnSpan;
    return c;
}

Row row(std::vector<Cell> cells, int kind = Row::Body) {
    Row r;
    r.cells = std::move(cells);
    r.rowKind = kind;
    return r;
}

// Column widths are 10, 20, 30 and so on, so the sum in a merged column shows which columns went
// into it. The rows may hold fewer cells than there are columns; spans from above or the left are
// expected to fill the gaps.
dtpTable table(int columnCount, std::vector<Row> rows) {
    dtpTable t;
    for (int i = 0; i < columnCount; ++i) {
        dtpTable::Column c;
        c.width = {3, 10.0 * (i + 1), false};
        t.columns.push_back(c);
    }
    t.rows = std::move(rows);
    return t;
}

// Gives one text per column, not per cell: a cell that spans two columns appears twice, and a
// column with no cell shows as "-". The list is empty until fColumnCells has been filled.
std::vector<std::wstring> contents(const Row& r) {
    std::vector<std::wstring> out;
    for (const Cell* c : r.fColumnCells) out.push_back(c != nullptr ? c->content : L"-");
    return out;
}

std::vector<int> kinds(const dtpTable& t) {
    std::vector<int> out;
    for (const Row& r : t.rows) out.push_back(r.rowKind);
    return out;
}

class dtpTableNormalisationTest : public logictest::LogicHostFixture {
protected:
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> out;
        for (const AlertRecord& alert : alerts()) out.push_back(alert.message);
        return out;
    }
    // The alerts shown while the action ran, by the key's translated or untranslated text.
    template <typename Action>
    std::size_t alertsDuring(Action&& action) {
        // Alerts add up over a test, so the difference is what belongs to this action.
        const std::size_t before = alerts().size();
        action();
        return alerts().size() - before;
    }
};

}  // namespace

TEST_F(dtpTableNormalisationTest, MergeEmptiesCases) {
    struct Case {
        const char* name;
        dtpTable input;
        std::vector<double> widths;
        std::vector<int> merged;
        std::vector<std::vector<std::wstring>> columnCells;
        std::vector<std::vector<int>> spans;  // per row: row span, column span of each cell
    };
    // In the case with a run of merged columns, the only cell starts in column 0, so columns 1 and
    // 2 are merged into it: the width is 10 + 20 + 30 = 60 and the merge count 2. Its column span
    // shrinks from 3 to 1, and its row span from 2 to 1 because the empty second row goes. A span
    // must shrink with whatever it covered, or it would point past the new grid.
    const std::vector<Case> cases = {
        {"wide cell keeps both columns",
         table(2, {row({cell(L"w", 1, 2)}), row({cell(L"a"), cell(L"b")})}),
         {10, 20},
         {0, 0},
         {{L"w", L"w"}, {L"a", L"b"}},
         {{1, 2}, {1, 1, 1, 1}}},
        {"column without a starting cell is merged",
         table(2, {row({cell(L"w", 1, 2)}), row({cell(L"v", 1, 2)})}),
         {30},
         {1},
         {{L"w"}, {L"v"}},
         {{1, 1}, {1, 1}}},
        {"a run of merged columns",
         table(3, {row({cell(L"w", 2, 3)}), row({})}),
         {60},
         {2},
         {{L"w"}},
         {{1, 1}}},
        {"empty row under a row span is removed",
         table(1, {row({cell(L"tall", 2, 1)}), row({}), row({cell(L"z")})}),
         {10},
         {0},
         {{L"tall"}, {L"z"}},
         {{1, 1}, {1, 1}}},
        {"a cell spanning two rows fills the column below",
         table(2, {row({cell(L"tall", 2, 1), cell(L"b")}), row({cell(L"c")})}),
         {10, 20},
         {0, 0},
         {{L"tall", L"b"}, {L"tall", L"c"}},
         {{2, 1, 1, 1}, {1, 1}}},
        {"zero spans cover nothing",
         table(2, {row({cell(L"a", 0, 0), cell(L"b", 0, 0)})}),
         {10, 20},
         {0, 0},
         {{L"a", L"b"}},
         {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mergeEmpties changes the table in place, so it works on a copy of the constant case.
        dtpTable t = c.input;
        t.mergeEmpties();
        // A wrong size ends the test here, since the loop below indexes both lists by the expected
        // count.
        ASSERT_EQ(t.columns.size(), c.widths.size());
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(t.columns[i].width.size, c.widths[i]);
            EXPECT_EQ(t.columns[i].mergedColumns, c.merged[i]);
        }
        ASSERT_EQ(t.rows.size(), c.columnCells.size());
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            EXPECT_EQ(contents(t.rows[r]), c.columnCells[r]) << "row " << r;
            // The spans are flattened in pairs: a cell spanning one row and two columns followed
            // by nothing gives {1, 2}.
            std::vector<int> spans;
            for (const Cell& each : t.rows[r].cells) {
                spans.push_back(each.rowSpan);
                spans.push_back(each.columnSpan);
            }
            EXPECT_EQ(spans, c.spans[r]) << "row " << r;
        }
    }
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpTableNormalisationTest, ARemovedRowIsCountedByTheRowBefore) {
    // Row 1 has no cell of its own and is covered by the tall cell. It is dropped and row 0 counts
    // it, so the number of original rows can still be worked out.
    dtpTable t = table(1, {row({cell(L"tall", 2, 1)}), row({}), row({cell(L"z")})});
    t.mergeEmpties();
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].removedRows, 1);
    EXPECT_EQ(t.rows[1].removedRows, 0);
    // The pointers into the remaining rows are valid after the removal.
    EXPECT_EQ(t.rows[1].fColumnCells[0], &t.rows[1].cells[0]);
}

TEST_F(dtpTableNormalisationTest, UnplaceableRowsAreRemovedWithOneAlert) {
    // Row 0 covers both columns of rows 1 and 2; their cells cannot be placed.
    dtpTable t = table(2, {row({cell(L"big", 3, 2)}), row({cell(L"lost1")}), row({cell(L"lost2"), cell(L"x")}),
                           row({cell(L"kept")})});
    std::size_t shown = 0;
    // The two helpers are nested so that a single call of mergeEmpties yields both the log text
    // and the number of alerts.
    const std::string logged = loggedWhile([&] { shown = alertsDuring([&] { t.mergeEmpties(); }); });
    EXPECT_EQ(shown, 1u);
    ASSERT_EQ(t.rows.size(), 2u);
    // The span of 3 loses the two dropped rows and becomes 1, and the same two rows turn up in
    // removedRows.
    EXPECT_EQ(t.rows[0].cells[0].rowSpan, 1);
    EXPECT_EQ(t.rows[0].removedRows, 2);
    // No remaining cell starts in column 1: it is merged into column 0.
    ASSERT_EQ(t.columns.size(), 1u);
    EXPECT_EQ(t.rows[0].cells[0].columnSpan, 1);
    EXPECT_EQ(contents(t.rows[1]), (std::vector<std::wstring>{L"kept"}));
    // Once per row, for its first cell: the scan ends there.
    EXPECT_NE(logged.find("Cell column is invalid - is 2 of 2, content lost1"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Cell column is invalid - is 2 of 2, content lost2"), std::string::npos) << logged;
    // The scan of that row stopped at lost2, so its second cell is not reported.
    EXPECT_EQ(logged.find("content x"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Row 1 / Column 1 has no cell???"), std::string::npos) << logged;
}

TEST_F(dtpTableNormalisationTest, EmptyAndLeadingEmptyRowsGoWithoutAlert) {
    // The leading empty row has no row before it that could count it, so the remaining row reports
    // 1, for the trailing row alone.
    dtpTable t = table(1, {row({}), row({cell(L"a")}), row({})});
    EXPECT_EQ(alertsDuring([&] { t.mergeEmpties(); }), 0u);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].removedRows, 1);

    // With no columns there is nowhere to place the cell, yet the row itself stays and its column
    // list is empty.
    dtpTable nothing = table(0, {row({cell(L"a")})});
    nothing.mergeEmpties();
    EXPECT_TRUE(nothing.rows[0].fColumnCells.empty());
}

TEST_F(dtpTableNormalisationTest, HugeSpansStayInsideTheTable) {
    // Adding any positive row or column index to a span of 2147483647 overflows an int, so spans
    // must be limited to the table first. The first cell then covers both rows, the second row
    // cannot be placed, and one row is left.
    dtpTable t = table(2, {row({cell(L"a", 2147483647, 2147483647)}), row({cell(L"b", -5, -5)})});
    t.mergeEmpties();
    t.removeBadHeaderRows();
    t.removeBadFooterRows();
    ASSERT_EQ(t.rows.size(), 1u);
    const dtpTable::RowColumnRules& rules = t.getRowColumnRules();
    // One row has two horizontal edges, above and below, so the list holds the row count plus one.
    EXPECT_EQ(rules.rowRules.size(), 2u);
}

TEST_F(dtpTableNormalisationTest, HeaderRepair) {
    // The header cell spans into a body row. The header row is turned into a body row, so that no
    // cell crosses from header to body.
    dtpTable broken = table(1, {row({cell(L"h", 2, 1)}, Row::Header), row({}, Row::Body)});
    EXPECT_EQ(alertsDuring([&] { broken.removeBadHeaderRows(); }), 1u);
    EXPECT_EQ(kinds(broken), (std::vector<int>{Row::Body, Row::Body}));

    // The first header is changed as before. The last one keeps its kind, although its span of 3
    // runs past the end of the table, and there is still a single alert.
    dtpTable twoBroken = table(1, {row({cell(L"h", 2, 1)}, Row::Header), row({}, Row::Body),
                                   row({cell(L"g", 3, 1)}, Row::Header)});
    EXPECT_EQ(alertsDuring([&] { twoBroken.removeBadHeaderRows(); }), 1u);
    EXPECT_EQ(kinds(twoBroken), (std::vector<int>{Row::Body, Row::Body, Row::Header}));

    // A span that ends inside the header rows is fine: rows 0 and 1 are both headers, so nothing
    // changes.
    dtpTable sound = table(1, {row({cell(L"h", 2, 1)}, Row::Header), row({}, Row::Header), row({}, Row::Body)});
    EXPECT_EQ(alertsDuring([&] { sound.removeBadHeaderRows(); }), 0u);
    EXPECT_EQ(kinds(sound), (std::vector<int>{Row::Header, Row::Header, Row::Body}));
}

TEST_F(dtpTableNormalisationTest, FooterRepair) {
    // A footer above a body row becomes a body row, while the two at the end of the table remain
    // footers.
    dtpTable early = table(1, {row({}, Row::Footer), row({}, Row::Body), row({}, Row::Footer), row({}, Row::Footer)});
    EXPECT_EQ(alertsDuring([&] { early.removeBadFooterRows(); }), 1u);
    EXPECT_EQ(kinds(early), (std::vector<int>{Row::Body, Row::Body, Row::Footer, Row::Footer}));

    // A body cell of row span 3 reaches two footers: only the first becomes a body row.
    dtpTable reached = table(1, {row({cell(L"b", 3, 1)}), row({}, Row::Footer), row({}, Row::Footer)});
    EXPECT_EQ(alertsDuring([&] { reached.removeBadFooterRows(); }), 1u);
    EXPECT_EQ(kinds(reached), (std::vector<int>{Row::Body, Row::Body, Row::Footer}));

    // With a row span of 1 the body cell ends before the first footer, so the run of footers is
    // kept and no alert appears.
    dtpTable sound = table(1, {row({cell(L"b", 1, 1)}), row({}, Row::Footer), row({}, Row::Footer)});
    EXPECT_EQ(alertsDuring([&] { sound.removeBadFooterRows(); }), 0u);
    EXPECT_EQ(kinds(sound), (std::vector<int>{Row::Body, Row::Footer, Row::Footer}));
}

TEST_F(dtpTableNormalisationTest, RulesAreComputedOnceAndLaterCellsWin) {
    Cell first = cell(L"a", 2, 1);
    first.ruleBelow = L"Below";
    first.ruleAbove = L"Top";
    first.ruleLeft = L"Left";
    Cell second = cell(L"b");
    second.ruleAbove = L"Top2";
    second.ruleRight = L"Right";
    second.ruleLeft = L"Middle";
    Cell third = cell(L"c");
    third.ruleRight = L"Edge";
    dtpTable t = table(2, {row({first, second}), row({third})});

    const dtpTable::RowColumnRules& rules = t.getRowColumnRules();
    // Entry i is the edge above row i, and the last entry is the bottom edge. Top is written first
    // and then replaced by Top2 from the second cell. The first cell starts in row 0 and spans two
    // rows, so its rule below lands at 0 + 2 = 2. No cell names a rule for the edge between the
    // rows, so entry 1 stays empty.
    EXPECT_EQ(rules.rowRules, (std::vector<std::wstring>{L"Top2", L"", L"Below"}));
    // The third cell sits in column 1 (column 0 is covered) and names the right edge last.
    EXPECT_EQ(rules.columnRules, (std::vector<std::wstring>{L"Left", L"Middle", L"Edge"}));

    // Edits made after the first call must not show up in the rules: the second call returns the
    // same object with the old contents, despite a changed rule and an added row.
    t.rows[0].cells[0].ruleAbove = L"Changed";
    t.rows.push_back(row({cell(L"d")}));
    const dtpTable::RowColumnRules& again = t.getRowColumnRules();
    EXPECT_EQ(&again, &rules);
    EXPECT_EQ(again.rowRules, (std::vector<std::wstring>{L"Top2", L"", L"Below"}));

    dtpLineStyleMap styles;
    styles.insert(L"Left");
    styles.set(L"Left", dtpLineStyleMap::StyleWeight, 0.5);
    styles.insert(L"Edge");
    styles.set(L"Edge", dtpLineStyleMap::StyleWeight, 2);
    EXPECT_EQ(rules.getTableLeftRuleWidth(styles, 0), 0.5);
    // The right edge of column 1 is entry 2 of the column rules, Edge, whose weight is 2.
    EXPECT_EQ(rules.getTableRightRuleWidth(styles, 1), 2);
    EXPECT_EQ(rules.getTableRightRuleWidth(styles, 0), 0);  // "Middle" is no style
    // Columns outside the table give 0: -1 lies before the first edge, and the right edge of
    // column 2 would be entry 3 of a list that ends at 2.
    EXPECT_EQ(rules.getTableLeftRuleWidth(styles, -1), 0);
    EXPECT_EQ(rules.getTableRightRuleWidth(styles, 2), 0);
}

TEST_F(dtpTableNormalisationTest, InsetPrecedence) {
    dtpLineStyleMap styles;
    // The map's own insets are the last resort; being below 10, they cannot be confused with
    // values from the styles defined below.
    styles.leftInset = 1;
    styles.aboveInset = 2;
    styles.rightInset = 3;
    styles.belowInset = 4;
    // Every style has four different insets, so that a value read from the wrong side shows:
    // left base + 1, right base + 2, above base + 3, below base + 4.
    const auto define = [&](const wchar_t* name, double base) {
        styles.insert(name);
        styles.set(name, dtpLineStyleMap::StyleLeftInset, base + 1);
        styles.set(name, dtpLineStyleMap::StyleRightInset, base + 2);
        styles.set(name, dtpLineStyleMap::StyleAboveInset, base + 3);
        styles.set(name, dtpLineStyleMap::StyleBelowInset, base + 4);
    };
    define(L"Own", 10);
    define(L"Neighbour", 20);
    define(L"Upper", 30);
    define(L"Lower", 40);
    define(L"Next", 50);

    Cell upper = cell(L"up");
    upper.ruleBelow = L"Upper";
    Cell left = cell(L"left");
    left.ruleRight = L"Neighbour";
    Cell own = cell(L"own");
    own.ruleLeft = L"Own";
    own.ruleAbove = L"Own";
    own.ruleRight = L"Own";
    own.ruleBelow = L"Own";
    Cell next = cell(L"next");
    next.ruleLeft = L"Next";
    Cell lower = cell(L"low");
    lower.ruleAbove = L"Lower";
    dtpTable t = table(3, {row({cell(L"x"), upper, cell(L"y")}), row({left, own, next}),
                           row({cell(L"z"), lower, cell(L"w")})});
    // The neighbours are looked up through the column lists, so the table has to be normalised
    // before getInsets is called.
    t.mergeEmpties();

    double l = 0, top = 0, r = 0, b = 0;
    t.getInsets(1, 1, styles, l, top, r, b);
    // Left and top: the cell's own rules win; right and bottom: the neighbours' do. Each
    // rule gives the inset of its side facing the cell.
    EXPECT_EQ(l, 12);
    EXPECT_EQ(top, 14);
    EXPECT_EQ(r, 51);
    EXPECT_EQ(b, 43);

    // Without rules of its own the neighbours' rules apply, else the map's insets.
    t.getInsets(0, 0, styles, l, top, r, b);
    // The cell to the right has just a rule below and the cell underneath just a rule on its
    // right. Neither lies on an edge shared with this cell, so the map's four values come through.
    EXPECT_EQ(l, 1);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(r, 3);
    EXPECT_EQ(b, 4);
    t.getInsets(1, 2, styles, l, top, r, b);
    // The cell's own rule left beats its left neighbour's rule right.
    EXPECT_EQ(l, 52);

    // A cell without rules takes each neighbour's facing inset.
    dtpTable bare = table(3, {row({cell(L"x"), upper, cell(L"y")}), row({left, cell(L"bare"), next}),
                              row({cell(L"z"), lower, cell(L"w")})});
    bare.mergeEmpties();
    bare.getInsets(1, 1, styles, l, top, r, b);
    // Left and top now come from the neighbours: Neighbour's right inset, 20 + 2, and Upper's
    // below inset, 30 + 4. Right and bottom are the same as for the cell with rules of its own.
    EXPECT_EQ(l, 22);
    EXPECT_EQ(top, 34);
    EXPECT_EQ(r, 51);
    EXPECT_EQ(b, 43);
}

TEST_F(dtpTableNormalisationTest, ACellBesideAWideCellReadsTheWideCellsRule) {
    dtpLineStyleMap styles;
    styles.insert(L"Wide");
    styles.set(L"Wide", dtpLineStyleMap::StyleLeftInset, 7);
    Cell wide = cell(L"wide", 1, 2);
    wide.ruleLeft = L"Wide";
    // The second row has a cell starting in each column, so no column is merged and the wide cell
    // keeps covering columns 1 and 2. The right neighbour of the first cell is found in column 1,
    // which holds the wide cell.
    dtpTable t = table(3, {row({cell(L"a"), wide}), row({cell(L"b"), cell(L"c"), cell(L"d")})});
    t.mergeEmpties();
    double l = 0, top = 0, r = 0, b = 0;
    t.getInsets(0, 0, styles, l, top, r, b);
    EXPECT_EQ(r, 7);
}

TEST_F(dtpTableNormalisationTest, InsetsBeforeNormalisationLogAndKeepTheMapsOwn) {
    dtpLineStyleMap styles;
    styles.leftInset = 1.5;
    styles.belowInset = 2.5;
    dtpTable t = table(2, {row({cell(L"a"), cell(L"b")})});
    // Top and right start at 9, so the zeros expected below show that the call writes them even
    // where the map's inset was not set.
    double l = 0, top = 9, r = 9, b = 0;
    // mergeEmpties has not run, so the row's column list is empty although the table has two
    // columns. The call has to notice this before indexing the list.
    const std::string logged = loggedWhile([&] { t.getInsets(0, 0, styles, l, top, r, b); });
    EXPECT_EQ(l, 1.5);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 2.5);
    EXPECT_NE(logged.find("Row 0 fColumnCells.size() = 0, is too small.  Table has 2 columns?"), std::string::npos)
        << logged;
    // Far outside the table nothing is visited.
    t.getInsets(4000000000u, 4000000000u, styles, l, top, r, b);
    EXPECT_EQ(l, 1.5);
}

}  // namespace dtptablenormalisationtest

namespace dtptablenormalisationtest {

namespace {

// A server table whose shape no page can show is mended and says so: columns of a negative,
// unreadable or absurd width are sized like columns without a width, a row without a cell is
// left out, each with a line in the log.
TEST_F(dtpTableNormalisationTest, WidthsNoPageCanShowAndRowsWithoutCellsAreMendedAndLogged) {
    // Each column has a cell starting in it, so none is merged and the column numbers in the log
    // match those set here.
    dtpTable t = table(4, {row({cell(L"a"), cell(L"b"), cell(L"c"), cell(L"d")}), row({}),
                           row({cell(L"e"), cell(L"f"), cell(L"g"), cell(L"h")})});
    t.columns[0].width.size = -80;
    t.columns[1].width.size = 1e12;
    // Every ordered comparison with NaN is false, so a test for too small or too large alone would
    // let it through.
    t.columns[2].width.size = std::numeric_limits<double>::quiet_NaN();
    const std::string logged = loggedWhile([&] { t.mergeEmpties(); });
    ASSERT_EQ(t.columns.size(), 4u);
    EXPECT_EQ(t.columns[0].width.size, 0);
    EXPECT_EQ(t.columns[1].width.size, 0);
    EXPECT_EQ(t.columns[2].width.size, 0);
    // The last column was built with 10 * (3 + 1) = 40 and must come through unchanged.
    EXPECT_EQ(t.columns[3].width.size, 40) << "a sound width stays";
    EXPECT_NE(logged.find("Table column 0 has the width -80"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Table column 1 has the width 1e+12"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Table column 2 has the width nan"), std::string::npos) << logged;
    EXPECT_EQ(t.rows.size(), 2u);
    // The log names the row by its index before the removal; afterwards index 1 belongs to the row
    // that starts with e.
    EXPECT_NE(logged.find("Table row 1 holds no cell: it is left out"), std::string::npos) << logged;
}

}  // namespace

}  // namespace dtptablenormalisationtest
