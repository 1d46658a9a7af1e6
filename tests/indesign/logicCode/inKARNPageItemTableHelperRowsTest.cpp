// The table adapter's rows and columns, header and footer rows, rows appended while a server
// table is placed, the table's tag and its text.

#include "indesign/logicCode/inKARNPageItemTableHelper.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpXMLElement.h"
#include "host/layout/LayoutIDs.h"
#include "host/session/UserInteraction.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace inkarnpageitemtablehelperrowstest {

using logictest::TableFixture;
using testing::HasSubstr;

namespace {

// Checks row, column, tag and text operations of the table helper against the model. A test builds
// the document, puts a table into a text frame with tableOf, acts through a helper and reads the
// outcome mostly from the fixture's view of the model, data(table) and rowCount. That way a change
// has to reach the table itself and not just the helper's own answers.
class inKARNPageItemTableHelperRowsTest : public TableFixture {
protected:
    // The table goes in at index 1, between the two letters of "ab", so its anchor is not at the
    // story's start. The frame is kept in the member for later comparison, and a further call
    // replaces it.
    UIDRef tableOf(int32_t rows, int32_t columns) {
        frame = text.TextFrame(0, PMRect(10, 10, 300, 380), "ab");
        return tableIn(frame, 1, rows, columns);
    }
    // Only the row and column counts are set. The two columns match the width of the tables that
    // the append test places.
    static dtpTable serverTable(size_t rows) {
        dtpTable table;
        table.rows.resize(rows);
        table.columns.resize(2);
        return table;
    }
    // The flag is read from the table's tag, not from its rows: ER set to 1 makes it true.
    static bool emptyLastRow(const inKARNPageItemTableHelper& helper) {
        return dtpTableRef(helper.getXMLElement()).hasEmptyLastRow();
    }

    // Text frame of the latest tableOf call; the owner and story tests compare against it.
    UIDRef frame;
};

}  // namespace

TEST_F(inKARNPageItemTableHelperRowsTest, HeaderAndFooterRequestsThatCannotBeMetAreRefusedWithAlerts) {
    builder.Build();
    const UIDRef table = tableOf(5, 2);
    inKARNPageItemTableHelper helper(table);
    // first and last are zero-based and both inclusive. On five rows, 0 to 4 leaves no row below
    // the header, 1 to 2 misses the first row, and 3 to 3 stops short of row 4.
    const struct {
        const char* what;
        bool header;
        int first;
        int last;
    } refused[] = {
        {"header of every row", true, 0, 4},
        {"header not from the first row", true, 1, 2},
        {"footer not to the last row", false, 3, 3},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Alerts pile up over the passes, so the count is taken anew for each case and must grow
        // by exactly one.
        const size_t before = alerts().size();
        c.header ? helper.setHeader(c.first, c.last) : helper.setFooter(c.first, c.last);
        ASSERT_EQ(alerts().size(), before + 1);
        const AlertRecord& alert = alerts().back();
        EXPECT_THAT(alert.message, HasSubstr(c.header ? "Header rows must begin at the first row and leave at least one row below them." : "Footer rows must end at the last row and begin below the header rows."));
        EXPECT_EQ(alert.kind, c.header ? AlertKind::Warning : AlertKind::Error);
        // The cases share one table. A refused request has to leave both counts at 0, or the next
        // case would start from a changed table.
        EXPECT_EQ(data(table)->headerRows, 0);
        EXPECT_EQ(data(table)->footerRows, 0);
    }

    helper.setHeader(0, 0);
    EXPECT_EQ(data(table)->headerRows, 1);
    // The footer must begin after the header rows.
    const size_t before = alerts().size();
    // With row 0 as header, a footer from 1 to 4 would take every remaining row. Rows 3 to 4 are
    // accepted below, leaving rows 1 and 2 as body.
    helper.setFooter(1, 4);
    EXPECT_EQ(alerts().size(), before + 1);
    EXPECT_EQ(data(table)->footerRows, 0);
    helper.setFooter(3, 4);
    EXPECT_EQ(data(table)->footerRows, 2);
    // Headers and footers are existing rows given a new role, so the total stays 5.
    EXPECT_EQ(helper.getNumRows(), 5);
}

TEST_F(inKARNPageItemTableHelperRowsTest, AppendedRowsTakeTheSpareRowIntoAccount) {
    builder.Build();
    const dtpTable server = serverTable(10);
    // The server range runs from first up to but not including end. A range that is not empty adds
    // one row less than it holds, because the spare row takes one: 5 to 10 gives 6 + 5 - 1 = 10
    // rows, and 9 to 10 gives 6 + 1 - 1 = 6. Both end at the server's last row and clear the flag.
    const struct {
        const char* what;
        unsigned long first;
        unsigned long end;
        int32_t rowsAfter;
        bool flagAfter;
    } cases[] = {
        {"nothing to append", 5, 5, 6, true},
        {"the spare row takes the last server row", 9, 10, 6, false},
        {"the rest of the table", 5, 10, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Five server rows placed, and the spare row.
        const UIDRef table = tableOf(6, 2);
        // The tag has to be there before the append, since ER is what marks the sixth row as
        // spare.
        tag(table, {{u"ER", u"1"}});
        inKARNPageItemTableHelper helper(table);
        ASSERT_TRUE(emptyLastRow(helper));
        helper.appendRows(server, c.first, c.end);
        EXPECT_EQ(rowCount(table), c.rowsAfter);
        EXPECT_EQ(emptyLastRow(helper), c.flagAfter);
        // Stops the test on a wrong count, because the checks below index the rows directly.
        ASSERT_EQ(data(table)->RowCount(), c.rowsAfter);
        // New rows are 1 point high and come before the spare row.
        for (int32_t row = 6; row < c.rowsAfter; ++row) EXPECT_EQ(data(table)->rows[static_cast<size_t>(row)].height, 1.0);
        EXPECT_EQ(data(table)->rows[5].height, 20.0);
    }
}

TEST_F(inKARNPageItemTableHelperRowsTest, RowsAndColumnsAreSizedDeletedAndKept) {
    builder.Build();
    const UIDRef table = tableOf(5, 3);
    inKARNPageItemTableHelper helper(table);

    // The end row is exclusive: 4 to 4 deletes nothing, while 1 to 3 removes rows 1 and 2 and
    // leaves three.
    helper.deleteRows(4, 4);
    EXPECT_EQ(rowCount(table), 5);
    helper.deleteRows(1, 3);
    ASSERT_EQ(rowCount(table), 3);

    // The flag is the row's auto-grow attribute.
    helper.resize(false, 0, 2, 30, false);
    ASSERT_EQ(data(table)->RowCount(), 3);
    EXPECT_EQ(data(table)->rows[0].height, 30);
    EXPECT_FALSE(data(table)->rows[1].autoGrow);
    // Row 2 is the exclusive end of the resize, so it keeps its 20 points.
    EXPECT_EQ(data(table)->rows[2].height, 20);
    // A first argument of true selects columns. Columns 1 and 2 become 40 wide and column 0 stays
    // at 50.
    helper.resize(true, 1, 3, 40, true);
    EXPECT_EQ(helper.getColWidth(0), 50);
    EXPECT_EQ(helper.getColWidth(2), 40);
    // The amount is added to the present size instead of replacing it: 50 + 5 = 55 here, and 20 +
    // 4 = 24 for row 2 below.
    helper.increaseSize(true, 0, 5);
    EXPECT_EQ(helper.getColWidth(0), 55);
    helper.increaseSize(false, 2, 4);
    EXPECT_EQ(data(table)->rows[2].height, 24);
    EXPECT_TRUE(data(table)->rows[2].autoGrow);

    helper.setKeepNext(1);
    EXPECT_TRUE(data(table)->rows[1].keepWithNext);
    EXPECT_FALSE(data(table)->rows[0].keepWithNext);
}

TEST_F(inKARNPageItemTableHelperRowsTest, AColumnOfMergedCellsKeepsItsWidth) {
    builder.Build();
    const UIDRef table = tableOf(3, 2);
    // The area's end row and end column are exclusive, so each merge joins columns 0 and 1 of a
    // single row and column 1 is left without a cell of its own.
    for (int32_t row = 0; row < 3; ++row) merge(table, GridArea(row, 0, row + 1, 2));
    inKARNPageItemTableHelper helper(table);
    EXPECT_EQ(helper.setColumnWidthToUsed(1), 0);
    EXPECT_EQ(helper.getColWidth(1), 50);
}

TEST_F(inKARNPageItemTableHelperRowsTest, TheTagIsReadAndWrittenWithItsNameKept) {
    builder.Build();
    const UIDRef table = tableOf(2, 2);
    inKARNPageItemTableHelper helper(table);
    // A table without a tag gives an element with an empty name.
    EXPECT_TRUE(helper.getXMLElement().name.empty());
    tag(table, {{u"O", u"42"}, {u"ER", u"1"}, {u"VO", u"v1"}});

    dtpXMLElement element = helper.getXMLElement();
    EXPECT_EQ(element.name, L"KARNTABLE");
    EXPECT_EQ(element.getAttrValue(L"O"), L"42");
    EXPECT_EQ(helper.getVersionedRef().getVersionObjectID(), L"v1");

    element.name = L"Other";
    element.eraseKey(L"ER");
    element.setAttrValue(L"TT", std::wstring(L"prices"));
    // The new name is not taken over, but the attributes are: ER disappears because it was erased
    // from the element, TT is added, and O survives untouched.
    helper.setXMLElement(element);
    const dtpXMLElement written = helper.getXMLElement();
    EXPECT_EQ(written.name, L"KARNTABLE");
    EXPECT_FALSE(written.hasAttrKey(L"ER"));
    EXPECT_EQ(written.getAttrValue(L"TT"), L"prices");
    EXPECT_EQ(written.getAttrValue(L"O"), L"42");
}

TEST_F(inKARNPageItemTableHelperRowsTest, EachTextIteratorReadsItsOwnAdaptor) {
    builder.Build();
    const UIDRef table = tableOf(2, 2);
    inKARNPageItemTableHelper helper(table);
    const TextIndex anchor = anchorOf(table);
    std::unique_ptr<dtpKARNTextIterator> first = helper.createKARNTextIterator();
    std::unique_ptr<dtpKARNTextIterator> second = helper.createKARNTextIterator();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (dtpKARNTextIterator* iterator : {first.get(), second.get()}) {
        // Right after creation the current range is the table's text.
        EXPECT_EQ(iterator->getLocation(), anchor);
        EXPECT_EQ(iterator->getEndLocation(), anchor + 6);
    }
    // The first iterator still reads after the second was made and is gone.
    second.reset();
    while (first->next() != 0) {
    }
    EXPECT_GE(first->getLocation(), anchor);

    std::unique_ptr<dtpPageItemTextHelper> story(helper.createTextHelper());
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getTableModelUIDRef(), table);
    EXPECT_EQ(story->getFrameUIDRef(), inKARNPageItemTextHelper(frame).getFrameUIDRef());
}

TEST_F(inKARNPageItemTableHelperRowsTest, TheOwnerIsTheTextFrameThatHoldsTheFirstPart) {
    builder.Build();
    const UIDRef table = tableOf(2, 2);
    // The helper is a temporary that is gone after this statement, so the owner has to stay usable
    // without it.
    const std::unique_ptr<dtpPageItemText> owner = inKARNPageItemTableHelper(table).getOwner();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->getPageItemHelper()->getFrameUIDRef(), frame);
    ASSERT_NE(owner->getPageItemTextHelper(), nullptr);

    hide(partFrame(table, 0), IID_IOWNEDITEM);
    const std::string logged = loggedWhile([&] { EXPECT_EQ(inKARNPageItemTableHelper(table).getOwner(), nullptr); });
    EXPECT_THAT(logged, HasSubstr("ownedItem"));
}

TEST_F(inKARNPageItemTableHelperRowsTest, MissingTableCommandsChangeNothing) {
    builder.Build();
    const UIDRef table = tableOf(3, 2);
    hide(table, IID_ITABLECOMMANDS);
    inKARNPageItemTableHelper helper(table);
    const std::string logged = loggedWhile([&] {
        // Had these calls worked, row 0 would be 40 high, two rows would remain and one would be a
        // header. The old values below show that none of that happened.
        helper.resize(false, 0, 1, 40, true);
        helper.deleteRows(0, 1);
        helper.setHeader(0, 0);
        helper.setKeepNext(0);
    });
    EXPECT_THAT(logged, HasSubstr("tableCommands"));
    EXPECT_EQ(rowCount(table), 3);
    EXPECT_EQ(data(table)->headerRows, 0);
    EXPECT_EQ(data(table)->rows[0].height, 20);
}

}  // namespace inkarnpageitemtablehelperrowstest
