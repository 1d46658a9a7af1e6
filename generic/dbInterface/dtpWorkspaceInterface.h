#pragma once

// The server's workspaces (WorkspaceWS getWorkspaceList). Keeps nothing: the server facade
// keeps the list it fetched until it clears its caches.

#include "generic/dtpWorkspaceDetail.h"

#include <vector>

class dtpUserDetail;

struct dtpWorkspaceInterface {
    dtpWorkspaceInterface() = delete;

    // One detail per listed workspace, in reply order, each with its own status. The
    // credentials are sent as they are, without a completeness test. A failed call is
    // reported and gives an empty list.
    static std::vector<dtpWorkspaceDetail> getWorkspaceList(const dtpUserDetail& credentials);
};
