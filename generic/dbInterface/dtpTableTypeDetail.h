#pragma once

// One table type (or group of table types) below a parent node, as the server's table type
// list reports it. Every detail of one list carries the status of the whole reply.

#include "generic/dtpAttribID.h"
#include "generic/dtpServiceResult.h"

#include <string>

class dtpTableTypeDetail : public dtpServiceResult {
public:
    dtpTableTypeDetail(const std::wstring& statusText, const dtpAttribID& typeID, const std::wstring& typeName,
                       bool group)
        : dtpServiceResult(statusText), id(typeID), name(typeName), isGroup(group) {}

    // "dtpTableTypeDetail(<status>, <id>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    // The same without the line end.
    std::wstring toString() const override;

    dtpAttribID id;
    std::wstring name;
    // A group of table types rather than a table type.
    bool isGroup = false;
};
