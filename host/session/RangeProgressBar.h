#pragma once

#include "host/core/PMString.h"

#include <cstddef>
#include <cstdint>

class UserInteraction;

// The host's progress bar over a range, shown from construction to destruction. The
// first flag asks for a bar without a known end; the second lets the user cancel.
class RangeProgressBar {
public:
    RangeProgressBar(const PMString& title, int32_t minimum, int32_t maximum, bool indeterminate = false,
                     bool allowCancel = true, const void* controlData = nullptr, int32_t options = 0);
    ~RangeProgressBar();
    RangeProgressBar(const RangeProgressBar&) = delete;
    RangeProgressBar& operator=(const RangeProgressBar&) = delete;

    void SetPosition(int32_t position);
    int32_t GetPosition() const { return fPosition; }
    // True once the user cancelled; with the reset flag the cancel is forgotten after
    // it was reported.
    bool WasCancelled(bool resetCancel = false);

private:
    UserInteraction* Sink() const;

    UserInteraction* fSink;
    size_t fBar = 0;
    int32_t fPosition;
};
