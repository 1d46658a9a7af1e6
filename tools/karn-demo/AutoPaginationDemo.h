#pragma once

// The main job of the catalogue designer, headless: a new document is made from a planned page
// of the publication's flat plan, and a classification is paginated into it as one module from
// the top of its first page's first column, over as many pages as its products need. Prints the
// page count and, per page, its number and the products placed there.

#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <string>

struct AutoPaginationDemo {
    // The planned page the document is made from, and the classification paginated into it.
    std::wstring plannedPage = L"PG-2";
    std::wstring classification = L"CL-FOOT";
    dtpContextID context;
    dtpWorkspaceID workspace;

    // 0 when every product of the classification was placed; else 1, with the reason on
    // standard error.
    int run() const;
};
