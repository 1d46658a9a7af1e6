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
#include "tests/indesign/logicCode/TableTags.h"
#include "tests/indesign/logicCode/RepeatTagFixture.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using repeattest::HostFrame;
using testing::HasSubstr;

namespace {

const char* const kSizes2 = R"(<KARNTABLE O="P-1016" OT="Product" TT="A-Sizes2"/>)";
const char* const kSheet = R"(<KARNTABLE O="P-1015" OT="Product" TT="A-Sheet"/>)";
const char* const kSpecs = R"(<KARNTABLE O="P-1013" OT="Product" TT="A-Specs"/>)";

class dtpTableRefContinuationTest : public repeattest::RepeatTagFixture {
protected:
    // Frames side by side on page 0, threaded in order, the first holding the text.
    std::vector<UIDRef> threadedFrames(const std::string& content, int count, double height) {
        std::vector<UIDRef> frames;
        for (int i = 0; i < count; ++i) {
            const PMRect rect(20 + i * 180, 40, 190 + i * 180, 40 + height);
            frames.push_back(i == 0 ? text.TextFrame(0, rect, content) : builder.TextFrame(0, rect));
        }
        if (count > 1) {
            EXPECT_TRUE(text.Thread(frames));
        }
        return frames;
    }

    // The tag of the first frame's story, made and processed as the apply walk does.
    std::unique_ptr<dtpTableRef> placeFirstTag(HostFrame& frame, bool split = false) {
        std::unique_ptr<dtpKARNTextIterator> iterator = frame.onFirstTag();
        if (!iterator) return nullptr;
        auto tag = std::make_unique<dtpTableRef>(*iterator, nullptr);
        tag->process(iterator, &frame, split);
        return tag;
    }

    // The state texts of the tableMount requests, in order.
    std::vector<std::string> sentStates() const {
        std::vector<std::string> states;
        static const std::regex state("<state>([^<]*)</state>|<state/>");
        for (const karnsim::CapturedRequest& request : server->requests().forOperation("tableMount")) {
            std::smatch found;
            states.push_back(std::regex_search(request.body, found, state) ? found[1].str() : "?");
        }
        return states;
    }

    // How often the text occurs in the log.
    static int occurrences(const std::string& log, const std::string& text) {
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
        return count;
    }

    // A number attribute of the n-th tableMount request.
    double sentNumber(size_t n, const std::string& name) const {
        const auto requests = server->requests().forOperation("tableMount");
        if (n >= requests.size()) return -1;
        std::smatch found;
        const std::regex attribute(name + "=\"([-0-9.eE+]+)\"");
        return std::regex_search(requests[n].body, found, attribute) ? std::stod(found[1].str()) : -1;
    }

    // Replaces the answers of P-1016's size pager.
    void answer(std::vector<karnsim::TableMountStep> steps) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (karnsim::TableMountAnswer& mount : c.tableMounts) {
                if (mount.objectID == "P-1016") mount.steps = steps;
            }
        }));
    }

    // Gives P-1015 the table "A-Sheet": a header, 30 body rows 20 points high (the fifth
    // spanning the sixth with its first cell) and a footer; paginated, when asked for, by a
    // plug-in that answers "restart".
    void addSheet(bool plugin) {
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            karnsim::Table sheet;
            sheet.id = "A-Sheet";
            sheet.tableType = "TT-TechData";
            sheet.columns.resize(2);
            for (karnsim::TableColumn& column : sheet.columns) column.width = karnsim::TableDimension{60, 3, std::nullopt};
            const auto row = [](std::optional<int> type, const std::string& content, int rowSpan = 1) {
                karnsim::TableRow r;
                r.type = type;
                r.height = karnsim::TableDimension{20, 3, std::nullopt};
                for (int cell = 0; cell < 2; ++cell) {
                    if (cell == 1 && rowSpan == 0) break;
                    karnsim::TableCell made;
                    made.content = content;
                    made.rowSpan = cell == 0 ? std::max(rowSpan, 1) : 1;
                    r.cells.push_back(made);
                }
                return r;
            };
            sheet.rows.push_back(row(1, "Head"));
            for (int i = 1; i <= 30; ++i) {
                // Row 6 is covered by the span from row 5 in its first column.
                sheet.rows.push_back(row(std::nullopt, "Row " + std::to_string(i), i == 5 ? 2 : i == 6 ? 0 : 1));
            }
            sheet.rows.push_back(row(99, "Foot"));
            if (plugin) sheet.mountPlugin = "SizePager";
            c.findObject("P-1015")->tables.push_back(sheet);
            c.tableMounts.push_back(karnsim::TableMountAnswer{"P-1015", std::string("A-Sheet"), 0, "wait", {}});
        }));
    }

    // The tables of the story's frames, in frame order, by their row counts.
    std::vector<int> storyTables(const std::vector<UIDRef>& frames) {
        std::vector<int> rows;
        for (const UIDRef& frame : frames) {
            for (int count : tableRows(frame)) rows.push_back(count);
        }
        return rows;
    }

    // The tables of the story, anchor order, by their row counts.
    std::vector<int> tableRows(const UIDRef& frame) { return tableRowsOf(frame, L"A-Sizes2"); }
    std::vector<int> tableRowsOf(const UIDRef& frame, const std::wstring& attribute) {
        std::vector<int> rows;
        HostFrame host(frame);
        for (const auto& table : logictest::tableTagIn(host, attribute)->getTablesFromFrame(&host, false, true)) {
            rows.push_back(table->getPageItemTableHelper() ? table->getPageItemTableHelper()->getNumRows() : -1);
        }
        return rows;
    }
};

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
        ASSERT_NO_FATAL_FAILURE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            c.findObject("P-1015")->tables.clear();
            std::erase_if(c.tableMounts, [](const karnsim::TableMountAnswer& a) { return a.objectID == "P-1015"; });
        }));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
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
