// A frame, and a story threaded through frames, that hold several placed server tables of
// different objects: each update reaches every table. An update of all tables rewrites every
// one of them, each with its own server cells; an update by table content replaces exactly the
// tables whose server table changed and leaves the others (and their host tables) as they stand.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace documentupdateseveraltablestest {

namespace {

// Names one server table by product and table ID, plus the cell the tests change. The same row and
// column index both the server table's rows and cells and the cells of the table placed in the
// document, so a value written on one side can be read back on the other.
struct PlacedTable {
    const char* product;
    const char* tableID;
    // A body cell the server change rewrites, and the first text in it.
    int32_t row;
    int32_t column;
};

// The tables belong to four different products and have four different IDs, so cells that land in
// the wrong placed table show up as a wrong text.
const PlacedTable kSeveralTablesSizes = {"P-1001", "A-Sizes", 1, 0};
const PlacedTable kSeveralTablesPack = {"P-1012", "A-Pack", 1, 0};
const PlacedTable kSeveralTablesSpecs = {"P-1013", "A-Specs", 1, 0};
const PlacedTable kSeveralTablesTechData = {"P-1011", "A-TechData", 1, 0};

// Builds the typed tag from which the first update places a table. For kSeveralTablesSizes the O
// attribute becomes P-1001 and TT becomes A-Sizes; context, object type and workspace are the same
// for all tables.
std::string tableTag(const PlacedTable& table) {
    return std::string("<KARNTABLE C=\"EN\" O=\"") + table.product + "\" OT=\"Product\" TT=\"" + table.tableID +
           "\" W=\"Main\"/>";
}

// Shared steps of the tests: one of the place methods types the tags and records the tables and
// their story, placeAll turns the tags into tables, changeOnServer edits the catalogue, and update
// runs again. A place method has to come first, since the later steps read placed and story.
class DocumentUpdateSeveralTables : public logictest::TableFixture {
protected:
    DocumentUpdateSeveralTables() {
        builder.PageSize(600, 800).Pages(2).Build();
        // The update counts are one object shared by the whole process, so they are reset here and
        // again in the destructor to keep tests apart.
        dtpUpdateCounts::it()->reset();
    }
    ~DocumentUpdateSeveralTables() override {
        // Runs while the server member still exists, because members are destroyed only after this
        // body. Prefetched objects do not carry over into the next test.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpUpdateCounts::it()->reset();
    }

    // One unthreaded frame holding the tables, one per paragraph.
    void placeInOneFrame(const std::vector<PlacedTable>& tables) {
        // Kept in typing order, which is also story order; placeAll and changedCells match the
        // tables found in the story against this list.
        placed = tables;
        std::string content;
        for (const PlacedTable& table : tables) content += "Table:\r" + tableTag(table) + "\r";
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 580, 780), content);
        ASSERT_EQ(text.GetLastError(), "");
        story = text.Story(frame);
    }

    // A story threaded through three frames on two pages, the tables spread over it.
    void placeInThreadedStory(const std::vector<PlacedTable>& tables) {
        placed = tables;
        std::string content;
        for (const PlacedTable& table : tables) content += "Some text before the table.\r" + tableTag(table) + "\r";
        std::vector<UIDRef> frames;
        // The whole content goes into the first frame. The other two start empty and receive text
        // only once the frames are threaded.
        frames.push_back(text.TextFrame(0, PMRect(20, 20, 580, 300), content));
        frames.push_back(text.TextFrame(0, PMRect(20, 340, 580, 780), ""));
        frames.push_back(text.TextFrame(1, PMRect(20, 20, 580, 780), ""));
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
    }

    // Runs one update over the document and returns its result. With byTableContent set, the
    // update compares table content and replaces only tables that differ; otherwise it rewrites
    // them all.
    bool update(bool byTableContent = false) {
        // Resetting first makes tablesCounted report the latest update alone, not the sum with the
        // update that placed the tables.
        dtpUpdateCounts::it()->reset();
        dtpUpdateOptions options(true, true, true, -1, -1);
        options.fDisplayUpdateCount = false;
        options.fTryTableContent = byTableContent;
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        return document.update(options);
    }

    // The first update places every table.
    void placeAll() {
        ASSERT_TRUE(update());
        // Checks that each typed tag became a table, since the tests pair tables with their
        // expected values by position.
        ASSERT_EQ(tablesInStory(story).size(), placed.size());
    }

    // Sets the content of the table's chosen cell in the server catalogue. The product must exist
    // there and the row and column must lie within the table. The document keeps its old text
    // until the next update.
    void changeOnServer(const PlacedTable& changed, const std::string& value) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::Table& table : catalogue.findObject(changed.product)->tables) {
                if (table.id == changed.tableID) table.rows[static_cast<size_t>(changed.row)].cells[
                    static_cast<size_t>(changed.column)].content = value;
            }
        }));
        // Both caches are dropped so that the next update fetches the changed table instead of
        // reusing data from before the change.
        dtpDBInterface::it()->clearCache();
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // The text of each placed table's changed cell, in story order.
    std::vector<std::string> changedCells() const {
        std::vector<std::string> cells;
        const std::vector<UIDRef> tables = tablesInStory(story);
        // Stops at the shorter of the two lists, so a missing table gives a shorter result and a
        // failed comparison, not an access past the end.
        for (size_t i = 0; i < tables.size() && i < placed.size(); ++i)
            cells.push_back(logictest::cellTextOf(tables[i], placed[i].row, placed[i].column));
        return cells;
    }

    static int32_t tablesCounted() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Tables); }

    logictest::SampleServer server;
    std::vector<PlacedTable> placed;
    UIDRef story;
};

// One layout for the parameterised tests: the name becomes the test suffix, and threaded selects
// the place method.
struct SeveralTablesCase {
    const char* name;
    bool threaded;
    std::vector<PlacedTable> tables;
};

// Each case needs at least two tables, because one test changes the table at index 1.
const SeveralTablesCase kSeveralTablesCases[] = {
    {"TwoTablesInOneFrame", false, {kSeveralTablesSizes, kSeveralTablesPack}},
    {"ThreeTablesInAThreadedStory", true, {kSeveralTablesSizes, kSeveralTablesTechData, kSeveralTablesSpecs}},
};

class DocumentUpdateSeveralTablesEach : public DocumentUpdateSeveralTables,
                                        public testing::WithParamInterface<SeveralTablesCase> {
protected:
    // The fatal-failure wrappers are needed because an ASSERT inside a helper only leaves that
    // helper; without them a test would go on with a half-built document.
    void SetUp() override {
        if (GetParam().threaded)
            ASSERT_NO_FATAL_FAILURE(placeInThreadedStory(GetParam().tables));
        else
            ASSERT_NO_FATAL_FAILURE(placeInOneFrame(GetParam().tables));
        ASSERT_NO_FATAL_FAILURE(placeAll());
    }
};

// Updating all tables rewrites the table markings of every table, changed or not.
TEST_P(DocumentUpdateSeveralTablesEach, UpdatingAllTablesRewritesEveryTableWithItsOwnCells) {
    const std::vector<UIDRef> before = tablesInStory(story);
    const std::vector<std::string> cells = changedCells();
    ASSERT_TRUE(update());
    EXPECT_EQ(tablesCounted(), static_cast<int32_t>(placed.size()));
    const std::vector<UIDRef> after = tablesInStory(story);
    // The sizes must agree before the loop, which indexes before with positions of after.
    ASSERT_EQ(after.size(), before.size());
    // A different reference at the same position shows that the table was replaced, while the
    // equal cell texts below show that it was filled from the same server table.
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << "table " << i;
    EXPECT_EQ(changedCells(), cells);
}

TEST_P(DocumentUpdateSeveralTablesEach, NothingChangedReplacesNoTableByContent) {
    const std::vector<UIDRef> before = tablesInStory(story);
    const std::vector<std::string> cells = changedCells();
    ASSERT_TRUE(update(true));
    EXPECT_EQ(tablesCounted(), 0);
    // Equal references in the same order mean that the tables themselves stayed in place, which
    // equal text alone would not prove.
    EXPECT_EQ(tablesInStory(story), before);
    EXPECT_EQ(changedCells(), cells);
}

TEST_P(DocumentUpdateSeveralTablesEach, EveryChangedTableShowsTheNewCells) {
    std::vector<std::string> expected;
    for (size_t i = 0; i < placed.size(); ++i) {
        // The index makes each value unique, such as new 0 and new 1, so two tables with swapped
        // cells would fail the comparison.
        expected.push_back("new " + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(changeOnServer(placed[i], expected.back()));
    }
    // One update follows all the changes, so it has to bring in every table's new value in a
    // single run.
    ASSERT_TRUE(update());
    EXPECT_EQ(changedCells(), expected);
    EXPECT_EQ(tablesCounted(), static_cast<int32_t>(placed.size()));
    EXPECT_EQ(tablesInStory(story).size(), placed.size());
}

TEST_P(DocumentUpdateSeveralTablesEach, EveryChangedTableShowsTheNewCellsByContent) {
    std::vector<std::string> expected;
    for (size_t i = 0; i < placed.size(); ++i) {
        expected.push_back("content " + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(changeOnServer(placed[i], expected.back()));
    }
    ASSERT_TRUE(update(true));
    // Only the texts are compared here; that each table takes its own new value is what matters,
    // not how many were counted.
    EXPECT_EQ(changedCells(), expected);
}

TEST_P(DocumentUpdateSeveralTablesEach, OnlyTheChangedSecondTableChangesByContent) {
    const std::vector<UIDRef> before = tablesInStory(story);
    // Starts from the current texts and overwrites one entry, so the final comparison also checks
    // that the other tables kept their cells.
    std::vector<std::string> expected = changedCells();
    ASSERT_EQ(expected.size(), placed.size());
    expected[1] = "changed second";
    ASSERT_NO_FATAL_FAILURE(changeOnServer(placed[1], expected[1]));
    ASSERT_TRUE(update(true));
    EXPECT_EQ(changedCells(), expected);
    const std::vector<UIDRef> after = tablesInStory(story);
    ASSERT_EQ(after.size(), before.size());
    // The first table was not changed on the server, so it must still be the same table and not a
    // new one with equal text.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after.back(), before.back());
}

// Runs each test once per layout. The case name serves as the suffix, so it must be unique and
// hold only characters that GoogleTest accepts in test names.
INSTANTIATE_TEST_SUITE_P(EachLayout, DocumentUpdateSeveralTablesEach, testing::ValuesIn(kSeveralTablesCases),
                         [](const testing::TestParamInfo<SeveralTablesCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

}  // namespace documentupdateseveraltablestest
