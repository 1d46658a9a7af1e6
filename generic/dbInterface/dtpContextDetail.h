#pragma once

#include "generic/dtpContextID.h"
#include "generic/dtpServiceResult.h"

#include <string>

// One context of the server as its context list reports it.
class dtpContextDetail : public dtpServiceResult {
public:
    dtpContextDetail(const std::wstring& statusText, const dtpContextID& context, const std::wstring& contextName)
        : dtpServiceResult(statusText), contextID(context), name(contextName) {}

    // "dtpContextDetail(<status>, <id>, <name>)" and a line end.
    void dump(FILE* stream) const override;
    std::wstring toString() const override;

    dtpContextID contextID;
    std::wstring name;
};
