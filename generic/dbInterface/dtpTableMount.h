#pragma once

// Pagination of a table part by part: the question for one frame (its size, the widths and
// heights measured so far, the state text of the last answer and the page sides) and the
// answer: the next part of the table, the state to send next time and what to do with it.

#include "generic/dtpServiceResult.h"
#include "generic/dtpTable.h"

#include <string>
#include <vector>

namespace dtpTableMount {

class Request {
public:
    std::vector<double> colWidths;
    std::vector<double> rowHeights;
    double frameWidth = 0;
    double frameHeight = 0;
    double pageColumnHeight = 0;
    std::wstring state;
    bool mountedOnLeftPage = false;
    bool nextMountIsLeftPage = false;
};

class Response : public dtpServiceResult {
public:
    // What to do with the part, as the table-mount trace names them.
    enum Action : int {
        Restart = 0,
        TryThis = 1,
        TryInNewColumn = 2,
        ContinueWithThis = 3,
        ContinueInNewColumn = 4,
        Done = 5,
        Error = 6,
    };

    Response() : dtpServiceResult(L"") {}

    // Sent back with the next request.
    std::wstring state;
    dtpTable table;
    int action = Done;
};

}  // namespace dtpTableMount
