// The pagination plug-in's answers that end or change a table's continuation: an answer
// table without rows, "retry-next" for a part that already fills a page column, "restart" and
// "error" answers, the column widths an answer asks to keep; and the continuation's own
// limits: a group of rows taller than any part, a table that no longer fits the story's last
// frame while updating.

#include "generic/dbInterface/dtpTableMount.h"
#include "host/doc/IMargins.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableContinuationFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtptablerefmountanswerstest {

using repeattest::HostFrame;
using tablecontinuation::kSheet;
using tablecontinuation::kSizes2;
using testing::HasSubstr;
using testing::Not;

namespace {

class dtpTableRefMountAnswersTest : public tablecontinuation::TableContinuationFixture {
protected:
    // The column widths of each table of the tag whose first piece lies in the frame.
    std::vector<std::vector<double>> columnWidths(const UIDRef& frame) {
        std::vector<std::vector<double>> widths;
        HostFrame host(frame);
        for (const auto& table : logictest::tableTagIn(host, L"A-Sizes2")->getTablesFromFrame(&host, false, true)) {
            const dtpPageItemTableHelper* helper = table->getPageItemTableHelper();
            std::vector<double>& part = widths.emplace_back();
            for (int column = 0; helper != nullptr && column < 3; ++column) part.push_back(helper->getColWidth(column));
        }
        return widths;
    }

    // Gives page 0 a column of the height, from the top of the frames down.
    void columnHeight(double height) {
        InterfacePtr<IMargins> margins = Query<IMargins>(db(), builder.GetPage(0));
        ASSERT_TRUE(margins);
        PMReal left = 0, top = 0, right = 0, bottom = 0;
        margins->GetMargins(&left, &top, &right, &bottom);
        margins->SetMargins(left, 40, right, 792 - 40 - height);
    }
};

}  // namespace

TEST_F(dtpTableRefMountAnswersTest, AnAnswerWithoutRowsEndsTheTableWithThePartsAlreadyPlaced) {
    const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 300);
    HostFrame first(frames[0]);
    const std::unique_ptr<dtpTableRef> tag = placeFirstTag(first);
    ASSERT_TRUE(tag);
    ASSERT_FALSE(tag->isFullyPlaced()) << "placing leaves the continue-next pending";
    const std::vector<int> placed = storyTables(frames);
    ASSERT_EQ(placed.size(), 2u);

    ASSERT_NO_FATAL_FAILURE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
        for (karnsim::Table& table : c.findObject("P-1016")->tables) table.rows.clear();
    }));
    bool asked = false;
    const std::string log = loggedWhile([&] { asked = tag->callMountPlugin(&first, 1, false); });
    EXPECT_TRUE(asked);
    EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::Error);
    EXPECT_EQ(tag->getLastResponse().state, L"Invalid table supplied from server");
    EXPECT_THAT(log, HasSubstr("Error state from server in call tableMounted Invalid table supplied from server"));
    EXPECT_TRUE(tag->isFullyPlaced()) << "the table ends";
    const std::vector<int> parts = storyTables(frames);
    ASSERT_EQ(parts.size(), 2u) << "nothing mounted";
    EXPECT_EQ(parts[0], placed[0]);
}

// A part taller than the page column: "retry-next" cannot find it more room anywhere, while
// "continue-next" (only its state taken back while placing) is acted on as usual.
TEST_F(dtpTableRefMountAnswersTest, RetryNextForAPartAsTallAsThePageColumnIsAnErrorWithAnAlert) {
    const struct {
        const char* name;
        int action;
        bool error;
    } cases[] = {{"retry-next", dtpTableMount::Response::TryInNewColumn, true},
                 {"continue-next", dtpTableMount::Response::ContinueInNewColumn, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addSheet(true, 60);
        answer({karnsim::TableMountStep{std::nullopt, c.action, "next", std::string("1-2")}}, "P-1015");
        ASSERT_NO_FATAL_FAILURE(columnHeight(100));
        const std::vector<UIDRef> frames = threadedFrames(kSheet, 2, 700);
        HostFrame first(frames[0]);
        std::unique_ptr<dtpTableRef> tag;
        const std::string log = loggedWhile([&] { tag = placeFirstTag(first); });
        ASSERT_TRUE(tag);
        EXPECT_TRUE(tableRowsOf(frames[1], L"A-Sheet").empty()) << "nothing moved to the next frame";
        EXPECT_EQ(log.find("The table already fills a whole page and cannot move on to the next one.") != std::string::npos, c.error);
        if (c.error) {
            EXPECT_EQ(sentStates(), std::vector<std::string>{""});
            EXPECT_EQ(tag->getLastAction(), dtpTableMount::Response::Error);
            EXPECT_EQ(tag->getLastResponse().state, L"Server asked for next but table is full page height");
            EXPECT_TRUE(tag->isFullyPlaced());
        } else {
            EXPECT_EQ(tag->getLastAction(), c.action);
            EXPECT_FALSE(tag->isFullyPlaced());
        }
        ASSERT_NO_FATAL_FAILURE(removeSheet());
        server->requests().clear();
    }
}

// Row 5 spanning the rows after it makes one group that the table may not be broken in.
TEST_F(dtpTableRefMountAnswersTest, AGroupTallerThanAnyPartGoesInWholeWithTheRestAndAnAlert) {
    const struct {
        const char* name;
        int spannedRows;
        bool tooLarge;
    } cases[] = {{"a group of 26 rows of 30 points", 26, true}, {"a group of 2 rows", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addSheet(false, 30, c.spannedRows);
        const std::vector<UIDRef> frames = threadedFrames(kSheet, 3, 400);
        HostFrame first(frames[0]);
        std::unique_ptr<dtpTableRef> tag;
        const std::string log = loggedWhile([&] { tag = placeFirstTag(first, true); });
        ASSERT_TRUE(tag);
        EXPECT_EQ(log.find("A group of table rows is taller than a frame and was placed whole; part of it is overset.") != std::string::npos, c.tooLarge);
        EXPECT_EQ(log.find("added to table (5 - 32)") != std::string::npos, c.tooLarge) << "the group and the footer";
        EXPECT_TRUE(tag->isFullyPlaced());
        EXPECT_EQ(tableRowsOf(frames[0], L"A-Sheet"), std::vector<int>{32});
        ASSERT_NO_FATAL_FAILURE(removeSheet());
    }
}

// A table of 960 points in a single frame that reaches below the page column: while updating,
// the rows that do not fit above the column's bottom go in overset with an alert; while
// placing, the frame is held to the column and the table waits for a further frame.
TEST_F(dtpTableRefMountAnswersTest, WhileUpdatingTheStorysLastFrameTakesTheRestOverset) {
    for (const int state : {0, 1}) {
        SCOPED_TRACE(state == 1 ? "updating" : "placing");
        addSheet(true, 30);
        ASSERT_NO_FATAL_FAILURE(columnHeight(200));
        const std::vector<UIDRef> frames = threadedFrames(kSheet, 1, 300);
        HostFrame frame(frames[0]);
        const std::unique_ptr<dtpTableRef> tag = placeFirstTag(frame, true);
        ASSERT_TRUE(tag);
        ASSERT_FALSE(tag->isFullyPlaced()) << "a split first placement waits for its frames";
        bool placed = false;
        const std::string log = loggedWhile([&] { placed = tag->continuePlace(state, &frame); });
        const bool overset = state == 1;
        EXPECT_EQ(placed, overset);
        EXPECT_EQ(tag->isFullyPlaced(), overset);
        EXPECT_EQ(log.find("The table does not fit its last frame; the rows that do not fit are overset.") != std::string::npos, overset);
        EXPECT_EQ(log.find("overset table is A-Sheet, for object P-1015") != std::string::npos, overset);
        EXPECT_TRUE(server->requests().forOperation("tableMount").empty()) << "no further frame to ask for";
        EXPECT_EQ(tableRowsOf(frames[0], L"A-Sheet").size(), 1u);
        if (!overset) {
            EXPECT_LT(tag->getMountedRowCount(), 32u);
        }
        ASSERT_NO_FATAL_FAILURE(removeSheet());
    }
}

// The server's column widths change between two parts: an answer whose state text carries
// "calcColumnWidthsReset" keeps the widths measured in the part before.
TEST_F(dtpTableRefMountAnswersTest, AnAnswerAskingForTheColumnWidthsResetKeepsTheMeasuredWidths) {
    for (const std::string state : {"part3", "part3 calcColumnWidthsReset"}) {
        SCOPED_TRACE(state);
        const bool reset = state != "part3";
        const std::vector<UIDRef> frames = threadedFrames(kSizes2, 3, 300);
        HostFrame first(frames[0]);
        const std::unique_ptr<dtpTableRef> tag = placeFirstTag(first);
        ASSERT_TRUE(tag);
        const std::vector<std::vector<double>> before = columnWidths(frames[1]);
        ASSERT_EQ(before.size(), 1u) << "the second part, pending";
        ASSERT_EQ(before[0].size(), 3u);
        ASSERT_NO_FATAL_FAILURE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            for (karnsim::Table& table : c.findObject("P-1016")->tables) {
                table.columns[0].width->size = 20;
                table.columns[2].width->size = 140;
            }
        }));
        answer({karnsim::TableMountStep{std::string("part2"), 3, state, std::string("9-12")},
                karnsim::TableMountStep{std::nullopt, 5, "done", std::nullopt}});

        const std::string log = loggedWhile([&] { EXPECT_TRUE(tag->callMountPlugin(&first, 1, false)); });
        const std::vector<std::vector<double>> after = columnWidths(frames[2]);
        ASSERT_EQ(after.size(), 1u) << "the third part";
        ASSERT_EQ(after[0].size(), 3u);
        if (reset) {
            for (int column = 0; column < 3; ++column) EXPECT_NEAR(after[0][column], before[0][column], 1e-6);
            EXPECT_THAT(log, HasSubstr("Restored 2 width to"));
        } else {
            EXPECT_LT(after[0][0], before[0][0]);
            EXPECT_GT(after[0][2], before[0][2]);
            EXPECT_THAT(log, Not(HasSubstr("Restored")));
        }
        ASSERT_NO_FATAL_FAILURE(server->state().catalogue.modify([](karnsim::Catalogue& c) {
            for (karnsim::Table& table : c.findObject("P-1016")->tables) {
                table.columns[0].width->size = 80;
                table.columns[2].width->size = 80;
            }
        }));
        answer({karnsim::TableMountStep{std::string(""), 3, "part2", std::string("5-8")},
                karnsim::TableMountStep{std::string("part2"), 4, "part3", std::string("9-12")},
                karnsim::TableMountStep{std::string("part3"), 5, "done", std::nullopt}});
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        server->requests().clear();
    }
}

// A story showing the table twice: the second is placed first (the apply walk goes from the
// last tag to the first) and is pushed into the next frame when the first is placed before
// it. Whatever the plug-in answers but "done", the pieces of the table in the next frame go;
// "restart" keeps the part in this frame pending, "error" ends the table.
TEST_F(dtpTableRefMountAnswersTest, RestartAndErrorAnswersRemoveTheTablesPiecesInTheNextFrame) {
    const struct {
        int action;
        bool nextFrameCleared;
        bool fullyPlaced;
    } cases[] = {{dtpTableMount::Response::Restart, true, false},
                 {dtpTableMount::Response::Error, true, true},
                 {dtpTableMount::Response::Done, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        answer({karnsim::TableMountStep{std::nullopt, c.action, "stop", std::nullopt}});
        const std::vector<UIDRef> frames = threadedFrames(std::string(kSizes2) + "\r" + kSizes2, 2, 300);
        HostFrame first(frames[0]);
        std::unique_ptr<dtpKARNTextIterator> second = first.onFirstTag();
        ASSERT_TRUE(second);
        ASSERT_NE(second->next(), dtpKARNTextIterator::NothingFound);
        dtpTableRef(*second, nullptr).process(second, &first, false);
        ASSERT_EQ(tableRows(frames[0]).size(), 1u);

        std::unique_ptr<dtpTableRef> tag;
        const std::string log = loggedWhile([&] { tag = placeFirstTag(first); });
        ASSERT_TRUE(tag);
        EXPECT_EQ(tableRows(frames[1]).empty(), c.nextFrameCleared);
        EXPECT_EQ(tableRows(frames[0]).size(), 1u) << "the first tag's part stays";
        EXPECT_EQ(tag->isFullyPlaced(), c.fullyPlaced);
        EXPECT_EQ(log.find("Error state from server in call tableMounted stop") != std::string::npos,
                  c.action == dtpTableMount::Response::Error);
        server->requests().clear();
    }
}

}  // namespace dtptablerefmountanswerstest
