// A placed table going on frame by frame through threaded frames of a host story: groups of
// rows while a frame has room, and the pagination plug-in of karn-sim answering per frame
// what goes there (the sample's "A-Sizes2" of P-1016 pages through continue, continue-next
// and done).

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpTableRef.h"
#include "host/core/HostObject.h"
#include "host/doc/DocumentIDs.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITableModel.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableContinuationFixture.h"
#include "tests/indesign/logicCode/TableTags.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtptablerefcontinuationtest {

using repeattest::HostFrame;
using tablecontinuation::kSheet;
using tablecontinuation::kSizes2;
using tablecontinuation::kSpecs;
using testing::HasSubstr;

namespace {

using dtpTableRefContinuationTest = tablecontinuation::TableContinuationFixture;

// A handler script: takes the table over for the script plug-in before it is mounted, and
// answers each turn of the script plug-in with the action, keeping what it was asked.
class ScriptPlugIn : public Observer {
public:
    explicit ScriptPlugIn(int action) : fAction(action) { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        dtpFilteredTable* table = events->getEventTable();
        if (table == nullptr) return;
        if (events->getEvent() == dtpKARNLogicEvent::BeforeTableMountEvent) {
            table->updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"/>");
        } else if (events->getEvent() == dtpKARNLogicEvent::PerformTableMountPluginEvent) {
            frameWidths.push_back(table->frameWidth);
            rowCounts.push_back(table->rowHeights.size());
            table->updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\" action=\"" +
                                        std::to_wstring(fAction) + L"\"/>");
        }
    }
    std::vector<double> frameWidths;
    std::vector<size_t> rowCounts;

private:
    int fAction;
};

}  // namespace

TEST_F(dtpTableRefContinuationTest, ThePlugInIsAskedWithTheStateOfItsLastAnswerWhilePlacingAndUpdating) {
    const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 600);
    HostFrame first(frames[0]);
    const std::unique_ptr<dtpTableRef> tag = placeFirstTag(first);
    ASSERT_TRUE(tag);

    // Placing: "continue" mounts the second part behind the first; "continue-next" while
    // placing only takes the state back, so the table stays pending.
    std::vector<std::string> states = sentStates();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], "");
    EXPECT_EQ(states[1], "part2");
    EXPECT_FALSE(tag->isFullyPlaced());
    EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::ContinueInNewColumn);
    EXPECT_EQ(tag->getLastResponse().state, L"part2") << "the state sent, not the answer's";
    EXPECT_EQ(storyTables(frames), (std::vector<int>{14, 6})) << "every row, then header, rows 5 to 8 and footer";

    // Updating: "continue-next" puts a break behind the part and mounts the third behind
    // it; "done" completes the table.
    const size_t asked = states.size();
    ASSERT_TRUE(tag->callMountPlugin(&first, 1, false));
    states = sentStates();
    ASSERT_EQ(states.size(), asked + 2);
    EXPECT_EQ(states[asked], "part2");
    EXPECT_EQ(states[asked + 1], "part3");
    EXPECT_TRUE(tag->isFullyPlaced());
    EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::Done);
    const std::vector<int> tables = storyTables(frames);
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_GE(tables[2], 5) << "header and rows 9 to 12";
    EXPECT_EQ(occurrences(storyOf(frames[0]), "\\r"), 2) << "the break behind the second part";
}

TEST_F(dtpTableRefContinuationTest, TheRequestsDescribeThePartInMillimetres) {
    const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 300);
    HostFrame first(frames[0]);
    ASSERT_TRUE(placeFirstTag(first));
    const auto requests = server->requests().forOperation("tableMount");
    ASSERT_GE(requests.size(), 1u);
    const double mm = 25.4 / 72;
    EXPECT_NEAR(sentNumber(0, "frameWidth"), 170 * mm, 1e-6);
    EXPECT_NEAR(sentNumber(0, "frameHeight"), 300 * mm, 1e-6);
    EXPECT_NEAR(sentNumber(0, "pageColumnHeight"), 720 * mm, 1e-6);
    EXPECT_EQ(occurrences(requests[0].body, "<colWidths>"), 3);
    // The rows of the first part: the header and six rows fill the frame's 300 points; the
    // spare row is not described.
    EXPECT_EQ(occurrences(requests[0].body, "<rowHeights>"), 7);
    EXPECT_NE(requests[0].body.find("<selector"), std::string::npos);
    EXPECT_NE(requests[0].body.find("A-Sizes2"), std::string::npos);
}

TEST_F(dtpTableRefContinuationTest, RetryNextReplacesTheParagraphEndBeforeThePartByABreak) {
    answer({karnsim::TableMountStep{std::string("go"), 2, "moved", std::string("1-4")},
            karnsim::TableMountStep{std::string("moved"), 5, "done", std::nullopt}});
    // Before the part a paragraph end, which becomes the break, or another character, after
    // which the break is put.
    for (const std::string before : {"Intro\r", "Intro "}) {
        const std::vector<UIDRef> frames = threadedFrames(before + kSizes2, 3, 300);
        HostFrame first(frames[0]);
        const std::unique_ptr<dtpTableRef> tag = placeFirstTag(first);
        ASSERT_TRUE(tag);
        ASSERT_EQ(tableRows(frames[0]).size(), 1u);
        const std::string placed = storyOf(frames[0]);

        dtpTableMount::Response go;
        go.action = dtpTableMount::Response::Restart;
        go.state = L"go";
        tag->setLastResponse(go);
        const size_t asked = sentStates().size();
        ASSERT_TRUE(tag->callMountPlugin(&first, 1, false));

        const std::vector<std::string> states = sentStates();
        ASSERT_EQ(states.size(), asked + 2) << before;
        EXPECT_EQ(states[asked], "go");
        EXPECT_EQ(states[asked + 1], "moved");
        EXPECT_TRUE(tag->isFullyPlaced());
        const std::string story = storyOf(frames[0]);
        const int breaks = before == "Intro\r" ? 0 : 1;
        EXPECT_EQ(occurrences(story, "\\r"), occurrences(placed, "\\r") + breaks) << before << ": " << story;
        EXPECT_EQ(story.rfind("Intro", 0), 0u) << story;
        std::vector<int> parts = tableRows(frames[0]);
        for (const UIDRef& later : {frames[1], frames[2]}) {
            for (int rows : tableRows(later)) parts.push_back(rows);
        }
        EXPECT_EQ(parts, std::vector<int>{6}) << "the answer in place of the part: header, rows 1 to 4, footer";
        server->requests().clear();
    }
}

TEST_F(dtpTableRefContinuationTest, TheFiftiethNestedCallAsksButDoesNotAct) {
    // A plug-in that asks to try again forever: each answer is mounted in place of the part,
    // whose continuation asks again.
    answer({karnsim::TableMountStep{std::nullopt, 1, "again", std::string("1")}});
    const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 300);
    HostFrame first(frames[0]);
    std::unique_ptr<dtpTableRef> tag;
    const std::string log = loggedWhile([&] { tag = placeFirstTag(first); });
    ASSERT_TRUE(tag);
    const int stops = occurrences(log, "Call count passed 50 - ignoring");
    ASSERT_GE(stops, 1);
    EXPECT_EQ(server->requests().forOperation("tableMount").size(), static_cast<size_t>(50 * stops));
    EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::TryThis) << "the 50th answer is kept";
    EXPECT_EQ(tableRows(frames[0]), std::vector<int>{3});

    // The count is back: the next call is acted on.
    answer({karnsim::TableMountStep{std::nullopt, 5, "done", std::nullopt}});
    const size_t before = server->requests().forOperation("tableMount").size();
    EXPECT_TRUE(tag->callMountPlugin(&first, 0, false));
    EXPECT_EQ(server->requests().forOperation("tableMount").size(), before + 1);
    EXPECT_TRUE(tag->isFullyPlaced());
}

TEST_F(dtpTableRefContinuationTest, ATableWithoutPlugInContinuesThroughThreeFramesInGroupsOfRows) {
    addSheet(false);
    const std::vector<UIDRef> frames = threadedFrames(kSheet, 3, 220);
    HostFrame first(frames[0]);
    std::unique_ptr<dtpTableRef> tag;
    // Split: the first part ends at the first break, the rest follows group by group.
    const std::string log = loggedWhile([&] { tag = placeFirstTag(first, true); });
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isFullyPlaced());
    // Row 5 spans row 6, whose cells then leave a column open: 5 to 7 go together.
    for (const char* group :
         {"added to table (3 - 4) max 32", "added to table (4 - 5) max 32", "added to table (5 - 8) max 32",
          "added to table (31 - 32) max 32", "continuePlace done 32 of 32 for A-Sheet"}) {
        EXPECT_NE(log.find(group), std::string::npos) << group;
    }
    EXPECT_EQ(log.find("added to table (5 - 6)"), std::string::npos);
    EXPECT_EQ(log.find("rollback"), std::string::npos);
    const std::vector<int> rows = tableRowsOf(frames[0], L"A-Sheet");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], 32);
    const std::unique_ptr<dtpPageItemTable> table = [&] {
        auto tables = logictest::tableTagIn(first, L"A-Sheet")->getTablesFromFrame(&first, true, true);
        return tables.empty() ? nullptr : std::move(tables.front());
    }();
    ASSERT_TRUE(table);
    const auto* helper = dynamic_cast<const inKARNPageItemTableHelper*>(table->getPageItemTableHelper());
    ASSERT_NE(helper, nullptr);
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(helper->getModelUIDRef());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetFrames().size(), 3u) << "one part in each frame";
}

// On a page without a column model the height a part may reach is not known (0): no group
// is then taken for too large to split, and the table still goes on group by group.
TEST_F(dtpTableRefContinuationTest, ATableWithoutPlugInOnAPageWithoutColumnsContinuesInGroupsOfRows) {
    addSheet(false);
    const std::vector<UIDRef> frames = threadedFrames(kSheet, 3, 220);
    db()->GetObject(builder.GetPage(0))->HideInterface(IID_ICOLUMNS);
    HostFrame first(frames[0]);
    std::unique_ptr<dtpTableRef> tag;
    const std::string log = loggedWhile([&] { tag = placeFirstTag(first, true); });
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isFullyPlaced());
    EXPECT_THAT(log, testing::Not(HasSubstr("TooLargeToSplit")));
    for (const char* group : {"added to table (3 - 4) max 32", "added to table (4 - 5) max 32",
                              "added to table (31 - 32) max 32", "continuePlace done 32 of 32 for A-Sheet"}) {
        EXPECT_NE(log.find(group), std::string::npos) << group;
    }
    const std::vector<int> rows = tableRowsOf(frames[0], L"A-Sheet");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], 32);
}

// The sample's technical sheet (header, 30 body rows, footer, a cell spanning rows and
// rows kept with the next) split into its first part and continued through three frames.
TEST_F(dtpTableRefContinuationTest, ASpecsContinuesThroughThreeThreadedFramesInGroupsOfRows) {
    const std::vector<UIDRef> frames = threadedFrames(kSpecs, 3, 220);
    HostFrame first(frames[0]);
    std::unique_ptr<dtpTableRef> tag;
    const std::string log = loggedWhile([&] { tag = placeFirstTag(first, true); });
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->isFullyPlaced());
    EXPECT_GE(occurrences(log, "added to table ("), 10) << "group by group";
    EXPECT_EQ(occurrences(log, "rollback"), 0);
    EXPECT_EQ(occurrences(log, "continuePlace done 32 of 32 for A-Specs"), 1);
    const std::vector<int> rows = tableRowsOf(frames[0], L"A-Specs");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], 32);
    const auto tables = logictest::tableTagIn(first, L"A-Specs")->getTablesFromFrame(&first, true, true);
    ASSERT_EQ(tables.size(), 1u);
    const auto* helper = dynamic_cast<const inKARNPageItemTableHelper*>(tables[0]->getPageItemTableHelper());
    ASSERT_NE(helper, nullptr);
    InterfacePtr<ITableLayout> layout = Query<ITableLayout>(helper->getModelUIDRef());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetFrames().size(), 3u) << "one part in each frame";
}

TEST_F(dtpTableRefContinuationTest, AnOverflowingGroupIsRolledBackOnlyWithAPlugIn) {
    for (const bool plugin : {false, true}) {
        addSheet(plugin);
        // Room for a few rows in each frame: the group that reaches into the second frame
        // overflows the first.
        const std::vector<UIDRef> frames = threadedFrames(kSheet, 2, 130);
        HostFrame first(frames[0]);
        std::unique_ptr<dtpTableRef> tag;
        const std::string log = loggedWhile([&] {
            tag = placeFirstTag(first, true);
            if (tag) tag->continuePlace(0, &first);
        });
        ASSERT_TRUE(tag);
        EXPECT_EQ(log.find("rollback of") != std::string::npos, plugin) << (plugin ? "with" : "without");
        EXPECT_FALSE(tag->isFullyPlaced());
        // What stays is what was accepted, and the spare row.
        const std::vector<int> rows = tableRowsOf(frames[0], L"A-Sheet");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], static_cast<int>(tag->getMountedRowCount()) + 1);
        ASSERT_NO_FATAL_FAILURE(removeSheet());
    }
}

TEST_F(dtpTableRefContinuationTest, AScriptPlugInIsAskedThroughTheEventInsteadOfTheServer) {
    ScriptPlugIn script(dtpTableMount::Response::Done);
    const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 600);
    HostFrame first(frames[0]);
    const std::unique_ptr<dtpTableRef> tag = placeFirstTag(first);
    ASSERT_TRUE(tag);
    EXPECT_TRUE(server->requests().forOperation("tableMount").empty());
    ASSERT_EQ(script.frameWidths.size(), 1u);
    EXPECT_NEAR(script.frameWidths[0], 170 * 25.4 / 72, 1e-6) << "the request in the view, in millimetres";
    EXPECT_EQ(script.rowCounts[0], 14u);
    EXPECT_TRUE(tag->isFullyPlaced());
    EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::Done);
}

}  // namespace dtptablerefcontinuationtest
