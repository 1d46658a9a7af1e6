#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

// What a spline frames: text (a column item child) or graphic content (other children).
class IGraphicFrameData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IGRAPHICFRAMEDATA;

    virtual bool IsTextFrame() const = 0;
    // The frame's column item; the invalid UID for a frame without text.
    virtual UID GetTextFrameUID() const = 0;
    virtual bool HasContent() const = 0;
    // The first child that is not the column item; the invalid UID when none.
    virtual UID GetContentUID() const = 0;
};
