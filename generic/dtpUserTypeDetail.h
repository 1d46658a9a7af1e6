#pragma once

#include "generic/dtpDB_ID.h"

// A server user (object) type. The identifier lives with the foundation because the price-part
// attribute identifiers are built from it; the type's own value (status, name, child types and
// valid attributes) belongs to the metadata services.
class dtpUserTypeDetail {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
        ~ID() override = default;
    };
};
