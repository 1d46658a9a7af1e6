// The apply walk of the table tag on host stories against karn-sim: a typed tag becomes a
// host table of the server's rows, an unchanged table is left alone, a server change or a
// forced update builds it again, changed settings only retag it, an empty server table
// leaves the bare tag, and leaving values alone keeps whatever stands.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLog.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateCounts.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtptablerefprocesshosttest {

using logictest::TableFixture;
using testing::HasSubstr;
using testing::Not;

namespace {

const PMRect kFrame(10, 10, 390, 390);
// Names the table A-Sizes of P-1001, the one that changeSizes alters. Both must go on naming the
// same table, or the tests on server changes would compare a table that never changed.
const std::string kSizesTag = "<KARNTABLE C=\"EN\" O=\"P-1001\" OT=\"Product\" TT=\"A-Sizes\" W=\"Main\"/>";

// The table events of one process: the event number, the row, and the host rows of the
// table at the time (for the first row written: how many rows the new part was made with).
class TableEvents : public Observer {
public:
    TableEvents() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        events_.push_back(events->getEvent());
        rows.push_back(events->getEventRow());
        // Has to happen inside this event, while the table can still be changed before it is
        // mounted. Marking it after processing would be too late for the choice of plug-in.
        if (events->getEvent() == dtpKARNLogicEvent::BeforeTableMountEvent && markForScript)
            events->getEventTable()->updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"/>");
    }
    int count(dtpKARNLogicEvent::Event event) const {
        int n = 0;
        // The comparison yields 0 or 1 and is added directly.
        for (int seen : events_) n += seen == event;
        return n;
    }
    std::vector<int> events_;
    std::vector<long> rows;
    bool markForScript = false;
};

// Joins a story in a host document with a sample server. The usual course is frameWith to type a
// tag, processFirstTag to turn it into a host table, changeSizes or action flags to alter the
// conditions, and processPlacedTable to run the tag again from the table itself. Tests then
// compare the change kind, the update count and the UIDs of the tables.
class dtpTableRefProcessHostTest : public TableFixture {
protected:
    dtpTableRefProcessHostTest() {
        builder.Build();
        // The counts belong to a process-wide object, so they are cleared before and after each
        // test; otherwise tableCount would include tables of earlier ones.
        dtpUpdateCounts::it()->reset();
    }
    ~dtpTableRefProcessHostTest() override { dtpUpdateCounts::it()->reset(); }

    void frameWith(const std::string& content) {
        // Makes a new frame on each call and replaces frame and item_, so a test may call it
        // again, as the split test does in its loop. The item is created after the text is in.
        frame = text.TextFrame(0, kFrame, content);
        ASSERT_EQ(text.GetLastError(), "");
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        item_.reset(dynamic_cast<dtpPageItemText*>(item.get()));
        // As the cast may fail, item gives up ownership only once item_ holds the object.
        if (item_) item.release();
        ASSERT_NE(item_, nullptr);
    }

    // Processes the first tag of the frame's story as the apply walk does.
    std::unique_ptr<dtpTableRef> processFirstTag(bool split = false) {
        // next() must come first: it moves the iterator onto the tag, and getRefHandler builds the
        // handler from that position. Null comes back when the story has no tag or when its first
        // tag is not a table tag.
        std::unique_ptr<dtpKARNTextIterator> iterator = item_->createTextIterator();
        if (!iterator || iterator->next() == dtpKARNTextIterator::NothingFound) return nullptr;
        bool leftOut = false;
        std::unique_ptr<dtpRef> tag = item_->getRefHandler(iterator, leftOut, nullptr);
        auto* table = dynamic_cast<dtpTableRef*>(tag.get());
        if (table == nullptr) return nullptr;
        // Ownership passes from the general pointer to one of the derived type, so the caller can
        // ask for the change kind and the mounted table after processing.
        tag.release();
        std::unique_ptr<dtpTableRef> owned(table);
        owned->process(iterator, item_.get(), split);
        return owned;
    }

    // Processes the tag of the placed table as the table item does: over the table's text,
    // the iterator standing on the table, with the frame's action settings.
    std::unique_ptr<dtpTableRef> processPlacedTable() {
        // Takes the first table of the story and returns null if there is none. Processing may
        // replace the host table, so callers have to fetch tables() again instead of using an
        // earlier UID.
        const std::vector<UIDRef> placed = tables();
        if (placed.empty()) return nullptr;
        inKARNPageItemTableHelper helper(placed.front());
        std::unique_ptr<dtpKARNTextIterator> iterator = helper.createKARNTextIterator();
        dtpPageItemText tableText(nullptr, std::unique_ptr<dtpPageItemTextHelper>(helper.createTextHelper()));
        // The text object made here knows nothing of the flags a test set on item_. Without the
        // copy, kForced or kDontUpdateValue would have no effect on the placed table.
        tableText.copyActionSettings(item_.get());
        // The handler is made from the element stored on the table, not from text in the story;
        // that element also holds the placed value.
        auto tag = std::make_unique<dtpTableRef>(helper.getXMLElement(), nullptr);
        tag->process(iterator, &tableText, false);
        return tag;
    }

    // The tables anchored in the frame's story, in story order.
    std::vector<UIDRef> tables() { return tablesInStory(text.Story(frame)); }
    std::string story() { return docfixture::StoryText(text.Story(frame)); }
    static dtpXMLElement tagOf(const UIDRef& table) { return inKARNPageItemTableHelper(table).getXMLElement(); }
    static int tableCount() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Tables); }

    void changeSizes(const std::function<void(karnsim::Table&)>& change) {
        // The sample must contain P-1001, since the result of findObject is used without a check.
        // A table with another id is left as it is.
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::Table& table : catalogue.findObject("P-1001")->tables) {
                if (table.id == "A-Sizes") change(table);
            }
        }));
        // Needed so that the next processing asks the server again; a cached table would make the
        // change invisible and the result NoChange.
        dtpDBInterface::it()->clearCache();
    }

    logictest::SampleServer server;
    UIDRef frame;
    std::unique_ptr<dtpPageItemText> item_;
};

}  // namespace

TEST_F(dtpTableRefProcessHostTest, ATypedTagBecomesATableOfAllTheServerRows) {
    frameWith("Sizes: " + kSizesTag + " end");
    TableEvents events;

    const std::unique_ptr<dtpTableRef> tag = processFirstTag();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TablePlaced);
    EXPECT_TRUE(tag->isResolved());
    EXPECT_TRUE(tag->isFullyPlaced());
    EXPECT_EQ(tableCount(), 1);
    // The typed text is gone from the story; the tag lives on as the element attached to the host
    // table.
    EXPECT_THAT(story(), Not(HasSubstr("KARNTABLE")));
    const std::vector<UIDRef> placed = tables();
    ASSERT_EQ(placed.size(), 1u);
    const TableData& table = *data(placed.front());
    // Five rows in all: one header row, three body rows and one footer row. The later tests count
    // from this figure.
    EXPECT_EQ(table.RowCount(), 5);
    EXPECT_EQ(table.headerRows, 1);
    EXPECT_EQ(table.footerRows, 1);
    const dtpXMLElement element = tagOf(placed.front());
    EXPECT_EQ(element.name, L"KARNTABLE");
    EXPECT_EQ(element.getAttrValue(dtpTableRef::TABLE_KEY), L"A-Sizes");
    dtpTable stored;
    // The tag keeps the placed table as text in one of its attributes. Reading it back must give
    // all five rows and three columns.
    stored.fromString(element.getAttrValue(dtpTableRef::PLACEDVALUE_KEY));
    EXPECT_EQ(stored.rows.size(), 5u);
    EXPECT_EQ(stored.columns.size(), 3u);
    EXPECT_EQ(events.count(dtpKARNLogicEvent::BeforeTableMountEvent), 1);
    EXPECT_EQ(events.count(dtpKARNLogicEvent::AfterSetRowDataEvent), 5);
    // Rows are numbered from 0, so the last event reports row 4 of five.
    EXPECT_EQ(events.rows.back(), 4);
}

TEST_F(dtpTableRefProcessHostTest, WithSplitTheFirstPartHoldsOnlyTheRowsUpToTheFirstBreak) {
    // The header and the row after it stay with the row that follows: the first break comes
    // after three rows, and the new part has a spare row beside them.
    for (const bool split : {false, true}) {
        frameWith(kSizesTag);
        std::vector<int> firstPartRows;
        // Watches from within the process, because the size the part was made with can no longer
        // be seen once the remaining rows have been added. Only the writing of row 0 is noted, and
        // the vector it fills is declared first and so outlives it.
        class FirstPart : public Observer {
        public:
            explicit FirstPart(std::vector<int>& rows) : fRows(rows) { addSubject(dtpKARNLogicEvent::it()); }
            void update(Subject*) override {
                const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
                if (events->getEvent() != dtpKARNLogicEvent::AfterSetRowDataEvent || events->getEventRow() != 0) return;
                auto* table = dynamic_cast<const dtpPageItemTable*>(events->getEventPageItem());
                // -1 for an item that is not a table keeps the failure visible in the comparison
                // instead of dropping the entry.
                fRows.push_back(table ? table->getPageItemTableHelper()->getNumRows() : -1);
            }

        private:
            std::vector<int>& fRows;
        } watcher(firstPartRows);

        const std::unique_ptr<dtpTableRef> tag = processFirstTag(split);

        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TablePlaced);
        // Without split the part is made with all 5 rows. With it, 3 rows up to the first break
        // plus 1 spare give 4. One entry in the list also shows that row 0 was written once.
        EXPECT_EQ(firstPartRows, std::vector<int>{split ? 4 : 5}) << "split " << split;
    }
}

TEST_F(dtpTableRefProcessHostTest, AnUnchangedTableIsLeftAloneAndAForcedUpdateBuildsItAgain) {
    frameWith(kSizesTag);
    ASSERT_NE(processFirstTag(), nullptr);
    const std::vector<UIDRef> before = tables();
    ASSERT_EQ(before.size(), 1u);
    // The first placement has already counted one table; after the reset a 0 below really means
    // that the second run did nothing.
    dtpUpdateCounts::it()->reset();

    const std::unique_ptr<dtpTableRef> unchanged = processPlacedTable();
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->getChangeKind(), dtpTableRef::NoChange);
    EXPECT_EQ(tableCount(), 0);
    // Equal UIDs show that the host table itself was kept, not replaced by one with the same
    // content.
    EXPECT_EQ(tables(), before);

    // The flag is set on the frame's item and reaches the table through processPlacedTable.
    item_->setActionFlags(dtpPageItemText::kForced);
    const std::unique_ptr<dtpTableRef> forced = processPlacedTable();
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->getChangeKind(), dtpTableRef::PresentationReplaced);
    EXPECT_EQ(tableCount(), 1);
    const std::vector<UIDRef> after = tables();
    ASSERT_EQ(after.size(), 1u);
    // Forced processing builds a new host table even though the server's data is the same, so the
    // UID changes while the row count stays at 5.
    EXPECT_NE(after, before);
    EXPECT_EQ(data(after.front())->RowCount(), 5);
}

TEST_F(dtpTableRefProcessHostTest, NewSettingsOfTheFrameRewriteOnlyTheTagging) {
    // The tag carries both C and VC, so the test can see that clearing removes the first and
    // leaves the second.
    frameWith("<KARNTABLE C=\"EN\" VC=\"EN\" O=\"P-1001\" OT=\"Product\" TT=\"A-Sizes\" W=\"Main\"/>");
    ASSERT_NE(processFirstTag(), nullptr);
    const std::vector<UIDRef> before = tables();
    ASSERT_EQ(before.size(), 1u);
    // Makes sure that C is there after placing; otherwise its absence at the end would prove
    // nothing.
    ASSERT_EQ(tagOf(before.front()).getAttrValue(L"C"), L"EN");

    item_->setActionFlags(dtpPageItemText::kClearTemplateContext);
    const std::unique_ptr<dtpTableRef> tag = processPlacedTable();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TaggingUpdated);
    EXPECT_EQ(tables(), before);
    EXPECT_FALSE(tagOf(before.front()).hasAttrKey(L"C"));
    EXPECT_EQ(tagOf(before.front()).getAttrValue(L"VC"), L"EN");
}

TEST_F(dtpTableRefProcessHostTest, LeavingValuesAloneAForcedUpdateOnlyRetagsThePlacedTable) {
    frameWith(kSizesTag);
    ASSERT_NE(processFirstTag(), nullptr);
    const std::vector<UIDRef> before = tables();
    ASSERT_EQ(before.size(), 1u);
    // The server now has 4 rows while 5 are placed, which lets the row count tell whether the
    // value was touched.
    changeSizes([](karnsim::Table& table) { table.rows.erase(table.rows.begin() + 1); });
    dtpUpdateCounts::it()->reset();

    // With both flags set, leaving the value alone wins over the forced rebuild; what the force
    // still brings about is new tagging.
    item_->setActionFlags(dtpPageItemText::kForced | dtpPageItemText::kDontUpdateValue);
    const std::unique_ptr<dtpTableRef> tag = processPlacedTable();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TaggingUpdated);
    // Rewriting the tagging counts as an update of the table, although the host table and its rows
    // stay.
    EXPECT_EQ(tableCount(), 1);
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(data(before.front())->RowCount(), 5);
}

TEST_F(dtpTableRefProcessHostTest, AServerChangeReplacesThePlacedTable) {
    frameWith(kSizesTag);
    ASSERT_NE(processFirstTag(), nullptr);
    // Removes the row after the first one, so 5 rows become 4. No flag is set: the difference from
    // the stored value alone has to trigger the rebuild.
    changeSizes([](karnsim::Table& table) { table.rows.erase(table.rows.begin() + 1); });
    dtpUpdateCounts::it()->reset();

    const std::unique_ptr<dtpTableRef> tag = processPlacedTable();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::PresentationReplaced);
    EXPECT_EQ(tableCount(), 1);
    const std::vector<UIDRef> after = tables();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(data(after.front())->RowCount(), 4);
}

TEST_F(dtpTableRefProcessHostTest, AnEmptyServerTableLeavesTheBareTag) {
    // The letters on both sides make it possible to see where the tag text returns to the story.
    frameWith("a" + kSizesTag + "b");
    ASSERT_NE(processFirstTag(), nullptr);
    ASSERT_EQ(tables().size(), 1u);
    changeSizes([](karnsim::Table& table) { table.rows.clear(); });

    const std::unique_ptr<dtpTableRef> tag = processPlacedTable();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TableRemoved);
    // The tag is unresolved because it has no rows to show. It goes back into the story as text,
    // so a later run can find it again.
    EXPECT_FALSE(tag->isResolved());
    EXPECT_TRUE(tables().empty());
    EXPECT_THAT(story(), HasSubstr("<KARNTABLE"));
    EXPECT_EQ(story().front(), 'a');
}

TEST_F(dtpTableRefProcessHostTest, LeavingValuesAloneKeepsTheTagTextAndThePlacedTable) {
    frameWith(kSizesTag);
    // Set before the first processing, so the tag is met while it is still plain text.
    item_->setDontUpdateValue();
    const std::string typed = story();

    const std::unique_ptr<dtpTableRef> text = processFirstTag();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getChangeKind(), dtpTableRef::TagTextKept);
    EXPECT_FALSE(text->isResolved());
    EXPECT_EQ(story(), typed);
    EXPECT_TRUE(tables().empty());

    // Clears the flag again, which lets the same typed tag be placed; the second half needs a host
    // table to start from.
    item_->setActionFlags(0);
    ASSERT_NE(processFirstTag(), nullptr);
    const std::vector<UIDRef> placed = tables();
    ASSERT_EQ(placed.size(), 1u);
    // An empty server table would normally remove the placed one. With the flag set it must stay,
    // and the tag counts as resolved because a table stands, unlike the text in the first half.
    changeSizes([](karnsim::Table& table) { table.rows.clear(); });
    item_->setDontUpdateValue();

    const std::unique_ptr<dtpTableRef> element = processPlacedTable();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getChangeKind(), dtpTableRef::NoChange);
    EXPECT_TRUE(element->isResolved());
    EXPECT_EQ(tables(), placed);
}

TEST_F(dtpTableRefProcessHostTest, LeavingValuesAloneWithAForcedUpdateRewritesTheTagText) {
    frameWith("x" + kSizesTag + "y");
    item_->setActionFlags(dtpPageItemText::kForced | dtpPageItemText::kDontUpdateValue);

    const std::unique_ptr<dtpTableRef> tag = processFirstTag();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TagTextKept);
    // Writing the tag text anew counts as an update even though no host table comes of it.
    EXPECT_EQ(tableCount(), 1);
    const std::string after = story();
    EXPECT_EQ(after.front(), 'x');
    // First and last find agree, so the name occurs once: the new text took the place of the old
    // one instead of being added beside it. The check for "/>y" also rules out that neither was
    // found.
    EXPECT_EQ(after.find("KARNTABLE"), after.rfind("KARNTABLE"));
    EXPECT_THAT(after, HasSubstr("/>y"));
    EXPECT_TRUE(tables().empty());
}

TEST_F(dtpTableRefProcessHostTest, AHandlerMayHandTheTableToTheScriptPlugin) {
    frameWith(kSizesTag);
    TableEvents events;
    // Must be set before processing, as the mark is applied during the event before mounting.
    events.markForScript = true;

    const std::unique_ptr<dtpTableRef> tag = processFirstTag();

    ASSERT_NE(tag, nullptr);
    // The mark was made on the table handed out with the event, and it shows up in the mounted
    // table, so the handler worked on the same data and not on a copy.
    EXPECT_NE(tag->getMountedTable().scriptMountPlugin, 0);
    EXPECT_TRUE(tag->getMountedTable().usesMountPlugin());
}

TEST_F(dtpTableRefProcessHostTest, APaginatedTableIsTracedAsTheRunsOfItsRowAndColumnTypes) {
    frameWith(kSizesTag);
    changeSizes([](karnsim::Table& table) {
        table.mountPlugin = "SizePager";
        table.mountPluginData =
            "<pagination><alwaysRepeatedRowTypes><type ID=\"Header\"/></alwaysRepeatedRowTypes>"
            "<repeatedFooters><type ID=\"Footer\"/></repeatedFooters></pagination>";
    });
    // Made from attributes alone: only getValue is called here, so nothing is placed and the
    // frame's tag text is not read.
    dtpTableRef tag(dtpTableRef(logictest::tagOf(L"KARNTABLE", {{L"O", L"P-1001"},
                                                                {L"OT", L"Product"},
                                                                {L"TT", L"A-Sizes"},
                                                                {L"C", L"EN"},
                                                                {L"W", L"Main"}})));
    dtpTable table;

    const std::string log = loggedWhile([&] { tag.getValue(table, item_.get()); });

    ASSERT_EQ(table.rows.size(), 5u);
    // Neighbouring rows of the same type are traced as one run with its length: 1, 3 and 1 make up
    // the five rows.
    EXPECT_THAT(log, HasSubstr("addRows(table, ARRt, 1);\n"));
    EXPECT_THAT(log, HasSubstr("addRows(table, NR, 3);\n"));
    EXPECT_THAT(log, HasSubstr("addRows(table, RTFt, 1);\n"));
    EXPECT_THAT(log, HasSubstr("addColumns(table, "));
    // Runs follow the order of the rows, so the three rows in the middle are traced before the
    // footer.
    EXPECT_LT(log.find("addRows(table, NR, 3)"), log.find("addRows(table, RTFt, 1)"));

    // Without a mount plug-in nothing is traced.
    changeSizes([](karnsim::Table& table) { table.mountPlugin.reset(); });
    EXPECT_THAT(loggedWhile([&] { tag.getValue(table, item_.get()); }), Not(HasSubstr("addRows")));
}

TEST_F(dtpTableRefProcessHostTest, TheTechnicalSheetOfTheSampleIsPlacedWithItsSpanAndItsKeptRows) {
    frame = text.TextFrame(0, PMRect(10, 10, 190, 390), "");
    const UIDRef second = builder.TextFrame(0, PMRect(210, 10, 390, 390));
    // The story is threaded through both frames before the tag goes in, and the page item is made
    // last, so it sees the finished story.
    ASSERT_TRUE(text.Thread({frame, second}));
    ASSERT_TRUE(text.Insert(text.Story(frame), 0,
                            "<KARNTABLE C=\"EN\" O=\"P-1013\" OT=\"Product\" TT=\"A-Specs\" W=\"Main\"/>"));
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    item_.reset(dynamic_cast<dtpPageItemText*>(item.release()));
    ASSERT_NE(item_, nullptr);

    const std::unique_ptr<dtpTableRef> tag = processFirstTag();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::TablePlaced);
    const std::vector<UIDRef> placed = tables();
    ASSERT_EQ(placed.size(), 1u);
    const TableData& table = *data(placed.front());
    ASSERT_EQ(table.RowCount(), 32);
    EXPECT_EQ(table.headerRows, 1);
    EXPECT_EQ(table.footerRows, 1);
    // Rows are numbered from 0, and the host table has to carry the keep setting of each row: row
    // 1 stays with the one after it, row 3 does not.
    EXPECT_TRUE(table.rows[1].keepWithNext);
    EXPECT_FALSE(table.rows[3].keepWithNext);
    InterfacePtr<ITableModel> model = Query<ITableModel>(placed.front());
    ASSERT_TRUE(model);
    // The span is read from the table model at row 9, column 1, where one cell covers rows 9 and
    // 10.
    EXPECT_EQ(model->GetCellSpan(GridAddress(9, 1)).rowSpan, 2);
}

TEST_F(dtpTableRefProcessHostTest, ARebuiltPaginatedTableThatCannotGrowEndsItsPlacement) {
    // The sample's pagination answers "restart" for this table: the plug-in is asked again
    // and again, the part takes no rows, and the frame still has room.
    changeSizes([](karnsim::Table& table) { table.mountPlugin = "SizePager"; });
    // Placed after the plug-in is set, so already the first table is a paginated one.
    frameWith(kSizesTag);
    ASSERT_NE(processFirstTag(), nullptr);
    ASSERT_EQ(tables().size(), 1u);
    // Makes the server's table differ from the placed one, so the next run has to rebuild it
    // instead of returning early with NoChange.
    changeSizes([](karnsim::Table& table) { table.rows.erase(table.rows.begin() + 2); });

    // The main check is that this call returns at all: a placement that repeats as long as the
    // frame has room would never end when no row is added.
    const std::unique_ptr<dtpTableRef> tag = processPlacedTable();

    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getChangeKind(), dtpTableRef::PresentationReplaced);
    // Exactly one table may remain: the old one is replaced, and the repeated questions to the
    // plug-in leave no extra parts behind.
    EXPECT_EQ(tables().size(), 1u);
}

}  // namespace dtptablerefprocesshosttest
