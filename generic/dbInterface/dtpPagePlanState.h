#pragma once

// The state of one planned page as the server's plan checks report it and as the user chooses
// plans when saving a document: which document page, which plan (with its parent and path in
// the publication structure) and how it stands.

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpServiceResult.h"

#include <string>

class dtpPagePlanState : public dtpServiceResult {
public:
    // 0 in order, 1 not in order, 2 chosen by the user, 3 set by the server.
    enum State : int { PlanOK = 0, PlanBad = 1, PlanUser = 2, PlanServer = 3 };

    // Empty status: not a server answer until a reply fills it.
    dtpPagePlanState() : dtpServiceResult(L"") {}

    int pageNumber = -1;
    std::wstring planID;
    dtpKARNObjectRef plan;
    // The object directly above the plan in the publication structure.
    dtpKARNObjectRef parent;
    // The names of the plan's ancestors up to the publication, joined with "/".
    std::wstring planPath;
    int state = PlanBad;
};
