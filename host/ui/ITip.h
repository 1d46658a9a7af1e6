#pragma once

// A widget's tooltip (0x1F21, "interface 0x1F21 IMPL" in its resource; base AbstractTip): the
// text to show for a point of the widget, empty for none.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"

inline constexpr PMIID IID_ITIP{0x1F21};

class ITip : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITIP;
    virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
    // Whether the tip changes as the mouse moves over the widget.
    virtual bool UpdateToolTipOnMouseMove() = 0;
};

class AbstractTip : public HostImpl<ITip> {
public:
    explicit AbstractTip(HostObject& owner) : HostImpl<ITip>(owner) {}
    PMString GetTipText(const PMPoint&) override { return PMString(); }
    bool UpdateToolTipOnMouseMove() override { return false; }
};
