#pragma once

// What a type-ahead search asks: the text typed so far, where to look and which kinds of
// server things to match.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <string>

class dtpTypeAheadSearchParams {
public:
    std::wstring searchText;
    dtpWorkspaceID workspace;
    dtpContextID context;
    dtpKARNObjectRef searchBelow;  // empty: the whole workspace
    int resultLimit = 0;
    bool product = false;
    bool asset = false;
    bool classification = false;
    bool entity = false;
    bool publishing = false;
    bool attributeGroup = false;
    bool attribute = false;
    bool reference = false;
    bool tableType = false;
    bool commercial = false;
};
