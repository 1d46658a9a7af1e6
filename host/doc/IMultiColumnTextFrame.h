#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// The column layout of a text frame: equal columns separated by the gutter, inside the
// frame's insets (left, top, right, bottom as a rectangle of four amounts).
struct TextFrameOptions {
    int32_t columnCount = 1;
    PMReal gutter = 12;
    PMRect inset;

    friend bool operator==(const TextFrameOptions&, const TextFrameOptions&) = default;
};

// The text item of a text frame, the child of its spline. The story it shows is a
// reference that the text model keeps; the frame only holds its UID.
class IMultiColumnTextFrame : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMULTICOLUMNTEXTFRAME;

    virtual const TextFrameOptions& GetOptions() const = 0;
    virtual void SetOptions(const TextFrameOptions& options) = 0;
    int32_t GetColumnCount() const { return GetOptions().columnCount; }
    PMReal GetGutter() const { return GetOptions().gutter; }
    PMRect GetInset() const { return GetOptions().inset; }

    virtual UID GetStoryUID() const = 0;
    virtual void SetStoryUID(UID story) = 0;
};
