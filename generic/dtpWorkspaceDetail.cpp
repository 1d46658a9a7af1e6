/*
 * Formats a workspace's status, identifier and name as one line of text, to a stream or as a
 * string without line end.
 */
#include "generic/dtpWorkspaceDetail.h"

#include <cwchar>

void dtpWorkspaceDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpWorkspaceDetail(%ls, %ls, %ls)\n", status.c_str(), workspaceID.id.c_str(),
                  name.c_str());
}

std::wstring dtpWorkspaceDetail::toString() const {
    return L"dtpWorkspaceDetail(" + status + L", " + workspaceID.id + L", " + name + L")";
}
