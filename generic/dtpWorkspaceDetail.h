#pragma once

#include "generic/dtpServiceResult.h"
#include "generic/dtpWorkspaceID.h"

#include <string>

// One workspace of the server as its workspace list reports it.
class dtpWorkspaceDetail : public dtpServiceResult {
public:
    dtpWorkspaceDetail(const std::wstring& statusText, const dtpWorkspaceID& workspace,
                       const std::wstring& workspaceName, bool isTerminated)
        : dtpServiceResult(statusText), workspaceID(workspace), name(workspaceName), terminated(isTerminated) {}

    // "dtpWorkspaceDetail(<status>, <id>, <name>)" and a line end; the terminated flag is not printed.
    void dump(FILE* stream) const override;
    std::wstring toString() const override;

    dtpWorkspaceID workspaceID;
    std::wstring name;
    bool terminated = false;
};
