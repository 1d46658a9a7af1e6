#pragma once

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

// The way up from a widget: the nearest widget above it (not the widget itself) that has
// the interface, referenced for the caller; null when none has.
class IWidgetParent : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IWIDGETPARENT;

    virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
    // The outermost widget's object (the panel, or the dialog's window) as the interface.
    virtual IPMUnknown* QueryRootFor(PMIID iid) const = 0;
};
