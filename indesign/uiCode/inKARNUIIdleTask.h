#pragma once

// One logic call run later, in the host's idle time, outside the host callback that asks for
// it: placing, mounting a planned page, making a document from a plan, or placing
// automatically below an object. Run once, the task leaves the host.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpWorkspaceID.h"
#include "host/ui/IIdleTask.h"

#include <cstdint>

class dtpPlaceData;

class inKARNUIIdleTask : public CIdleTask {
public:
    enum Mode : uint32_t { kPlace = 0, kMountPlannedPage = 1, kCreateDocFromPlan = 2, kAutoPlaceBelow = 3 };

    using CIdleTask::CIdleTask;

    const char* TaskName() const override { return "inKARNUIIdleTask"; }
    // Runs the call of the mode once; answers that it is done.
    uint32_t RunThread(uint32_t flags) override;

    uint32_t mode = kPlace;
    dtpPlaceData* placeData = nullptr;  // owned elsewhere (mode 0)
    dtpObjectDetail objectDetail;       // the plan or planned page (modes 1 and 2)
    dtpContextID context;               // mode 2
    dtpWorkspaceID workspace;           // mode 2
    dtpKARNObjectRef objectRef;         // mode 3
    dtpVersionDetail versionDetail;     // mode 3
};
