#pragma once

// The base of the plug-in's event handlers: each event goes to the host's standard handler
// of the widget kind, which the object carries a second time under the plug-in's interface
// 0xa7b00; a subclass adds its behaviour to the events it cares about.

#include "host/ui/IEventHandler.h"

class inKARNUIDelegateEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;

    // Every event and key-focus query of the host's handler, in its slot order.
    bool Activate(IControlView* widget) override;
    bool Deactivate(IControlView* widget) override;
    bool Suspend(IControlView* widget) override;
    bool Resume(IControlView* widget) override;
    bool MouseMove(IControlView* widget) override;
    bool MouseDrag(IControlView* widget) override;
    bool LButtonDn(IControlView* widget) override;
    bool RButtonDn(IControlView* widget) override;
    bool MButtonDn(IControlView* widget) override;
    bool LButtonUp(IControlView* widget) override;
    bool RButtonUp(IControlView* widget) override;
    bool MButtonUp(IControlView* widget) override;
    bool ButtonDblClk(IControlView* widget) override;
    bool ButtonTrplClk(IControlView* widget) override;
    bool ButtonQuadClk(IControlView* widget) override;
    bool ButtonQuintClk(IControlView* widget) override;
    bool MouseWheel(IControlView* widget, int32_t lines) override;
    bool ControlCmd(IControlView* widget, Key key) override;
    bool KeyDown(IControlView* widget, Key key) override;
    bool KeyCmd(IControlView* widget, Key key) override;
    bool KeyUp(IControlView* widget, Key key) override;
    bool WillingToGiveUpKeyFocus() override;
    bool SuspendKeyFocus() override;
    bool ResumeKeyFocus() override;
    bool CanHaveKeyFocus() const override;
    bool WantsTabKeyFocus() const override;

protected:
    // Found anew for every event, never kept; referenced for the caller. Null when the object
    // lacks it or carries this handler itself under it.
    IEventHandler* queryDelegate() const;
};

// A double click on a row or widget closes its dialog as OK would: validated, applied for
// the widget, closed; else the first invalid field is selected.
class inKARNUIWidgetDblClickCloseDialogEH : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    bool ButtonDblClk(IControlView* widget) override;
};
