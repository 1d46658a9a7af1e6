// A table item filled from a server table over a host table: column widths written in runs,
// row heights in runs with the rows that take their content's height left alone, header and
// footer rows, keep-with-next rows, and the afterSetRowData event between a row's cells and its
// sizing.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpXMLElement.h"
#include "host/layout/Composer.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtablerowstest {

using logictest::TableFixture;

namespace {

// A square of 380 by 380. The widest host table made here, five columns of 33, takes 165 of it, so
// the table's width is never limited by the frame.
const PMRect kFrame(10, 10, 390, 390);

// What an observer of afterSetRowData saw at each raise.
class RowWatcher : public Observer {
public:
    // The subject is the shared event object, not the table, so the table is kept just for looking
    // up heights. It is copied here, which is why a test has to call hostTable before it makes the
    // watcher.
    explicit RowWatcher(const UIDRef& table) : fTable(table) { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        // The one event object can carry other events too, and recording those would add entries
        // the tests do not expect.
        if (events->getEvent() != dtpKARNLogicEvent::AfterSetRowDataEvent) return;
        // Row and item are copied during the callback, because the event object is back at row -1
        // and a null item once setRowData has returned.
        rows.push_back(events->getEventRow());
        items.push_back(events->getEventPageItem());
        InterfacePtr<ITableModel> model = Query<ITableModel>(fTable);
        // A negative row becomes a very large size_t, so the bound check below rejects it and -1
        // is recorded as the height.
        const auto row = static_cast<size_t>(events->getEventRow());
        heightsSeen.push_back(model && row < model->GetData().rows.size() ? model->GetData().rows[row].height : -1);
    }
    // The three vectors grow together: index i in each belongs to the i-th raise. The item
    // pointers are compared by address and not owned.
    std::vector<long> rows;
    std::vector<const dtpPageItem*> items;
    std::vector<double> heightsSeen;

private:
    UIDRef fTable;
};

class dtpPageItemTableRowsTest : public TableFixture {
protected:
    // The document has to be built before hostTable can put a frame into it, so this happens ahead
    // of each test body.
    dtpPageItemTableRowsTest() { builder.Build(); }

    // A host table of the rows and columns, every row 20 high and every column 33 wide, and
    // the table item over it.
    std::unique_ptr<dtpPageItemTable> hostTable(int32_t rows, int32_t columns) {
        const UIDRef frame = text.TextFrame(0, kFrame, "x");
        // The new table replaces the fixture's current one, so hostData and the two readers below
        // always look at the table of the latest call.
        table = tableIn(frame, 0, rows, columns);
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(table);
        EXPECT_TRUE(commands);
        // EXPECT_TRUE does not stop the function, so the loop condition checks the commands again
        // before using them. The width 33 differs from the server widths used in the tests, which
        // makes an unwritten column recognisable.
        for (int32_t column = 0; commands && column < columns; ++column)
            commands->ResizeCols(ColRange(column, 1), 33);
        // Both helpers adapt the same host table, and the item takes ownership of them.
        return std::make_unique<dtpPageItemTable>(std::make_unique<inKARNTablePageItemHelper>(table),
                                                  std::make_unique<inKARNPageItemTableHelper>(table));
    }

    // A 0 in either list stands for a size the server does not give; the tests expect such a
    // column to stay 33 wide and such a row to stay 20 high. Rows come without cells, so a test
    // that needs text or spans adds the cells itself, and a test about growing rows sets noGrow to
    // false.
    static dtpTable serverTable(const std::vector<double>& widths, const std::vector<double>& heights) {
        dtpTable server;
        for (double width : widths) {
            server.columns.emplace_back();
            server.columns.back().width = dtpTable::Dimension{3, width, false};
        }
        for (double height : heights) {
            server.rows.emplace_back();
            server.rows.back().height = dtpTable::Dimension{3, height, true};
        }
        return server;
    }
    static dtpXMLElement tableTag() {
        dtpXMLElement tag;
        tag.setElement(dtpTableRef::getRefElementName(), true);
        tag.setAttrValue(dtpTableRef::TABLE_KEY, std::wstring(L"A-Sizes"));
        return tag;
    }

    // Reads the host's current state at each call and dereferences it directly, so hostTable must
    // have run first.
    const TableData& hostData() const { return *data(table); }
    std::vector<double> columnWidths() const { return hostData().columnWidths; }
    // These are the heights stored in the rows. Where rows grow with their text, the tests ask the
    // item's table helper instead.
    std::vector<double> rowHeights() const {
        std::vector<double> heights;
        for (const TableRow& row : hostData().rows) heights.push_back(row.height);
        return heights;
    }

    UIDRef table;
};

}  // namespace

TEST_F(dtpPageItemTableRowsTest, ColumnsAreWrittenInRunsAndOnlyTheRunAtTheRightEdgeMakesRoomForTheRules) {
    struct Case {
        std::vector<double> widths;
        double allowance;
        std::vector<double> expected;
    };
    // In the first case the run 60, 60 reaches the right edge, so both its columns give up the
    // allowance of 1 and become 59, while the run 40, 40 stays. In the second the last column has
    // no width, so no run reaches the edge and 60 stays 60. In the third the allowance of 2 turns
    // 30, 30 into 28, 28. In the last nothing is written.
    const std::vector<Case> cases = {
        {{40, 40, 0, 60, 60}, 1, {40, 40, 33, 59, 59}},
        {{40, 40, 0, 60, 0}, 1, {40, 40, 33, 60, 33}},
        {{50, 20, 20, 30, 30}, 2, {50, 20, 20, 28, 28}},
        {{0, 0, 0, 0, 0}, 1, {33, 33, 33, 33, 33}},
    };
    for (const Case& c : cases) {
        // Each case needs a new host table, because a column without a server width keeps what it
        // had, and that must be 33 and not a width left by the case before.
        const std::unique_ptr<dtpPageItemTable> item = hostTable(2, 5);
        dtpTable server = serverTable(c.widths, {12, 12});
        server.outerRuleAllowance = c.allowance;

        item->setColumnSizes(server);

        EXPECT_EQ(columnWidths(), c.expected) << "first width " << c.widths.front();
    }
}

TEST_F(dtpPageItemTableRowsTest, RowsTakeTheirHeightsAndARowWithoutHeightKeepsTheHostsInTheTotal) {
    const std::unique_ptr<dtpPageItemTable> item = hostTable(4, 2);
    const dtpTable server = serverTable({40, 40}, {12, 12, 0, 12});

    // The last two arguments are the first row and the row after the last, so 0 and 4 cover the
    // four rows.
    const double total = item->setRowData(server, tableTag(), 0, 4);

    EXPECT_EQ(rowHeights(), (std::vector<double>{12, 12, 20, 12}));
    // 12 + 12 + 20 + 12: row 2 has no server height and counts with the host's 20.
    EXPECT_DOUBLE_EQ(total, 56);
}

TEST_F(dtpPageItemTableRowsTest, ARowThatGrowsWithItsContentCountsItsGrownHeight) {
    const std::unique_ptr<dtpPageItemTable> item = hostTable(2, 1);
    dtpTable server = serverTable({40}, {6, 6});
    // With noGrow off the 6 is just a least height, which the text in row 0 then exceeds.
    for (dtpTable::Row& row : server.rows) row.height.noGrow = false;
    server.rows[0].cells.emplace_back();
    server.rows[0].cells[0].content = L"A text too long for one line of a narrow column, so it wraps";
    server.rows[0].cells[0].rowSpan = server.rows[0].cells[0].columnSpan = 1;

    const double total = item->setRowData(server, tableTag(), 0, 2);

    ASSERT_EQ(hostData().rows.size(), 2u);
    EXPECT_TRUE(hostData().rows[0].autoGrow);
    // The grown height depends on how the host composes the text, so it is taken from the host and
    // not written as a number.
    const double grown = item->getPageItemTableHelper()->getRowHeight(0);
    EXPECT_GT(grown, 6);
    EXPECT_DOUBLE_EQ(total, grown + item->getPageItemTableHelper()->getRowHeight(1));
}

TEST_F(dtpPageItemTableRowsTest, HeaderAndFooterRowsAreMarkedAsRunsOfAdjacentRows) {
    struct Case {
        std::vector<int> kinds;
        int32_t headerRows;
        int32_t footerRows;
    };
    // Kind 1 counts as header and 99 as footer. In the second case row 2 also has kind 1, but row
    // 1 between them is a body row, so the header ends after one row.
    const std::vector<Case> cases = {
        {{1, 1, 0, 0, 0, 99}, 2, 1},
        {{1, 0, 1, 0, 0, 0}, 1, 0},
        {{0, 0, 0, 0, 99, 99}, 0, 2},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<dtpPageItemTable> item = hostTable(6, 2);
        dtpTable server = serverTable({40, 40}, std::vector<double>(6, 12));
        for (size_t r = 0; r < c.kinds.size(); ++r) server.rows[r].rowKind = c.kinds[r];

        item->setRowData(server, tableTag(), 0, 6);

        EXPECT_EQ(hostData().headerRows, c.headerRows) << "second kind " << c.kinds[1];
        EXPECT_EQ(hostData().footerRows, c.footerRows) << "second kind " << c.kinds[1];
    }
}

TEST_F(dtpPageItemTableRowsTest, KeepWithNextRowsAreKeptWithTheirNextRow) {
    const std::unique_ptr<dtpPageItemTable> item = hostTable(3, 1);
    dtpTable server = serverTable({40}, {12, 12, 12});
    server.rows[1].keepWithNext = true;

    item->setRowData(server, tableTag(), 0, 3);

    ASSERT_EQ(hostData().rows.size(), 3u);
    EXPECT_FALSE(hostData().rows[0].keepWithNext);
    EXPECT_TRUE(hostData().rows[1].keepWithNext);
}

TEST_F(dtpPageItemTableRowsTest, EachRowIsAnnouncedAfterItsCellsAndBeforeItsHeight) {
    const std::unique_ptr<dtpPageItemTable> item = hostTable(3, 1);
    dtpTable server = serverTable({40}, {12, 12, 12});
    RowWatcher watcher(table);

    // Starts at row 1, so row 0 must not be announced and the end row 3 is not reached.
    item->setRowData(server, tableTag(), 1, 3);

    EXPECT_EQ(watcher.rows, (std::vector<long>{1, 2}));
    EXPECT_EQ(watcher.items, (std::vector<const dtpPageItem*>{item.get(), item.get()}));
    // The server asks for 12, yet the watcher still sees the host's 20, which shows that the
    // height is written after the event.
    EXPECT_EQ(watcher.heightsSeen, (std::vector<double>{20, 20}));
    // The event's row and item are cleared afterwards, so a later reader does not find a stale
    // item.
    EXPECT_EQ(dtpKARNLogicEvent::it()->getEventRow(), -1);
    EXPECT_EQ(dtpKARNLogicEvent::it()->getEventPageItem(), nullptr);
}

TEST_F(dtpPageItemTableRowsTest, NoRowsWritesNothing) {
    const std::unique_ptr<dtpPageItemTable> item = hostTable(2, 1);
    const dtpTable server = serverTable({40}, {12, 12});
    RowWatcher watcher(table);

    // First and end are equal here, an empty range that writes nothing although row 1 exists in
    // both tables.
    EXPECT_EQ(item->setRowData(server, tableTag(), 1, 1), 0);
    // Rows the server table does not have are not written either.
    EXPECT_EQ(item->setRowData(server, tableTag(), 2, 5), 0);

    EXPECT_TRUE(watcher.rows.empty());
    EXPECT_EQ(rowHeights(), (std::vector<double>{20, 20}));
}

TEST_F(dtpPageItemTableRowsTest, AnEmptyTableGetsItsColumnsAndRowsAndAFragmentGrowsByTheRowsAdded) {
    // Two rows of the server table and the spare row that stands in for the rest.
    const std::unique_ptr<dtpPageItemTable> item = hostTable(3, 2);
    // The first fill takes 12 + 14 = 26, the added rows 16 + 18 = 34.
    dtpTable server = serverTable({40, 50}, {12, 14, 16, 18});
    for (dtpTable::Row& row : server.rows) {
        row.cells.resize(2);
        for (dtpTable::Row::Cell& cell : row.cells) cell.rowSpan = cell.columnSpan = 1;
        row.cells[0].content = L"a";
    }

    EXPECT_DOUBLE_EQ(item->setEmptyTable(server, tableTag(), 2), 26);
    EXPECT_EQ(columnWidths(), (std::vector<double>{40, 50}));
    EXPECT_EQ(logictest::cellTextOf(table, 1, 0), "a");

    EXPECT_DOUBLE_EQ(item->addToTableFragment(server, tableTag(), 2, 4, true), 34);
    // Three host rows become four, not five, since the spare row is used for one of the two rows
    // added.
    EXPECT_EQ(rowHeights(), (std::vector<double>{12, 14, 16, 18}));
    EXPECT_EQ(logictest::cellTextOf(table, 3, 0), "a");
}

TEST_F(dtpPageItemTableRowsTest, WithoutAdaptersTheItemAnswersNeutrally) {
    // Without helpers there is no host table to read or write, so the totals and the distance come
    // back as 0 and the item counts as filled.
    dtpPageItemTable item(nullptr, nullptr);
    const dtpTable server = serverTable({40}, {12});

    item.setColumnSizes(server);
    EXPECT_EQ(item.setRowData(server, tableTag(), 0, 1), 0);
    EXPECT_EQ(item.addToTableFragment(server, tableTag(), 0, 1, true), 0);
    EXPECT_EQ(item.getDistanceToFrameEnd(true), 0);
    EXPECT_TRUE(item.isFilledToEndOfLastFrame());
}

// Rows whose height comes from their content are measured once all rows are written, so the
// host lays the table out once for them, not once per row; rows added to the table between
// two fills are measured as they are then.
TEST_F(dtpPageItemTableRowsTest, GrownRowsAreMeasuredOnceEveryRowIsWrittenAlsoAfterRowsAreAdded) {
    // Five rows and the spare row that stands in for the rest.
    const std::unique_ptr<dtpPageItemTable> item = hostTable(6, 1);
    dtpTable server = serverTable({40}, std::vector<double>(10, 6));
    for (size_t r = 0; r < server.rows.size(); ++r) {
        dtpTable::Row& row = server.rows[r];
        // Every third row takes the host's height, the others grow with their text.
        if (r % 3 == 2) row.height = dtpTable::Dimension{};
        // Has to follow the line above, which replaces the whole dimension and with it this flag.
        row.height.noGrow = false;
        row.cells.resize(1);
        row.cells[0].rowSpan = row.cells[0].columnSpan = 1;
        row.cells[0].content = r % 2 == 0 ? L"A text too long for one line of a narrow column" : L"short";
    }
    // Sums the host's own row heights from first up to, but not including, end; this is the figure
    // the returned totals are held against.
    const auto hostTotal = [&](unsigned long first, unsigned long end) {
        double sum = 0;
        for (unsigned long r = first; r < end; ++r) sum += item->getPageItemTableHelper()->getRowHeight(static_cast<int>(r));
        return sum;
    };

    // The counter keeps running across tables, so the difference is what counts. It is read before
    // hostTotal asks for heights, so those requests are not included.
    const uint64_t before = Composer::GetCompositionCount();
    const double firstRows = item->setRowData(server, tableTag(), 0, 5);
    EXPECT_LE(Composer::GetCompositionCount() - before, 1u);
    EXPECT_DOUBLE_EQ(firstRows, hostTotal(0, 5));
    EXPECT_GT(firstRows, 5 * 6);

    const double added = item->addToTableFragment(server, tableTag(), 5, 10, false);
    // Six host rows and five added make ten, because the spare row becomes one of the added ones.
    ASSERT_EQ(hostData().rows.size(), 10u);
    EXPECT_DOUBLE_EQ(added, hostTotal(5, 10));
    // Row 7 is odd and so carries the short text.
    EXPECT_EQ(logictest::cellTextOf(table, 7, 0), "short");
}

}  // namespace dtppageitemtablerowstest
