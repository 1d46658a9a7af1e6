#pragma once

#include "generic/dtpAttribID.h"
#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>

// One attribute or reference type of the server with its display name.
class dtpAttributeDetail : public dtpServiceResult {
public:
    // Empty status, identifier and name.
    dtpAttributeDetail() : dtpServiceResult(std::wstring()) {}
    // With an empty status.
    dtpAttributeDetail(const dtpAttribID& attribute, const std::wstring& attributeName)
        : dtpServiceResult(std::wstring()), attribID(attribute), name(attributeName) {}

    // "dtpAttributeDetail(<id>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    // "dtpAttributeDetail(<id>, <name>)".
    std::wstring toString() const override;

    dtpAttribID attribID;
    std::wstring name;
};
