#pragma once

// The server's contexts (ContextWS getContextList). Keeps nothing: the server facade keeps the
// list it fetched until it clears its caches.

#include "generic/dbInterface/dtpContextDetail.h"

#include <vector>

class dtpUserDetail;

struct dtpContextInterface {
    dtpContextInterface() = delete;

    // One detail per listed context, in reply order, each with its own status. The
    // credentials are sent as they are, without a completeness test. A failed call is
    // reported and gives an empty list.
    static std::vector<dtpContextDetail> getContextList(const dtpUserDetail& credentials);
};
