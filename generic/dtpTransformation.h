#pragma once

#include "generic/dtpDB_ID.h"

// A value transformation of the server's metadata. The identifier lives with the foundation
// because every attribute identifier carries one; the transformation's own value (status,
// name and order) belongs to the metadata services.
class dtpTransformation {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
        ~ID() override = default;
    };
};
