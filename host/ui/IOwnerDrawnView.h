#pragma once

// A plug-in's view that draws itself ("customview" in a 'VIEW' resource, which names its
// drawing as "interface 0x1F20 IMPL"): the host calls Draw with the port's origin at the
// view's top left, and Hilite when a tree row holding it is selected (1) or not (0).

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class IGraphicsPort;

inline constexpr PMIID IID_IOWNERDRAWNVIEW{0x1F20};

class IOwnerDrawnView : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IOWNERDRAWNVIEW;
    virtual void Draw(IGraphicsPort* port) = 0;
    virtual void Hilite(int16_t state) = 0;
};
