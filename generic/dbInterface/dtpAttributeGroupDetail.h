#pragma once

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>
#include <vector>

// An attribute group of the server: its sub-groups (each a whole tree) and its attributes.
class dtpAttributeGroupDetail : public dtpServiceResult {
public:
    // Empty status, identifier and name, no entries.
    dtpAttributeGroupDetail() : dtpServiceResult(std::wstring()) {}

    // The status line, the group line, then each sub-group's whole dump and each attribute's
    // dump, every one after a line end and sixteen blanks.
    void dump(FILE* stream) const override;
    // toString is the base's: "dtpServiceResult(<status>)".

    dtpAttribID attribID;
    std::wstring name;
    std::vector<dtpAttributeGroupDetail> groups;
    std::vector<dtpAttributeDetail> attributes;
};
