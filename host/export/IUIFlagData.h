#pragma once

#include "host/core/IPMUnknown.h"
#include "host/export/ExportIDs.h"

#include <cstdint>

// A command's user-interface flags; 0 shows nothing. This headless host shows nothing either
// way and keeps the flags for callers to read back.
class IUIFlagData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IUIFLAGDATA;

    virtual void Set(int32_t flags) = 0;
    virtual int32_t Get() const = 0;
};
