#pragma once

// One type-ahead match: the path of objects that leads to it, its name and its user type.

#include "generic/dtpKARNObjectRef.h"

#include <string>
#include <vector>

class dtpTypeAheadSearchResult {
public:
    // The icon of the match: by the object type of its last path element for versions and
    // actual pages, else by its user type; an unknown user type is its own icon name, which
    // the icon view resolves as an object type's.
    std::wstring getIconName() const;

    std::vector<dtpKARNObjectRef> path;
    std::wstring name;
    std::wstring userType;
};
