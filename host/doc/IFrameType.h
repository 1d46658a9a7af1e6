#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// What kind of frame a page item is, as one code. Computed from the item as it is now
// (its class, its path and its content), never stored.
class IFrameType : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IFRAMETYPE;
    enum FrameType : int32_t {
        kOtherType = 0,       // placed graphics, inlines, states, text column items
        kUnassignedFrame = 1, // a spline without content
        kGraphicFrame = 2,    // a spline holding a graphic
        kTextFrame = 3,
        kGroup = 4,
        kInteractive = 5,     // a button or a multi-state object
        kLine = 6
    };

    virtual FrameType GetFrameType() const = 0;
};
