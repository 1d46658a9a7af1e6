// A placed table part described once more to the server's mount plug-in (karn-sim's paginator):
// its row heights and column widths in millimetres, zeros for the rows of a last part that
// the plug-in left out, a row limit, the table the answer gives, and the tag's last response.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpPageFactory.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

namespace adapttabletomountplugintest {

namespace {

using ::testing::HasSubstr;
using Response = dtpTableMount::Response;

// Each test places a table tagged for P-1016, runs one of its parts through
// getTableAdaptedToMountPlugin, and checks both ends: the tableMount requests the simulated server
// captured, and the table and last response that come back. The answers are scripted in the
// server's catalogue, so they have to be set before the call under test. What the tag remembers
// from an earlier response decides where a run starts, so some tests store one first and others
// rely on a fresh tag.
class AdaptTableToMountPluginTest : public logictest::TableFixture {
protected:
    // Base and members are constructed before this body runs, so the server already exists when
    // the document is built.
    AdaptTableToMountPluginTest() { builder.Build(); }

    // A frame holding a table of the rows, 20 points each, and three columns 50 wide, tagged
    // for the size chart of P-1016; its one part.
    std::unique_ptr<dtpPageItemTable> placedPart(int32_t rows) {
        frame = text.TextFrame(0, PMRect(20, 20, 380, 380), "ab");
        table = tableIn(frame, 1, rows, 3);
        tag(table, {{u"O", u"P-1016"}, {u"OT", u"Product"}, {u"TT", u"A-Sizes2"}, {u"C", u"EN"}, {u"W", u"Main"}});
        return partItem(table, 0);
    }
    // The part of the table as a page item; null when there is none.
    std::unique_ptr<dtpPageItemTable> partItem(const UIDRef& of, size_t index) const {
        // Ownership moves only if the cast succeeds: release() then leaves the returned pointer as
        // sole owner. An item of another type stays with the local pointer, which deletes it, and
        // the caller gets null.
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(partFrame(of, index));
        auto* part = dynamic_cast<dtpPageItemTable*>(item.get());
        if (part != nullptr) item.release();
        return std::unique_ptr<dtpPageItemTable>(part);
    }

    static std::unique_ptr<dtpTableRef> tagOf(const dtpPageItemTable& part) {
        return std::make_unique<dtpTableRef>(part.getPageItemTableHelper()->getXMLElement());
    }

    // The pagination steps of the size chart.
    void steps(const std::vector<karnsim::TableMountStep>& answers) {
        // ASSERT_TRUE returns from the enclosing function without a value, so this helper has to
        // be void.
        ASSERT_TRUE(server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::TableMountAnswer& answer : catalogue.tableMounts) {
                if (answer.objectID == "P-1016") answer.steps = answers;
            }
        }));
    }

    // Filtering by operation keeps other calls, such as the fetch of the table's value, out of the
    // counts the tests check.
    std::vector<karnsim::CapturedRequest> mounts() const { return server->requests().forOperation("tableMount"); }

    // The numbers of one list of the request body, e.g. "rowHeights".
    static std::vector<double> listed(const std::string& body, const std::string& name) {
        std::vector<double> values;
        const std::regex item("<" + name + ">([^<]*)</" + name + ">");
        // Each number sits in an element of its own, so every match adds one value, in the order
        // of the body. An element with attributes would not match, and an empty one would make
        // stod throw.
        for (auto it = std::sregex_iterator(body.begin(), body.end(), item); it != std::sregex_iterator(); ++it)
            values.push_back(std::stod((*it)[1].str()));
        return values;
    }

    logictest::SampleServer server;
    UIDRef frame;
    UIDRef table;
};

TEST_F(AdaptTableToMountPluginTest, ARowLimitSendsThatManyRowsAndAContinueCutsTheStartingTableToThem) {
    steps({{std::nullopt, 3, "next", "1-2"}});
    const std::unique_ptr<dtpPageItemTable> part = placedPart(5);
    ASSERT_NE(part, nullptr);
    const std::unique_ptr<dtpTableRef> tag = tagOf(*part);
    dtpTableMount::Response before;
    before.action = Response::ContinueWithThis;
    before.state = L"sent";
    before.table = dtpObjectRetrievalInterface::it()->getTableValue(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                                                    dtpKARNObjectRef(L"P-1016", L"Product"),
                                                                    dtpAttribID(L"A-Sizes2"), L"", L"");
    // The stored table must be longer than the part's five rows, or a result of three rows would
    // not prove a cut.
    ASSERT_GT(before.table.rows.size(), 5u);
    tag->setLastResponse(before);

    // The limit is passed by pointer, and the tests without a limit pass null. Three is below the
    // part's five rows, so the limit alone explains three heights.
    const unsigned long limit = 3;
    const dtpTable adapted = tag->getTableAdaptedToMountPlugin(part.get(), &limit);
    ASSERT_EQ(mounts().size(), 1u);
    const std::string body = mounts()[0].body;
    const std::vector<double> heights = listed(body, "rowHeights");
    ASSERT_EQ(heights.size(), 3u) << body;
    // A row of 20 points is 20 * 25.4 / 72, about 7.056 mm.
    EXPECT_NEAR(heights[0], 20 * 25.4 / 72, 1e-3);
    EXPECT_EQ(listed(body, "colWidths").size(), 3u) << body;
    EXPECT_THAT(body, HasSubstr(">sent<"));
    // Three rows come from the limit applied to the stored table. The answer's own range "1-2"
    // would give four with header and footer, as in the retry test.
    EXPECT_EQ(adapted.rows.size(), 3u);
    EXPECT_EQ(adapted.columns.size(), 3u);
    EXPECT_EQ(tag->getLastAction(), Response::ContinueWithThis);
    EXPECT_EQ(tag->getLastResponse().state, L"next");
}

TEST_F(AdaptTableToMountPluginTest, ARetryAsksTwiceButGivesTheTableOfTheFirstAnswer) {
    // The steps chain through their states: the first answers "sent" and hands out "again", which
    // the second request must carry to get the second answer.
    steps({{"sent", 1, "again", "1-2"}, {"again", 3, "after", "1-4"}});
    const std::unique_ptr<dtpPageItemTable> part = placedPart(4);
    ASSERT_NE(part, nullptr);
    const std::unique_ptr<dtpTableRef> tag = tagOf(*part);
    dtpTableMount::Response before;
    // The table of this response stays empty, so the rows checked below can't come from it.
    before.action = Response::ContinueInNewColumn;
    before.state = L"sent";
    tag->setLastResponse(before);

    const dtpTable adapted = tag->getTableAdaptedToMountPlugin(part.get(), nullptr);
    const std::vector<karnsim::CapturedRequest> asked = mounts();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_THAT(asked[1].body, HasSubstr(">again<"));
    // Header, the first answer's two body rows, footer.
    ASSERT_EQ(adapted.rows.size(), 4u);
    EXPECT_EQ(adapted.rows[1].cells.at(0).content, L"XS");
    EXPECT_EQ(adapted.rows[2].cells.at(0).content, L"S");
    EXPECT_EQ(tag->getLastAction(), Response::ContinueWithThis);
    EXPECT_EQ(tag->getLastResponse().state, L"after");
    // The tag keeps the second answer, whose range "1-4" gives header, four body rows and footer,
    // while the caller got the four rows of the first.
    EXPECT_EQ(tag->getLastResponse().table.rows.size(), 6u);
}

TEST_F(AdaptTableToMountPluginTest, ALastPartReportsTheRowsItLacksAsZeros) {
    const struct {
        bool emptyLastRow;
        // The part holds three rows, so the request lists 3 + 3 = 6 heights, or 3 + 2 = 5 when the
        // last row is marked empty.
        size_t zeros;
    } cases[] = {{false, 3}, {true, 2}};
    for (const auto& c : cases) {
        // The first frame is 65 points high and takes three rows of 20; the other three flow into
        // the second frame.
        const std::vector<UIDRef> frames = {text.TextFrame(0, PMRect(20, 20, 300, 85), ""),
                                            builder.TextFrame(0, PMRect(20, 120, 300, 380))};
        ASSERT_TRUE(text.Thread(frames));
        const UIDRef split = tableIn(frames[0], 0, 6, 3);
        tag(split,
            {{u"O", u"P-1016"}, {u"OT", u"Product"}, {u"TT", u"A-Sizes2"}, {u"ER", c.emptyLastRow ? u"1" : u"0"}});
        ASSERT_EQ(parts(split).size(), 2u);
        const std::unique_ptr<dtpPageItemTable> owned = partItem(split, 1);
        dtpPageItemTable* last = owned.get();
        ASSERT_NE(last, nullptr);
        const unsigned long held = last->getPageItemTableHelper()->getPartRowCount();
        ASSERT_EQ(held, 3u);
        // Without this the second round would also count the request of the first.
        server->requests().clear();
        dtpTableRef(last->getPageItemTableHelper()->getXMLElement()).getTableAdaptedToMountPlugin(last, nullptr);
        ASSERT_EQ(mounts().size(), 1u);
        const std::vector<double> heights = listed(mounts()[0].body, "rowHeights");
        ASSERT_EQ(heights.size(), held + c.zeros) << c.emptyLastRow;
        EXPECT_EQ(std::accumulate(heights.begin() + static_cast<long>(held), heights.end(), 0.0), 0.0);
        // The last row held has a real height, so the zeros begin right after it.
        EXPECT_GT(heights[held - 1], 0);
    }
}

TEST_F(AdaptTableToMountPluginTest, AfterADoneTheServerTableIsFetchedAgainAndCutToThePart) {
    steps({{std::nullopt, 5, "finished", std::nullopt}});
    const std::unique_ptr<dtpPageItemTable> part = placedPart(3);
    ASSERT_NE(part, nullptr);
    const std::unique_ptr<dtpTableRef> tag = tagOf(*part);
    // A fresh tag already reports Done, so no earlier response needs to be stored here.
    ASSERT_EQ(tag->getLastAction(), Response::Done);

    const dtpTable adapted = tag->getTableAdaptedToMountPlugin(part.get(), nullptr);
    ASSERT_EQ(adapted.rows.size(), 3u);
    ASSERT_EQ(adapted.columns.size(), 3u);
    ASSERT_FALSE(adapted.rows[0].cells.empty());
    // The header and the first body row show that the cut keeps the top of the server's table.
    EXPECT_EQ(adapted.rows[0].cells[0].content, L"Size");
    ASSERT_FALSE(adapted.rows[1].cells.empty());
    EXPECT_EQ(adapted.rows[1].cells[0].content, L"XS");
    EXPECT_EQ(tag->getLastResponse().state, L"finished");
}

TEST_F(AdaptTableToMountPluginTest, WithoutAPartNothingIsAskedAndTheTableIsEmpty) {
    const std::unique_ptr<dtpPageItemTable> part = placedPart(2);
    ASSERT_NE(part, nullptr);
    const std::unique_ptr<dtpTableRef> tag = tagOf(*part);
    dtpTable adapted;
    const std::string logged = loggedWhile([&] { adapted = tag->getTableAdaptedToMountPlugin(nullptr, nullptr); });
    EXPECT_TRUE(adapted.rows.empty());
    // The tag belongs to a placed part, yet that part does not stand in for the null argument: no
    // request goes out.
    EXPECT_TRUE(mounts().empty());
    EXPECT_THAT(logged, HasSubstr("Invalid argument"));
}

}  // namespace

}  // namespace adapttabletomountplugintest
