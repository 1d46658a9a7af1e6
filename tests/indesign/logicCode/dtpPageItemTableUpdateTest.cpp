// The table item in a server update against karn-sim serving the sample catalogue: a table
// whose cells carry their own tags, a server table left alone by an object filter, the
// comparison of the placed size chart with the server's and the course chosen from it, the
// pairing of page cells with server cells, content mode, and a layer action.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "host/session/StringTables.h"
#include "host/text/ITableCommands.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tests/indesign/logicCode/TableFixture.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtableupdatetest {

using logictest::TableFixture;
using testing::HasSubstr;
using testing::Not;

namespace {

const PMRect kFrame(10, 10, 390, 390);
// Names the object, the table type, the context and the workspace, but has no VO key; the version
// tests rely on that when they look for VO later.
const std::string kSizesTag = "<KARNTABLE C=\"EN\" O=\"P-1001\" OT=\"Product\" TT=\"A-Sizes\" W=\"Main\"/>";
// Keys of the three questions an update can ask. The fixture gives each a text of its own, so the
// shown message tells which question was asked.
const char* const kStructErr = "0xa7a00kKARNTableStructErrKey";
const char* const kObjectErr = "0xa7a00kKARNTableObjectErrKey";
const char* const kFreeTextErr = "0xa7a00kKARNTableFreeTextStructErrKey";

// Only the name: the footer's value is selected, the typed sizes are not.
dtpUpdateOptions nameOnly() {
    dtpUpdateOptions options;
    options.fAttributes.insert(dtpAttribID(L"A-Name"));
    return options;
}

// A catalogue reference to one attribute of a product. The tests put it into a server cell to make
// that cell differ from the placed one.
karnsim::CellReference reference(const std::string& attribute, const std::string& object = "P-1001") {
    karnsim::CellReference added;
    added.refType = 0;
    added.objectTypeID = "Product";
    added.objectID = object;
    added.attribID = attribute;
    return added;
}

// A test places the size chart with placeSizes, alters the catalogue with changeSizes or the page
// with addPageRow, and then runs the table item. Because an update may replace the host table by a
// new one, the tests ask tables() again afterwards and compare the references: an equal reference
// means the table was kept, a different one that it was rebuilt.
class dtpPageItemTableUpdateTest : public TableFixture {
protected:
    dtpPageItemTableUpdateTest() {
        // Room for three frames side by side.
        builder.PageSize(800, 800);
        // The page size has to be set before the document is built from it.
        builder.Build();
        session->GetStringTables().AddTranslation(kStructErr, "Table structure differs");
        session->GetStringTables().AddTranslation(kObjectErr, "Table lists other objects");
        session->GetStringTables().AddTranslation(kFreeTextErr, "Table structure differs around typed text");
        // The counts are one shared object, so marks left by an earlier test would make items look
        // processed already.
        dtpUpdateCounts::it()->reset();
    }
    ~dtpPageItemTableUpdateTest() override {
        // The prefetch cache is shared as well and would otherwise hand this test's values to the
        // next one.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpUpdateCounts::it()->reset();
    }

    // The sample's size chart placed through its tag in a frame of its own; the host table.
    UIDRef placeSizes() {
        // Each call makes a new frame and moves the fixture to it. In a loop over cases the
        // earlier frames stay in the document, but tables() and serverSizes() read just the latest
        // one.
        frame = text.TextFrame(0, kFrame, kSizesTag);
        const std::unique_ptr<dtpPageItemText> item = textItemOf(frame);
        // Each step that fails gives a null reference, which the tests check before they go on.
        if (!item) return UIDRef::gNull;
        std::unique_ptr<dtpKARNTextIterator> iterator = item->createTextIterator();
        // The iterator must stand on the tag before a handler can be made for it.
        if (!iterator || iterator->next() == dtpKARNTextIterator::NothingFound) return UIDRef::gNull;
        bool leftOut = false;
        const std::unique_ptr<dtpRef> tag = item->getRefHandler(iterator, leftOut, nullptr);
        if (!tag) return UIDRef::gNull;
        // Processing the tag reads the chart from the server and puts the host table into the
        // story.
        tag->process(iterator, item.get(), false);
        const std::vector<UIDRef> placed = tables();
        // Exactly one table is expected; none or several count as a failed placement.
        return placed.size() == 1 ? placed.front() : UIDRef::gNull;
    }
    static std::unique_ptr<dtpPageItemText> textItemOf(const UIDRef& textFrame) {
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(textFrame);
        // The cast comes before the release, so an item of another kind is still owned by the
        // smart pointer and is deleted on the early return.
        auto* textItem = dynamic_cast<dtpPageItemText*>(item.get());
        if (textItem == nullptr) return nullptr;
        item.release();
        return std::unique_ptr<dtpPageItemText>(textItem);
    }
    static std::unique_ptr<dtpPageItemTable> itemOf(const UIDRef& table) {
        // A new item is made for each call and the tests keep none between steps, so what one step
        // did must be found in the document itself.
        return std::make_unique<dtpPageItemTable>(std::make_unique<inKARNTablePageItemHelper>(table),
                                                  std::make_unique<inKARNPageItemTableHelper>(table));
    }
    // The tables anchored in the frame's story, in story order.
    std::vector<UIDRef> tables() { return tablesInStory(text.Story(frame)); }
    // The server's size chart as the tag reads it now.
    dtpTable serverSizes() {
        // The tag is read from the first table in the frame, so a table must have been placed.
        // Called after changeSizes, it gives the changed chart.
        dtpTableRef tag(inKARNPageItemTableHelper(tables().front()).getXMLElement());
        const std::unique_ptr<dtpPageItemText> item = textItemOf(frame);
        dtpTable table;
        tag.getValue(table, item.get());
        return table;
    }

    // Both passes of a document update over the table; the reads of the first pass.
    bool updateOnce(const UIDRef& table, const dtpUpdateOptions& options, dtpQueryHolder& holder) {
        // The first pass just collects what the table needs into the holder, which the tests then
        // count with readsOf.
        itemOf(table)->getUpdateQuery(holder, options, false);
        // Emptied first so that the update sees what this holder asked for and not values from an
        // earlier pass.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        const bool result = itemOf(table)->update(options);
        // Emptied again so that a later change in the catalogue is not hidden by values already
        // read.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return result;
    }
    // Tables and attributes the reads ask for.
    static std::pair<std::size_t, std::size_t> readsOf(const dtpQueryHolder& holder) {
        std::size_t tableReads = 0;
        std::size_t attributeReads = 0;
        for (const dtpObjectDetailRequest& request : holder.getQueryRequests()) {
            // Attributes can be asked for directly or through a detail selector, which may be
            // absent. Both are added up, while tables are counted from the selectors alone.
            attributeReads += request.attribIDs.size();
            if (const dtpObjectDetailSelector* selector = request.setGetObjectDetails()) {
                tableReads += selector->tableIDs.size();
                attributeReads += selector->attribSelectors.size();
            }
        }
        return {tableReads, attributeReads};
    }

    void changeSizes(const std::function<void(karnsim::Table&)>& change) {
        // The object must exist in the sample, as the result of the lookup is used directly. A
        // failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::Table& table : catalogue.findObject("P-1001")->tables) {
                if (table.id == "A-Sizes") change(table);
            }
        }));
        // Without this the client could go on answering from its cache and miss the change.
        dtpDBInterface::it()->clearCache();
    }
    // The answer the structure alert gives when no one can be asked.
    static void presetAnswer(int answer) {
        // The whole holder is read, changed in one field and written back, so the other settings
        // keep their values.
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
        data.tableMismatch = answer;
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    std::vector<std::string> shownMessages() const {
        std::vector<std::string> messages;
        // Holds the alerts since the records were last cleared, which is why tests clear them
        // after placing a table.
        for (const AlertRecord& alert : alerts()) messages.push_back(alert.message);
        return messages;
    }
    static void addPageRow(const UIDRef& table) {
        InterfacePtr<ITableCommands> commands = Query<ITableCommands>(table);
        ASSERT_TRUE(commands);
        // Adds one row of height 20 on the page alone, so the five-row chart has six rows while
        // the server's still has five.
        ASSERT_EQ(commands->InsertRows(RowRange(1, 1), 0, 20), kSuccess);
    }

    // Members are set up before the constructor body runs, so the sample server exists by the time
    // the document is built.
    logictest::SampleServer server;
    UIDRef frame;
};

}  // namespace

TEST_F(dtpPageItemTableUpdateTest, ACellTaggedTableReadsNoTableAndUpdatesEveryCellFromItsOwnTags) {
    // The table goes between the two letters, at index 1.
    frame = text.TextFrame(0, kFrame, "ab");
    const UIDRef story = text.Story(frame);
    const UIDRef table = text.Table(story, 1, 0, 2, 0, 2, 20, 50);
    ASSERT_EQ(text.GetLastError(), "");
    // The last cell first, so that the earlier cells' positions hold.
    const std::vector<std::pair<GridAddress, std::string>> tagged = {
        {GridAddress(1, 1), logictest::productTag("P-1001", "A-ArticleNo")},
        {GridAddress(0, 0), logictest::productTag("P-1001", "A-Name")},
    };
    for (const auto& [cell, tag] : tagged) {
        long start = 0;
        long last = 0;
        long storyEnd = 0;
        // Just the start of the cell's text is used; the other two values are required by the
        // call.
        inKARNPageItemTextTableCellHelper(table, cell).getTextRange(start, last, storyEnd);
        ASSERT_TRUE(text.Insert(story, static_cast<TextIndex>(start), tag));
    }

    dtpQueryHolder holder;
    const dtpUpdateOptions options(true, false, false, -1, -1);
    EXPECT_TRUE(updateOnce(table, options, holder));

    const auto [tableReads, attributeReads] = readsOf(holder);
    // The table itself has no tag, so no table is read, and the two tagged cells account for the
    // two attributes.
    EXPECT_EQ(tableReads, 0u);
    EXPECT_EQ(attributeReads, 2u);
    EXPECT_EQ(logictest::cellTextOf(table, 0, 0), "^Ridge GTX hiking boot^");
    EXPECT_EQ(logictest::cellTextOf(table, 1, 1), "^TH-1001^");
    // A cell without a tag has nothing to update it and stays empty.
    EXPECT_EQ(logictest::cellTextOf(table, 0, 1), "");
}

TEST_F(dtpPageItemTableUpdateTest, AServerTableWhoseMountObjectIsFilteredOutIsLeftAsItIs) {
    const UIDRef table = placeSizes();
    ASSERT_FALSE(table.IsNull());
    dtpPlaceData request;
    request.appendItem(dtpKARNObjectRef(L"P-1001", L"Product"));
    const std::unique_ptr<dtpPageItem> placed = inKARNLogicUtils::createPageItem(frame);
    // Gives the frame its place data, which the next lines read back and extend.
    inKARNDocumentHelper(builder.GetDocument()).markPlacedItems(request, {placed.get()}, {});
    dtpKARNPlaceDataHolder place = inKARNPageItemHelper(frame).getPlaceDataHolder();
    ASSERT_EQ(place.object, dtpKARNObjectRef(L"P-1001", L"Product"));
    // The filter is held against the mount object, so it is set to the placed product here; the
    // table item then finds it through its frame.
    place.mountObject = place.object;
    ASSERT_TRUE(inKARNPageItemHelper(frame).setPlaceDataHolder(place));
    ASSERT_EQ(itemOf(table)->getPlaceDataHolder().mountObject, place.object);
    // Takes one of the five rows from the server's chart, so an update that does go through shows
    // as four rows.
    changeSizes([](karnsim::Table& sizes) { sizes.rows.erase(sizes.rows.begin() + 1); });

    dtpUpdateOptions options(false, false, true, -1, -1);
    // Forced, so that the filter is the one thing that can hold the update back.
    options.fForced = true;
    options.fObjectFilter = dtpKARNObjectRef(L"P-1002", L"Product");
    dtpQueryHolder holder;
    EXPECT_TRUE(updateOnce(table, options, holder));

    // The filter already works in the first pass: the table is not even asked for.
    EXPECT_EQ(readsOf(holder).first, 0u);
    EXPECT_EQ(tables(), std::vector<UIDRef>{table});
    EXPECT_EQ(rowCount(table), 5);

    // The placed object's own filter lets the update through.
    options.fObjectFilter = place.object;
    dtpQueryHolder second;
    EXPECT_TRUE(updateOnce(table, options, second));
    EXPECT_EQ(readsOf(second).first, 1u);
    // The rebuilt table is a new one, so it is looked up again before its rows are counted.
    ASSERT_EQ(tables().size(), 1u);
    EXPECT_EQ(rowCount(tables().front()), 4);
}

TEST_F(dtpPageItemTableUpdateTest, TheComparisonWithTheServerTableDecidesTheCourse) {
    // Selects typed text alone, so a cell that refers to an object is not among the selected ones.
    // A different object there raises the question, whereas in a selected cell it is simply
    // updated.
    const auto selectedFreeText = [] {
        dtpUpdateOptions options;
        options.fAttributes.insert(dtpAttribID::Factory::createTableText());
        return options;
    };
    const struct {
        const char* what;
        std::function<void(karnsim::Table&)> change;
        dtpUpdateOptions options;
        // What compareTableToPage returns. In these cases 2 means the cells can be updated in
        // place, 1 that the structure differs, 4 that it differs while typed text is selected, and
        // 3 that cells which are not selected list other objects.
        int result;
        dtpPageItemTable::TableUpdateOption option;
        // The shown messages must match exactly, so an empty list means no question at all. The
        // logged lines are just looked for within the log.
        std::vector<std::string> shown;
        std::vector<std::string> logged;
    } cases[] = {
        {"identical", [](karnsim::Table&) {}, dtpUpdateOptions(true, false, false, -1, -1), 2,
         dtpPageItemTable::kUpdateContent, {}, {}},
        {"the page has one row more",
         [](karnsim::Table& sizes) { sizes.rows.erase(sizes.rows.begin() + 1); },
         nameOnly(),
         1,
         dtpPageItemTable::kDBValue,
         {"Table structure differs"},
         {"Table row counts differ (Table type A-Sizes page 1) 5 != 4",
          "Table row/cell counts differ (Table type A-Sizes page 1) row 3, 3 != 1"}},
        {"the page has one row more and the typed sizes are selected",
         [](karnsim::Table& sizes) { sizes.rows.erase(sizes.rows.begin() + 1); },
         dtpUpdateOptions(true, false, false, -1, -1),
         4,
         dtpPageItemTable::kUpdateTable,
         {"Table structure differs around typed text"},
         {"Table row counts differ (Table type A-Sizes page 1) 5 != 4"}},
        {"a free text cell against two references",
         [](karnsim::Table& sizes) {
             // The page cell at row 1, cell 0 is typed text and counts as one reference, hence 1
             // != 2 in the log. For typed text this difference is passed over and the result stays
             // 2.
             sizes.rows[1].cells[0].references = {reference("A-Name"), reference("A-Price")};
         },
         dtpUpdateOptions(true, false, false, -1, -1),
         2,
         dtpPageItemTable::kUpdateContent,
         {},
         {"row 1/cell 0, 1 != 2. Page cell contains free text - ignoring structural mismatch"}},
        {"a free text cell against one reference",
         [](karnsim::Table& sizes) { sizes.rows[1].cells[0].references = {reference("A-Name")}; },
         dtpUpdateOptions(true, false, false, -1, -1),
         2,
         dtpPageItemTable::kUpdateContent,
         {},
         {"row 1/cell 0, ", ". Page cell reference is free text - ignoring structural mismatch"}},
        {"another object in a selected cell",
         [](karnsim::Table& sizes) { sizes.rows[4].cells[0].references[0].objectID = "P-1002"; },
         dtpUpdateOptions(true, false, false, -1, -1), 2, dtpPageItemTable::kUpdateContent, {}, {}},
        {"another object in a cell not selected",
         [](karnsim::Table& sizes) { sizes.rows[4].cells[0].references[0].objectID = "P-1002"; },
         selectedFreeText(),
         3,
         dtpPageItemTable::kUpdateContent,
         {"Table lists other objects"},
         {"Table row/cell/objects differ (Table type A-Sizes page 1) row 4/cell 0, "}},
    };
    // With this answer the plain structure difference leads to kDBValue and the one around typed
    // text to kUpdateTable.
    presetAnswer(1);
    karnsim::Table original;
    // The change function is used here just to copy the chart, so that each case can start from
    // the same state.
    changeSizes([&](karnsim::Table& sizes) { original = sizes; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Restored before placing, because the page must hold the original chart and the server's
        // change must come after it. The other way round both would be alike.
        changeSizes([&](karnsim::Table& sizes) { sizes = original; });
        const UIDRef table = placeSizes();
        ASSERT_FALSE(table.IsNull());
        changeSizes(c.change);
        const dtpTable server = serverSizes();
        // Drops what placing the table may have shown, so that just the messages of the comparison
        // are counted.
        session->GetUserInteraction().ClearRecords();
        // Answers yes to the question about other objects.
        session->GetUserInteraction().QueueAnswer(1);

        int result = -1;
        int pageNumber = -1;
        dtpTable page;
        const std::string log = loggedWhile(
            [&] { result = itemOf(table)->compareTableToPage(server, c.options, page, pageNumber, false, nullptr); });
        // A copy, because getUpdateOption may change the options: yes to other objects sets
        // fForced and fAllTable.
        dtpUpdateOptions options = c.options;
        dtpTable chosenPage;
        // Compares once more by itself and turns the result and the answer into a course. The
        // comparison above and this call together show each message just once.
        const dtpPageItemTable::TableUpdateOption option = itemOf(table)->getUpdateOption(server, options, chosenPage);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(pageNumber, 1);
        // Always the page's five rows, also where the server has four.
        EXPECT_EQ(page.rows.size(), 5u);
        EXPECT_EQ(option, c.option);
        EXPECT_EQ(shownMessages(), c.shown);
        for (const std::string& line : c.logged) EXPECT_THAT(log, HasSubstr(line));
        if (c.result == 3) {
            EXPECT_TRUE(options.fForced) << "yes switches to everything, forced";
            EXPECT_TRUE(options.fAllTable);
        } else {
            EXPECT_FALSE(options.fForced);
        }
    }
}

TEST_F(dtpPageItemTableUpdateTest, LeavingValuesAloneEveryAnswerSkips) {
    const UIDRef table = placeSizes();
    ASSERT_FALSE(table.IsNull());
    changeSizes([](karnsim::Table& sizes) { sizes.rows.erase(sizes.rows.begin() + 1); });
    // Read once for the three answers, as the catalogue does not change within the loop.
    const dtpTable server = serverSizes();
    for (const int answer : {1, 2, 3}) {
        SCOPED_TRACE(answer);
        presetAnswer(answer);
        // New options for each answer, since the call may alter them.
        dtpUpdateOptions options = nameOnly();
        options.fDontUpdateValue = true;
        dtpTable page;
        std::string log;
        // Starts with another value than the expected one, so kSkip can come from the call alone.
        dtpPageItemTable::TableUpdateOption option = dtpPageItemTable::kUpdateContent;
        log = loggedWhile([&] { option = itemOf(table)->getUpdateOption(server, options, page); });
        EXPECT_EQ(option, dtpPageItemTable::kSkip);
        EXPECT_THAT(log, HasSubstr("InDesign: Table structure differs Skip. Table type A-Sizes page 1"));
    }

    // Yes to the question about other objects skips as well.
    changeSizes([](karnsim::Table& sizes) {
        // Puts a fifth row back by repeating the row after it, so the shape equals the page's
        // again and just the object in the last row differs. The insert comes first because it
        // moves the rows that the next line reads.
        sizes.rows.insert(sizes.rows.begin() + 1, karnsim::TableRow());
        sizes.rows[1].cells = sizes.rows[2].cells;
        sizes.rows.back().cells[0].references[0].objectID = "P-1002";
    });
    dtpUpdateOptions options;
    options.fAttributes.insert(dtpAttribID::Factory::createTableText());
    options.fDontUpdateValue = true;
    session->GetUserInteraction().QueueAnswer(1);
    dtpTable page;
    EXPECT_EQ(itemOf(table)->getUpdateOption(serverSizes(), options, page), dtpPageItemTable::kSkip);
    // In the comparison test the same yes switches to forced; with values left alone it must not.
    EXPECT_FALSE(options.fForced);
}

TEST_F(dtpPageItemTableUpdateTest, APageCellIsPairedWithTheFirstServerCellOfTheSameReferences) {
    dtpReference name;
    name.attribID = dtpAttribID(L"A-Name");
    name.objectRef = dtpKARNObjectRef(L"P-1001", L"Product");
    dtpReference price = name;
    price.attribID = dtpAttribID(L"A-Price");
    // The price differs from the name in its reference type as well as in its attribute.
    price.refType = 1;
    // The flag says whether the cell carries origin information; a page cell without it is logged
    // but still paired.
    const auto cellOf = [](const std::vector<dtpReference>& references, bool origins) {
        dtpTable::Row::Cell cell;
        cell.references = references;
        cell.kindInformation = origins;
        return cell;
    };
    dtpTable page;
    page.getRow(0).cells = {cellOf({name}, true), cellOf({price}, false)};
    page.getRow(1).cells = {cellOf({name, price}, true)};
    dtpTable server;
    // The name stands at (1, 1) and (2, 0), and the first of these in row order is taken. The cell
    // at (1, 0) has the page's two references in reverse order, which does not count as the same.
    server.getRow(0).cells = {cellOf({price}, true), cellOf({}, true)};
    server.getRow(1).cells = {cellOf({price, name}, true), cellOf({name}, true)};
    server.getRow(2).cells = {cellOf({name}, true)};
    // The pairing works on the two tables alone, so the item needs no host helpers.
    const dtpPageItemTable item(nullptr, nullptr);

    dtpPageItemTable::CellPositionMap positions;
    const std::string log = loggedWhile([&] { positions = item.getCellPositionMap(page, server); });

    // Page cell (0, 0) goes with server cell (1, 1) and page cell (0, 1) with (0, 0). Page cell
    // (1, 0) finds no partner and is left out of the map.
    const dtpPageItemTable::CellPositionMap expected{{{0, 0}, {1, 1}}, {{0, 1}, {0, 0}}};
    EXPECT_EQ(positions, expected);
    EXPECT_THAT(log, HasSubstr("Page cell (0, 1) does not have origin info"));
    EXPECT_THAT(log, Not(HasSubstr("Page cell (0, 0) does not have origin info")));
    EXPECT_THAT(log, HasSubstr("Page cell (1, 0) could not be found in db table."));
    EXPECT_THAT(log, Not(HasSubstr("Page cell (0, 0) could not be found")));
}

TEST_F(dtpPageItemTableUpdateTest, InContentModeTheAnswerSkipsOrRebuildsTheTableForced) {
    // Only the page changed: the server table still equals the placed one, so only a forced
    // rebuild replaces the table. The typed sizes are selected, so the question is the one
    // about typed text.
    dtpUpdateOptions options(false, false, true, -1, -1);
    options.fTryTableContent = true;
    // Answer 2 leaves the page's six rows alone, answer 1 brings back the server's five in a new
    // table.
    const struct {
        int answer;
        bool rebuilt;
        int32_t rows;
    } cases[] = {{2, false, 6}, {1, true, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const UIDRef table = placeSizes();
        ASSERT_FALSE(table.IsNull());
        // Comes after placing, so the tag still holds the value that was placed and the server's
        // chart has not moved away from it.
        addPageRow(table);
        session->GetUserInteraction().ClearRecords();
        session->GetUserInteraction().QueueAnswer(c.answer);

        dtpQueryHolder holder;
        EXPECT_TRUE(updateOnce(table, options, holder));

        EXPECT_EQ(shownMessages(), std::vector<std::string>{"Table structure differs around typed text"});
        const std::vector<UIDRef> after = tables();
        ASSERT_EQ(after.size(), 1u);
        // The row count alone would not show whether the table was changed in place or replaced.
        EXPECT_EQ(after.front() != table, c.rebuilt);
        EXPECT_EQ(rowCount(after.front()), c.rows);
    }
}

TEST_F(dtpPageItemTableUpdateTest, ALayerActionWithoutTryingTheTableRebuildsItForced) {
    const struct {
        dtpPageItem::DataUpdateRule rule;
        bool rebuilt;
    } cases[] = {{dtpPageItem::kUpdateValues, true}, {dtpPageItem::kDontUpdateValues, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        const UIDRef table = placeSizes();
        ASSERT_FALSE(table.IsNull());
        dtpLayerMap layers;
        // The map is keyed by the layer's name, so the table's own layer must be in it for the
        // action to concern this table.
        layers[itemOf(table)->getLayerName()] = LayerVersionDetails(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));

        // The third argument is the one that tries the table's content first. With false, updating
        // the values always means a rebuild here, even though the chart has not changed.
        EXPECT_TRUE(itemOf(table)->layerAction(layers, true, false, c.rule, false));

        const std::vector<UIDRef> after = tables();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.front() != table, c.rebuilt);
        EXPECT_EQ(rowCount(after.front()), 5);
        // The version is written into the tag under both rules, also where the table itself is
        // kept.
        EXPECT_EQ(inKARNPageItemTableHelper(after.front()).getXMLElement().getAttrValue(L"VO"), L"V-UK");
    }
}

TEST_F(dtpPageItemTableUpdateTest, LeavingValuesAloneTheCellsAreRewrittenFromThePageWithoutReadingTheServer) {
    const UIDRef table = placeSizes();
    ASSERT_FALSE(table.IsNull());
    // The server now says 39 while the page still has 40, so a value read from the server would
    // show.
    changeSizes([](karnsim::Table& sizes) { sizes.rows[1].cells[0].content = "39"; });
    dtpUpdateOptions options(true, false, false, -1, -1);
    options.fDontUpdateValue = true;

    // The number of requests before and after shows that the server was not contacted. For the
    // same reason update is called directly and not through updateOnce, which would prefetch.
    const std::size_t requestsBefore = server->requests().size();
    bool result = false;
    const std::string log = loggedWhile([&] { result = itemOf(table)->update(options); });

    EXPECT_TRUE(result);
    EXPECT_EQ(server->requests().size(), requestsBefore);
    EXPECT_EQ(tables(), std::vector<UIDRef>{table});
    // The text comes from the page and so remains 40.
    EXPECT_EQ(logictest::cellTextOf(table, 1, 0), "40");
    // Against the empty server table no page cell has a partner.
    for (const char* cell : {"(0, 0)", "(0, 2)", "(3, 2)", "(4, 0)"}) {
        EXPECT_THAT(log, HasSubstr(std::string("Page cell ") + cell + " could not be found in db table."));
    }
}

TEST_F(dtpPageItemTableUpdateTest, ErasingTheVersionTakesTheVersionKeyFromTheTableTag) {
    const UIDRef table = placeSizes();
    ASSERT_FALSE(table.IsNull());
    inKARNPageItemTableHelper helper(table);
    dtpXMLElement tag = helper.getXMLElement();
    ASSERT_FALSE(tag.hasAttrKey(L"VO"));

    // Without a VO key there is nothing to erase, and nothing is logged either.
    const std::string untouched = loggedWhile([&] { itemOf(table)->eraseVersionInformation(); });
    EXPECT_THAT(untouched, Not(HasSubstr("Version cleared from table")));

    tag.setAttrValue(L"VO", std::wstring(L"V-UK"));
    helper.setXMLElement(tag);
    const std::string log = loggedWhile([&] { itemOf(table)->eraseVersionInformation(); });

    // The log shows the tag as it was before the erasing, which is why VO still appears in it.
    EXPECT_THAT(log, HasSubstr("Version cleared from table <KARNTABLE"));
    EXPECT_THAT(log, HasSubstr("VO=\"V-UK\""));
    const dtpXMLElement after = helper.getXMLElement();
    EXPECT_FALSE(after.hasAttrKey(L"VO"));
    // Just the version key goes; the others stay as they were.
    EXPECT_EQ(after.getAttrValue(L"TT"), L"A-Sizes");
}

TEST_F(dtpPageItemTableUpdateTest, ATableSpreadOverThreeFramesIsUpdatedFromItsFirstFragment) {
    std::vector<UIDRef> frames;
    for (int i = 0; i < 3; ++i) {
        // Columns of 170 with a gap of 10: the frames run from 20 to 190, 200 to 370 and 380 to
        // 550, within the page width of 800.
        const PMRect rect(20 + i * 180, 40, 190 + i * 180, 640);
        frames.push_back(i == 0 ? text.TextFrame(0, rect, R"(<KARNTABLE O="P-1016" OT="Product" TT="A-Sizes2"/>)")
                                : builder.TextFrame(0, rect));
    }
    // The frames are linked before the table is placed, so that it can run on from one into the
    // next.
    ASSERT_TRUE(text.Thread(frames));
    // Lets tables() read the story that the three frames share.
    frame = frames[0];
    const std::unique_ptr<dtpPageItemText> first = textItemOf(frames[0]);
    ASSERT_TRUE(first);
    std::unique_ptr<dtpKARNTextIterator> iterator = first->createTextIterator();
    ASSERT_TRUE(iterator);
    ASSERT_NE(iterator->next(), dtpKARNTextIterator::NothingFound);
    bool leftOut = false;
    std::unique_ptr<dtpRef> made = first->getRefHandler(iterator, leftOut, nullptr);
    // The mount call below belongs to the table reference, so the general handler is cast. The
    // pointer is borrowed, and made must live as long as it is used.
    auto* tag = dynamic_cast<dtpTableRef*>(made.get());
    ASSERT_NE(tag, nullptr);
    tag->process(iterator, first.get(), false);
    ASSERT_TRUE(tag->callMountPlugin(first.get(), 1, false));
    const std::vector<UIDRef> fragments = tables();
    ASSERT_EQ(fragments.size(), 3u);

    // A table item is known by the frame that holds its anchor: the second and third
    // fragments stand in the second frame.
    std::vector<dtpPageItemIDData> identities;
    // The identity is taken from each fragment's own item, so fragments anchored in one frame get
    // equal ones.
    for (const UIDRef& fragment : fragments) identities.push_back(dtpPageFactory::getPageItemIDData(*itemOf(fragment)));
    ASSERT_NE(identities[0], identities[1]);
    ASSERT_EQ(identities[1], identities[2]);
    // Asked of the last fragment, the list still begins with the first one, and the identity
    // shared by two fragments appears once.
    const std::vector<dtpPageItemIDData> parts = itemOf(fragments[2])->getPageItemDataList();
    EXPECT_EQ(parts, (std::vector<dtpPageItemIDData>{identities[0], identities[1]}));

    dtpUpdateOptions options(false, false, true, -1, -1);
    options.fTryTableContent = true;
    // Clears the marks made while placing, so that the checks below see just those of the updates.
    dtpUpdateCounts::it()->reset();
    // A later fragment reports success without doing the work: nothing is marked as processed, and
    // the update is left to the first fragment.
    EXPECT_TRUE(itemOf(fragments[1])->update(options));
    for (const dtpPageItemIDData& identity : identities) EXPECT_FALSE(dtpUpdateCounts::it()->isItemProcessed(identity));

    bool result = false;
    const std::string log = loggedWhile([&] { result = itemOf(fragments[0])->update(options); });
    EXPECT_TRUE(result);
    // The update of the first fragment marks the later ones too, so a run over the document does
    // not handle them again.
    EXPECT_TRUE(dtpUpdateCounts::it()->isItemProcessed(identities[1]));
    EXPECT_THAT(log, HasSubstr("  processed item ID " + dtpKARNStringUtils::toUTF8(identities[1].toString()) + " - type "));
}

TEST_F(dtpPageItemTableUpdateTest, ALayerActionTryingTheTableRefreshesTheCellsOfAnUnchangedShape) {
    const UIDRef table = placeSizes();
    ASSERT_FALSE(table.IsNull());
    // Just the text of one cell changes. Rows and cells stay the same, so the table can be
    // refreshed in place without a question.
    changeSizes([](karnsim::Table& sizes) { sizes.rows[1].cells[0].content = "39"; });
    dtpLayerMap layers;
    layers[itemOf(table)->getLayerName()] = LayerVersionDetails(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    session->GetUserInteraction().ClearRecords();

    // Differs from the earlier layer action in the third argument, which is now true, so the
    // content is tried before a rebuild.
    EXPECT_TRUE(itemOf(table)->layerAction(layers, true, true, dtpPageItem::kUpdateValues, false));

    EXPECT_TRUE(alerts().empty());
    // The same reference as before: the cells were rewritten within the existing table.
    EXPECT_EQ(tables(), std::vector<UIDRef>{table});
    EXPECT_EQ(logictest::cellTextOf(table, 1, 0), "39");
    const dtpXMLElement tag = inKARNPageItemTableHelper(table).getXMLElement();
    EXPECT_EQ(tag.getAttrValue(L"VO"), L"V-UK");
    // The placed value is the server table's text.
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(tag.getAttrValue(dtpTableRef::PLACEDVALUE_KEY)), HasSubstr(">39<"));
}

}  // namespace dtppageitemtableupdatetest
