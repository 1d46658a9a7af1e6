#pragma once

// The base of the plug-in's event handlers: each event goes to the host's standard handler
// of the widget kind, which the object carries a second time under the plug-in's interface
// 0xa7b00; a subclass adds its behaviour to the events it cares about.

#include "host/ui/IEventHandler.h"

class inKARNUIDelegateEH : public CEventHandler {
public:
    using CEventHandler::CEventHandler;

    bool LButtonDn(IControlView* widget) override;
    bool RButtonDn(IControlView* widget) override;
    bool LButtonDblClk(IControlView* widget) override;
    bool KeyDown(IControlView* widget, Key key) override;

protected:
    // Found anew for every event. Referenced for the caller.
    IEventHandler* queryDelegate() const;
};

// A double click on a row or widget closes its dialog as OK would: validated, applied for
// the widget, closed; else the first invalid field is selected.
class inKARNUIWidgetDblClickCloseDialogEH : public inKARNUIDelegateEH {
public:
    using inKARNUIDelegateEH::inKARNUIDelegateEH;
    bool LButtonDblClk(IControlView* widget) override;
};
