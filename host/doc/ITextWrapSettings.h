#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// How text wraps around an item: the mode (0 none, 1 around the bounding box, 2 around the
// shape, 3 jump over the item, 4 jump to the next column) and the offsets on each side.
struct TextWrap {
    int32_t mode = 0;
    PMRect offsets;

    friend bool operator==(const TextWrap&, const TextWrap&) = default;
};

// The text wrap of a frame (on splines) and a text frame's choice to ignore the wrap of
// other items (on its multi-column item). Both are kept with the item; composition does not
// flow text around items.
class ITextWrapSettings : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTWRAPSETTINGS;

    virtual const TextWrap& GetWrap() const = 0;
    virtual void SetWrap(const TextWrap& wrap) = 0;
    virtual bool GetIgnoreWrap() const = 0;
    virtual void SetIgnoreWrap(bool ignore) = 0;
};
