#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/UIIDs.h"

class IControlView;

// What a widget's own event handler makes of a person's act on the widget, before the
// toolkit's default: true when it handled the act (the default then does not happen). A
// widget names its handler in its resource ("eventhandler IMPL").
class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IEVENTHANDLER;
    enum class Key { kEnter, kEscape, kTab, kUp, kDown, kDelete };
    virtual bool LButtonDn(IControlView* widget) = 0;
    virtual bool RButtonDn(IControlView* widget) = 0;
    virtual bool LButtonDblClk(IControlView* widget) = 0;
    virtual bool KeyDown(IControlView* widget, Key key) = 0;
};

// The base of the plug-ins' event handlers: handles nothing, so the default follows.
class CEventHandler : public HostImpl<IEventHandler> {
public:
    explicit CEventHandler(HostObject& owner) : HostImpl<IEventHandler>(owner) {}
    bool LButtonDn(IControlView*) override { return false; }
    bool RButtonDn(IControlView*) override { return false; }
    bool LButtonDblClk(IControlView*) override { return false; }
    bool KeyDown(IControlView*, Key) override { return false; }
};
