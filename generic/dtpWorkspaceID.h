#pragma once

#include "generic/dtpDB_ID.h"

// The identifier of a server workspace.
class dtpWorkspaceID : public dtpDB_ID {
public:
    using dtpDB_ID::dtpDB_ID;
};
