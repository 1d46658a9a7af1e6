#pragma once

// How the chosen update-data records of one frame are applied: in which order, which of them
// at all, and with which update options each.

#include "generic/dtpFrameUpdateData.h"

#include <vector>

class dtpUpdateOptions;

class dtpFrameUpdateApplication {
public:
    dtpFrameUpdateApplication() = delete;

    // The frame's records from the end of its story towards its start (so that the offsets
    // still to be used stay valid), without those that overlap an earlier-starting record:
    // the enclosing record (a repeat area, say) rewrites what lies inside it.
    static std::vector<dtpFrameUpdateData::UpdateData> recordsToApply(const dtpFrameUpdateData& frame);
    // The record's range and kind fully, the other kinds only where the placed structure
    // still matches the server's.
    static dtpUpdateOptions optionsFor(const dtpFrameUpdateData::UpdateData& record);
};
