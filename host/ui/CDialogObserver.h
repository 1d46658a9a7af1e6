#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IObserver.h"
#include "host/ui/UIIDs.h"

class IControlView;

// An observer that attaches to the widgets of its dialog while the dialog is open.
class IAttachingObserver : public IObserver {
public:
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
};

// The base of the plug-ins' dialog observers and the observer of a dialog whose resource
// names none (kCDialogObserverImpl), on the dialog's object: it attaches to the OK and
// Cancel buttons (0x602 and 0x603, boolean-control protocol) when the dialog opens and
// detaches when it closes; a press of OK confirms the dialog, of Cancel cancels it.
// Subclasses that attach to more call the base's AutoAttach and AutoDetach too.
class CDialogObserver : public HostImpl<IAttachingObserver> {
public:
    explicit CDialogObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

protected:
    // Closes the dialog without validating (false) or as Cancel does (true).
    void CloseDialog(bool cancelled = false);
    // Attaches this observer to the widget's subject for the protocol; false when the
    // dialog has no such widget.
    bool AttachToWidget(WidgetID id, PMIID protocol);
    void DetachFromWidget(WidgetID id, PMIID protocol);
    // The widget ID of the subject's widget; kInvalidWidgetID for another subject.
    static WidgetID WidgetOf(ISubject* subject);
};
