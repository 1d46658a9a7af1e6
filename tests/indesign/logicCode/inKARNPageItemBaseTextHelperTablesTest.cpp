// Server tables inserted into text as host tables, a fragment at a time with a spare last
// row; tables deleted or replaced by text; table dimensions converted to points.

#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CommandProcessor.h"
#include "host/companion/CompanionPlugIn.h"
#include "host/doc/DocumentIDs.h"
#include "host/session/SessionRecords.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "indesign/logicCode/inKARNTextIteratorTextHelperAdaptor.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnpageitembasetexthelpertablestest {

using logictest::TableFixture;
using testing::HasSubstr;

namespace {

// Fixture for the table tests. The builder, session, text and processor they use come from
// TableFixture; this class adds server tables to insert and ways to read back what the insertion
// left in the host. No document is built here, so each test calls builder.Build() before it makes
// a frame.
class inKARNPageItemBaseTextHelperTablesTest : public TableFixture {
protected:
    // Rows are left default-constructed, since these tests look at row counts and not at cell
    // values. Each column gets size 40 in unit 3, which convertTableUnit leaves as it is, so the
    // same 40 can be looked for in the host table.
    static dtpTable serverTable(size_t rows, size_t columns = 3) {
        dtpTable table;
        table.rows.resize(rows);
        table.columns.resize(columns);
        for (dtpTable::Column& column : table.columns) column.width = dtpTable::Dimension{3, 40, false};
        return table;
    }
    // The element name comes from dtpTableRef, so the same class can read the written tag back.
    // The attribute gives the tests a value to look for in the element of the inserted table.
    static dtpXMLElement tableTag() {
        dtpXMLElement tag;
        tag.setElement(dtpTableRef::getRefElementName(), true);
        tag.setAttrValue(L"O", std::wstring(L"42"));
        return tag;
    }
    // A null item and an item whose table helper has another type both give gNull, so callers can
    // check one value before they read the table.
    static UIDRef modelOf(const std::unique_ptr<dtpPageItemTable>& item) {
        const auto* helper = item ? dynamic_cast<const inKARNPageItemTableHelper*>(item->getPageItemTableHelper()) : nullptr;
        return helper ? helper->getModelUIDRef() : UIDRef::gNull;
    }
    std::vector<std::string> noticeNames() const {
        std::vector<std::string> names;
        for (const NoticeRecord& notice : session->GetNotices()) names.push_back(notice.notice);
        return names;
    }
    // How many table option commands were processed.
    size_t tableOptionCommands() {
        // This is a running total since the processor began recording, with each match adding one.
        // A caller that wants the commands of a single insertion has to subtract the count taken
        // before it.
        size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands()) count += record.name == "Table Options";
        return count;
    }
};

}  // namespace

TEST_F(inKARNPageItemBaseTextHelperTablesTest, AFragmentKeepsASpareRowThatTheTagRecords) {
    builder.Build();
    // The two tests that read session notices load the companion plug-in before they insert; the
    // others do without it.
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "before after");
    inKARNPageItemTextHelper helper(frame);
    const dtpTable server = serverTable(10);

    // Text position 7 is the "a" of "after". The fragment ends at row 3 of 10 and is flagged as
    // not the last, so the host table gets 3 + 1 = 4 rows, the fourth being the spare.
    const std::unique_ptr<dtpPageItemTable> fragment = helper.insertTableFragment(server, tableTag(), 7, 3, false, 1);
    ASSERT_NE(fragment, nullptr);
    const UIDRef table = modelOf(fragment);
    ASSERT_FALSE(table.IsNull());
    EXPECT_NE(dynamic_cast<inKARNTablePageItemHelper*>(fragment->getPageItemHelper()), nullptr);
    EXPECT_EQ(anchorOf(table), 7);
    EXPECT_EQ(rowCount(table), 4);
    ASSERT_NE(data(table), nullptr);
    EXPECT_EQ(data(table)->ColumnCount(), 3);
    EXPECT_EQ(data(table)->columnWidths[0], 40);
    // The element is read back through the new item's own helper. It must still carry the
    // attribute of the tag passed in, and also the mark for the spare row, which the passed tag
    // did not set.
    const dtpXMLElement written = fragment->getPageItemTableHelper()->getXMLElement();
    EXPECT_EQ(written.name, L"KARNTABLE");
    EXPECT_EQ(written.getAttrValue(L"O"), L"42");
    EXPECT_TRUE(dtpTableRef(written).hasEmptyLastRow());
    // Every border is cleared.
    for (const TableCell& cell : data(table)->cells)
        for (const CellStroke& stroke : cell.strokes) EXPECT_EQ(stroke.weight, 0);
    // With the last-fragment flag false there is no "tableDone" notice; the whole-table test gets
    // both.
    EXPECT_EQ(noticeNames(), std::vector<std::string>{"tableInserted"});

    // Until the table page item fills the rows, the cells are filled here.
    ASSERT_TRUE(text.CellText(table, 0, 0, "a"));
    EXPECT_THAT(docfixture::StoryText(text.Story(frame)), HasSubstr("[[a|"));
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, AWholeTableHasNoSpareRowAndIsReportedDone) {
    builder.Build();
    ASSERT_TRUE(session->LoadPlugIn("companion", &RegisterCompanionPlugIn));
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "text");
    // The end row equals the server table's 10 rows and the last flag is true, so no spare row is
    // added and the host table has exactly 10 rows.
    const std::unique_ptr<dtpPageItemTable> whole =
        inKARNPageItemTextHelper(frame).insertTableFragment(serverTable(10), tableTag(), 0, 10, true, 1);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(rowCount(modelOf(whole)), 10);
    EXPECT_FALSE(dtpTableRef(whole->getPageItemTableHelper()->getXMLElement()).hasEmptyLastRow());
    // The order matters in this comparison: the insertion is reported before the completion.
    EXPECT_EQ(noticeNames(), (std::vector<std::string>{"tableInserted", "tableDone"}));
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, NoRowsOfAnEmptyTableInsertNothing) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "text");
    const std::string before = dump();
    // An end row of 0 leaves nothing to insert. The call logs a message naming endRow and returns
    // null, even though the last flag is true.
    const std::string logged = loggedWhile([&] {
        EXPECT_EQ(inKARNPageItemTextHelper(frame).insertTableFragment(serverTable(0), tableTag(), 0, 0, true, 1),
                  nullptr);
    });
    EXPECT_THAT(logged, HasSubstr("endRow"));
    // Comparing the dump taken before with one taken after catches any change that shows in it,
    // not just a new table in this story.
    EXPECT_EQ(dump(), before);
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, TheStrokeOrderIsAppliedUnlessItIsTheHostsOwn) {
    builder.Build();
    // An order of 1 is the host's own and costs no command, while 0, 2 and 3 are applied as given
    // with one command each. The values 4 and -5 both end up as 1 but still cost a command, so it
    // is the given number, not the resulting one, that decides whether the command is skipped.
    const struct {
        int given;
        int32_t applied;
        size_t commands;
    } cases[] = {{1, 1, 0}, {0, 0, 1}, {2, 2, 1}, {3, 3, 1}, {4, 1, 1}, {-5, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "text");
        // The frame is new in each round but the command records pile up, so only the difference
        // counts.
        const size_t before = tableOptionCommands();
        const auto item = inKARNPageItemTextHelper(frame).insertTableFragment(serverTable(2), tableTag(), 0, 2, true,
                                                                             c.given);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(data(modelOf(item))->strokeOrder, c.applied);
        EXPECT_EQ(tableOptionCommands() - before, c.commands);
    }
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, FailedCommandsAndMissingPiecesLeaveTheStoryAsItWas) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "text");
    inKARNPageItemTextHelper helper(frame);
    const UIDRef story = text.Story(frame);

    // Insertion.
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("refused", false));
    std::string logged = loggedWhile(
        [&] { EXPECT_EQ(helper.insertTableFragment(serverTable(2), tableTag(), 0, 2, true, 1), nullptr); });
    EXPECT_EQ(docfixture::StoryText(story), "text\\r");

    // Appending rows.
    const UIDRef table = tableIn(frame, 2, 3, 2);
    // The table starts with 3 rows. The append runs through the same kind of command as the
    // insertion above, and when that is refused the row count stays 3.
    inKARNPageItemTableHelper tableHelper(table);
    processor().FailNextCommand(kTableEditCmdBoss, kFailure, PMString("refused", false));
    logged = loggedWhile([&] { tableHelper.appendRows(serverTable(10), 2, 5); });
    EXPECT_EQ(rowCount(table), 3);

    // Deleting the table's text.
    inKARNTextIteratorTextHelperAdaptor adaptor(story, table);
    // The story now holds the table from the previous step, so its text is captured here rather
    // than compared with the plain "text" of the start.
    const std::string withTable = docfixture::StoryText(story);
    processor().FailNextCommand(kDeleteTextCmdBoss, kFailure, PMString("refused", false));
    logged = loggedWhile([&] { adaptor.deleteTable(); });
    EXPECT_EQ(docfixture::StoryText(story), withTable);

    // A missing table utility or story.
    hide(UIDRef(db(), story.GetUID()), IID_ITEXTMODEL);
    logged = loggedWhile(
        [&] { EXPECT_EQ(helper.insertTableFragment(serverTable(2), tableTag(), 0, 2, true, 1), nullptr); });
    EXPECT_THAT(logged, HasSubstr("model"));
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, TablesAreDeletedAsOneRangeOrReplacedByText) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "0123456789abcdefghijklmnopqrstuvwxyz");
    const UIDRef story = text.Story(frame);
    // A table of one cell takes three text positions here: the first sits at 10 to 12, the letters
    // a to l fill 13 to 24, and the second is therefore anchored at 25.
    const UIDRef first = tableIn(frame, 10, 1, 1);
    const UIDRef second = tableIn(frame, 25, 1, 1);
    ASSERT_EQ(anchorOf(first), 10);
    ASSERT_EQ(anchorOf(second), 25);
    EXPECT_EQ(docfixture::StoryText(story), "0123456789[[|]]abcdefghijkl[[|]]mnopqrstuvwxyz\\r");

    // The items are listed with the later table first, so the result must not depend on the order
    // of the list. The deletion starts at the lowest anchor, 10, which is also returned, and runs
    // through the second table, taking the letters a to l between them along.
    std::vector<std::unique_ptr<dtpPageItemTable>> owned;
    for (const UIDRef& table : {second, first, frame})
        owned.push_back(std::make_unique<dtpPageItemTable>(std::make_unique<inKARNTablePageItemHelper>(table),
                                                           std::make_unique<inKARNPageItemTableHelper>(table)));
    inKARNPageItemTextHelper helper(frame);
    // An empty list deletes nothing and gives 0.
    EXPECT_EQ(helper.deleteTables({}), 0);
    // The helper over the frame is no table and is passed over.
    EXPECT_EQ(helper.deleteTables({owned[0].get(), owned[1].get(), owned[2].get()}), 10);
    EXPECT_EQ(docfixture::StoryText(story), "0123456789mnopqrstuvwxyz\\r");

    const UIDRef table = tableIn(frame, 4, 2, 2);
    // On a helper over a plain frame the call leaves the story alone, so "ignored" does not appear
    // in the final text. The adaptor is bound to the table and puts its text at the table's
    // anchor, 4.
    inKARNPageItemTextHelper(frame).replaceTable(L"ignored");
    inKARNTextIteratorTextHelperAdaptor adaptor(story, table);
    adaptor.replaceTable(L"TABLE");
    EXPECT_EQ(docfixture::StoryText(story), "0123TABLE456789mnopqrstuvwxyz\\r");
}

// The working item over a table's text replaces its table and is then rebound to the new part by
// the part's page-item identity, which names the frame showing the part's anchor: both its halves
// follow the table it inserted, with no assertion; an identity naming a table binds to that table.
TEST_F(inKARNPageItemBaseTextHelperTablesTest, AWorkingItemFollowsTheTableItPutInPlaceOfItsOwn) {
    builder.Build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 390, 390), "0123456789abcdef");
    const UIDRef story = text.Story(frame);
    const UIDRef old = tableIn(frame, 4, 2, 2);
    const UIDRef other = tableIn(frame, 12, 1, 1);
    // The item has two halves, a page-item helper and a text helper, and both start out bound to
    // the old table. The reset below has to move both.
    dtpPageItemText item(std::make_unique<inKARNTablePageItemHelper>(old),
                         std::make_unique<inKARNTextIteratorTextHelperAdaptor>(story, old));
    auto* adaptor = dynamic_cast<inKARNTextIteratorTextHelperAdaptor*>(item.getPageItemTextHelper());
    ASSERT_NE(adaptor, nullptr);

    // The old table goes first and its former anchor, 4, is returned. The new table is inserted at
    // that position, so the two calls must stay in this order.
    const long position = adaptor->deleteTable();
    EXPECT_EQ(position, 4);
    const std::unique_ptr<dtpPageItemTable> part =
        adaptor->insertTableFragment(serverTable(3), tableTag(), position, 3, true, 1);
    ASSERT_NE(part, nullptr);
    const UIDRef replaced = modelOf(part);
    ASSERT_FALSE(replaced.IsNull());
    const dtpPageItemIDData identity = dtpPageFactory::getPageItemIDData(*part);
    ASSERT_FALSE(identity.isEmpty());
    std::string logged = loggedWhile([&] {
        item.resetPageItemTableModelIDData(identity);
        EXPECT_EQ(dtpPageFactory::getPageItemIDData(item), identity) << "the page-item half shows the new part";
    });
    EXPECT_THAT(logged, testing::Not(HasSubstr("tableTextContainer")));
    // The text half now names the new table while its story stays the same; a reset exchanges the
    // table and not the text model.
    EXPECT_EQ(adaptor->getTableModelUIDRef(), replaced);
    EXPECT_EQ(adaptor->getTextModelUIDRef(), story);

    logged = loggedWhile([&] { item.resetPageItemTableModelIDData(dtpPageItemIDData(other)); });
    EXPECT_THAT(logged, testing::Not(HasSubstr("tableTextContainer")));
    EXPECT_EQ(adaptor->getTableModelUIDRef(), other);
}

TEST_F(inKARNPageItemBaseTextHelperTablesTest, DimensionsAreConvertedToPointsOnce) {
    builder.Build();
    inKARNPageItemTextHelper helper(text.TextFrame(0, PMRect(10, 10, 390, 390), "text"));
    // Unit 3 is points. For unit 2, 25.4 * 72 / 25.4 = 72, and for unit 1, 1 * 72 = 72; unit 4
    // keeps its number and just becomes unit 3. A size of 0 and the units 0 and 7 are left alone.
    // Since unit 3 is unchanged too, converting a dimension a second time does nothing.
    const struct {
        int unit;
        double size;
        int unitAfter;
        double sizeAfter;
    } cases[] = {
        {2, 0, 2, 0},  {0, 5, 0, 5}, {3, 5, 3, 5}, {2, 25.4, 3, 72},
        {1, 1, 3, 72}, {4, 10, 3, 10}, {7, 5, 7, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + std::to_string(c.size));
        // noGrow is set so that the last check can show the conversion leaves it as it was.
        dtpTable::Dimension dimension{c.unit, c.size, true};
        helper.convertTableUnit(dimension);
        EXPECT_EQ(dimension.unit, c.unitAfter);
        EXPECT_NEAR(dimension.size, c.sizeAfter, 1e-9);
        EXPECT_TRUE(dimension.noGrow);
    }
}

}  // namespace inkarnpageitembasetexthelpertablestest
