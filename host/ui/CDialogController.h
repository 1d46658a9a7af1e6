#pragma once

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/ui/UIIDs.h"

class IActiveContext;
class IControlView;
class IDialog;

// A dialog's controller, on the dialog's object. The host calls InitializeDialogFields when
// the dialog opens, ValidateDialogFields when OK is pressed (the widget to focus, or
// kDefaultWidgetId when the fields are valid), then ApplyDialogFields, and UserCancelled on
// Cancel. However the dialog closes (OK, Cancel or closed from outside), ClosingDialog runs
// last, before the observer detaches, so that what the controller set up for the opening is
// let go once. This host has no active context to pass: the context argument is null.
class IDialogController : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDIALOGCONTROLLER;
    virtual void InitializeDialogFields(IActiveContext* context) = 0;
    virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
    virtual void ApplyDialogFields(IActiveContext* context, WidgetID widgetId) = 0;
    virtual void UserCancelled() = 0;
    virtual void ClosingDialog(IActiveContext*) {}
    // The dialog's name, as work done for it is named (its title).
    virtual PMString GetName() const { return PMString(); }
};

// The base of the plug-ins' dialog controllers and the controller of a dialog whose
// resource names none (kCDialogControllerImpl): it changes nothing and finds every field
// valid. Its helpers read and set the dialog's widgets by ID; a widget that is not there
// reads as empty and is not set.
class CDialogController : public HostImpl<IDialogController> {
public:
    explicit CDialogController(HostObject& owner) : HostImpl<IDialogController>(owner) {}

    void InitializeDialogFields(IActiveContext*) override {}
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext*, WidgetID) override {}
    void UserCancelled() override {}
    // The title of the dialog: its outermost widget's label, translated.
    PMString GetName() const override;

protected:
    // A widget of this dialog, referenced for the caller; null when none.
    IControlView* QueryDialogWidget(WidgetID id) const;
    PMString GetTextControlData(WidgetID id) const;
    void SetTextControlData(WidgetID id, const PMString& text, bool notify = false);
    bool GetTriStateControlData(WidgetID id) const;
    void SetTriStateControlData(WidgetID id, bool selected, bool notify = false);
};
