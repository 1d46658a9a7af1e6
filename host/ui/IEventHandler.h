#pragma once

#include "host/core/HostImpl.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class IControlView;

// What a widget's own event handler makes of a person's act on the widget, before the
// toolkit's default: true when it handled the act (the default then does not happen). A
// widget names its handler in its resource ("eventhandler IMPL"). An event is the widget it
// happens on, with the key or the wheel's turn where it has one. The operations stand in the
// host handler's slot order, which plug-ins that pass events on keep.
class IEventHandler : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IEVENTHANDLER;
    enum class Key { kEnter, kEscape, kTab, kUp, kDown, kDelete };

    // The widget's window comes to the front or leaves it; the application is put in the
    // background or comes back.
    virtual bool Activate(IControlView* widget) = 0;
    virtual bool Deactivate(IControlView* widget) = 0;
    virtual bool Suspend(IControlView* widget) = 0;
    virtual bool Resume(IControlView* widget) = 0;
    // The mouse moves over the widget, with no button down and with one down.
    virtual bool MouseMove(IControlView* widget) = 0;
    virtual bool MouseDrag(IControlView* widget) = 0;
    // The left, right and middle buttons go down, then come up.
    virtual bool LButtonDn(IControlView* widget) = 0;
    virtual bool RButtonDn(IControlView* widget) = 0;
    virtual bool MButtonDn(IControlView* widget) = 0;
    virtual bool LButtonUp(IControlView* widget) = 0;
    virtual bool RButtonUp(IControlView* widget) = 0;
    virtual bool MButtonUp(IControlView* widget) = 0;
    // The second to fifth click of a quick series.
    virtual bool ButtonDblClk(IControlView* widget) = 0;
    virtual bool ButtonTrplClk(IControlView* widget) = 0;
    virtual bool ButtonQuadClk(IControlView* widget) = 0;
    virtual bool ButtonQuintClk(IControlView* widget) = 0;
    // Lines turned, positive away from the person.
    virtual bool MouseWheel(IControlView* widget, int32_t lines) = 0;
    // A key with the control key held; a key going down; a key as a menu shortcut (with the
    // command key); a key coming up.
    virtual bool ControlCmd(IControlView* widget, Key key) = 0;
    virtual bool KeyDown(IControlView* widget, Key key) = 0;
    virtual bool KeyCmd(IControlView* widget, Key key) = 0;
    virtual bool KeyUp(IControlView* widget, Key key) = 0;
    // Key focus: whether the handler lets it go to another widget, lets it be taken for a
    // while (a modal window) and takes it back, can have it at all and wants it by Tab.
    virtual bool WillingToGiveUpKeyFocus() = 0;
    virtual bool SuspendKeyFocus() = 0;
    virtual bool ResumeKeyFocus() = 0;
    virtual bool CanHaveKeyFocus() const = 0;
    virtual bool WantsTabKeyFocus() const = 0;
};

// The base of the plug-ins' event handlers: handles no event, so the default follows, and
// answers the key-focus queries as a widget that does not take typing: never has the focus,
// and never holds on to it.
class CEventHandler : public HostImpl<IEventHandler> {
public:
    explicit CEventHandler(HostObject& owner) : HostImpl<IEventHandler>(owner) {}
    bool Activate(IControlView*) override { return false; }
    bool Deactivate(IControlView*) override { return false; }
    bool Suspend(IControlView*) override { return false; }
    bool Resume(IControlView*) override { return false; }
    bool MouseMove(IControlView*) override { return false; }
    bool MouseDrag(IControlView*) override { return false; }
    bool LButtonDn(IControlView*) override { return false; }
    bool RButtonDn(IControlView*) override { return false; }
    bool MButtonDn(IControlView*) override { return false; }
    bool LButtonUp(IControlView*) override { return false; }
    bool RButtonUp(IControlView*) override { return false; }
    bool MButtonUp(IControlView*) override { return false; }
    bool ButtonDblClk(IControlView*) override { return false; }
    bool ButtonTrplClk(IControlView*) override { return false; }
    bool ButtonQuadClk(IControlView*) override { return false; }
    bool ButtonQuintClk(IControlView*) override { return false; }
    bool MouseWheel(IControlView*, int32_t) override { return false; }
    bool ControlCmd(IControlView*, Key) override { return false; }
    bool KeyDown(IControlView*, Key) override { return false; }
    bool KeyCmd(IControlView*, Key) override { return false; }
    bool KeyUp(IControlView*, Key) override { return false; }
    bool WillingToGiveUpKeyFocus() override { return true; }
    bool SuspendKeyFocus() override { return true; }
    bool ResumeKeyFocus() override { return true; }
    bool CanHaveKeyFocus() const override { return false; }
    bool WantsTabKeyFocus() const override { return false; }
};
