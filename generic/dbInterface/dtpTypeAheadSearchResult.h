#pragma once

// One type-ahead match: the path of objects that leads to it, its name and its user type.

#include "generic/dtpKARNObjectRef.h"

#include <string>
#include <vector>

class dtpTypeAheadSearchResult {
public:
    std::vector<dtpKARNObjectRef> path;
    std::wstring name;
    std::wstring userType;
};
