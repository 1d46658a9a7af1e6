#pragma once

// A search of the server's objects as the user interface asks for it: which kinds of object,
// the text and how to match it, where (workspace, context, below which object) and which
// page of the results.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <string>
#include <vector>

struct dtpSearchParameters {
    // The server's codes of the object kinds to search, in the order given.
    std::vector<int> searchTypes;
    std::wstring searchString;
    bool caseSensitive = false;
    dtpWorkspaceID workspace;
    dtpContextID context;
    int firstResult = 0;
    int resultCount = 0;
    bool searchFreeText = false;
    // Empty: search everywhere.
    dtpKARNObjectRef searchUnder;
};
