#pragma once

#include "generic/dtpDB_ID.h"

// The identifier of a server context.
class dtpContextID : public dtpDB_ID {
public:
    using dtpDB_ID::dtpDB_ID;
};
