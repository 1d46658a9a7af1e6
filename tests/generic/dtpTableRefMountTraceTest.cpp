// The traces of a mount plug-in's answer: the unit-test form that a pagination plug-in's own
// tests can replay (sizes in the default number format, the reply's name) and the short form.

#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpTableRef.h"
#include "tests/generic/LoggedOutput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace dtptablerefmounttracetest {

using testing::HasSubstr;

namespace {

// Sets only the row and column counts. The rows have no cells, because the expected trace mentions
// nothing of the table but those counts.
dtpTable tableOfSize(int rows, int columns) {
    dtpTable table;
    table.columns.resize(static_cast<std::size_t>(columns));
    table.rows.resize(static_cast<std::size_t>(rows));
    return table;
}

// The sizes mix whole numbers, fractions and a zero to pin the number formats: heights and widths
// appear in short form (12.5,0,7), while the three frame and page sizes appear with six decimals
// (60.000000). The three heights also give the "request rowCount 3" of the short form.
dtpTableMount::Request request() {
    dtpTableMount::Request request;
    request.rowHeights = {12.5, 0, 7};
    request.colWidths = {40, 0.25};
    request.frameWidth = 60;
    request.frameHeight = 100.5;
    request.pageColumnHeight = 250;
    request.state = L"part2";
    return request;
}

TEST(dtpTableRefMountTrace, WritesTheAnswerAsAReplayableCheckAndAsAShortLine) {
    dtpTableMount::Response response;
    response.action = dtpTableMount::Response::ContinueInNewColumn;
    response.state = L"part3";
    response.table = tableOfSize(6, 3);
    const std::string log = loggedWhile([&] { dtpTableRef::traceTableMountResponse(request(), response); });
    // The arguments after the reply name are the response table's counts, 6 rows and 3 columns,
    // and not the request's 3 and 2.
    EXPECT_THAT(log, HasSubstr("rowHeights = new Double[]{12.5,0,7};\ncolWidths = new Double[]{40,0.25};\n"
                               "stateString = checkState(getPaginationState(paginationPlugin, table, stateString, "
                               "rowHeights, colWidths, 60.000000, 100.500000, 250.000000), "
                               "PaginationReply.ContinueInNewColumn, 6, 3);"));
    // The short form names both states: part3 comes from the response and part2 from the request.
    EXPECT_THAT(log,
                HasSubstr("tableMount response part3 (continue-next) \n           response.fTable rows 6 / cols 3\n"
                          "           request rowCount 3, state part2\n"));
}

TEST(dtpTableRefMountTrace, NamesEveryActionAndAnUnknownOne) {
    const struct {
        int action;
        const char* reply;
        const char* trace;
    } cases[] = {{0, "Restart", "restart"},
                 {1, "TryThis", "retry"},
                 {2, "TryInNewColumn", "retry-next"},
                 {3, "ContinueWithThis", "continue"},
                 {4, "ContinueInNewColumn", "continue-next"},
                 {5, "Done", "done"},
                 {6, "error", "error"},
                 {7, "default???", "default???"},
                 {-1, "default???", "default???"}};
    for (const auto& c : cases) {
        dtpTableMount::Response response;
        response.action = c.action;
        const std::string log = loggedWhile([&] { dtpTableRef::traceTableMountResponse(request(), response); });
        // The response keeps its default table, so both counts are 0.
        EXPECT_THAT(log, HasSubstr(std::string("PaginationReply.") + c.reply + ", 0, 0);")) << c.action;
        EXPECT_THAT(log, HasSubstr(std::string(" (") + c.trace + ") \n")) << c.action;
    }
}

}  // namespace

}  // namespace dtptablerefmounttracetest
