#pragma once

#include "host/core/IPMUnknown.h"
#include "host/ui/UIIDs.h"

class IControlView;

// How a dialog was asked to be made (UIState::CreateNewDialog): its type, of which this host
// has one, the movable modal dialog (kMovableModalDialog); whether the user may move it and
// close it from its title bar; and whether the user may resize it. The headless dialog looks
// and runs the same either way; the host keeps them on the dialog and in its records.
inline constexpr int32_t kMovableModalDialog = 1;
struct DialogCreation {
    int32_t type = kMovableModalDialog;
    bool movable = true;
    bool closeBox = true;
    bool resizable = false;
    bool operator==(const DialogCreation&) const = default;
};

// A dialog made from its 'VIEW' resource. Opening runs the controller's InitializeDialogFields
// and the observer's AutoAttach, then offers the dialog to the dialog driver registered for
// its resource ID (UIState::SetDialogDriver), which plays the host's modal loop: it acts on
// the dialog as a person would and returns. With no driver the dialog is cancelled at once
// and the run recorded, so a headless host never waits. A dialog opened with waiting that
// its driver left open is cancelled when the driver returns; one opened without waiting
// stays open until something closes it.
class IDialog : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDIALOG;

    virtual int32_t GetResourceID() const = 0;
    virtual DialogCreation GetCreation() const = 0;
    // The dialog's outermost widget; not referenced for the caller.
    virtual IControlView* GetDialogView() const = 0;
    // A widget of the dialog at any depth, referenced for the caller; null when none.
    virtual IControlView* FindWidget(WidgetID id) const = 0;

    virtual void Open(bool waiting) = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsModal() const = 0;

    // What OK does: the controller validates; a failed validation keeps the dialog open
    // with the widget it names focused; valid fields are applied and the dialog closes.
    virtual void ConfirmDialog() = 0;
    // What Cancel does: the controller's UserCancelled, then the dialog closes.
    virtual void CancelDialog() = 0;
    // Closes without validating or cancelling (an observer that ends the dialog itself).
    virtual void CloseDialog() = 0;

    virtual WidgetID GetFocus() const = 0;
    virtual void SetFocus(WidgetID id) = 0;
};
