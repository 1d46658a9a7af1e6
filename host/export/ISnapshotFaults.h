#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/export/ExportIDs.h"

// The failures tests inject into the session's next snapshot draws and exports (on the
// utilities object); see SnapshotUtilsEx::FailNextDraw and FailNextExport.
class ISnapshotFaults : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISNAPSHOTFAULTS;
    enum Operation : int32_t { kDraw = 0, kExport = 1 };

    virtual void Inject(Operation operation, ErrorCode code) = 0;
    // The code of the failure waiting for this operation, taken off its queue; kSuccess
    // when none waits.
    virtual ErrorCode Take(Operation operation) = 0;
};
