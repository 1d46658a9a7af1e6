#pragma once

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UIState.h"

// The host's dialog (kDialogImpl): its widgets, made from the resource, and its run.
class Dialog : public HostImpl<IDialog> {
public:
    explicit Dialog(HostObject& owner) : HostImpl<IDialog>(owner) {}
    ~Dialog() override;

    // The toolkit state that made it, which records its runs and holds it while it is open.
    void SetView(UIState* state, int32_t resourceID, InterfacePtr<IControlView> view);
    void SetCreation(const DialogCreation& creation) { fCreation = creation; }

    int32_t GetResourceID() const override { return fResourceID; }
    DialogCreation GetCreation() const override { return fCreation; }
    IControlView* GetDialogView() const override { return fView.get(); }
    IControlView* FindWidget(WidgetID id) const override;
    void Open(bool waiting) override;
    bool IsOpen() const override { return fOpen; }
    bool IsModal() const override { return fModal; }
    void ConfirmDialog() override;
    void CancelDialog() override;
    void CloseDialog() override;
    WidgetID GetFocus() const override { return fFocus; }
    void SetFocus(WidgetID id) override { fFocus = id; }

private:
    void Finish(DialogRecord::Outcome outcome);

    UIState* fState = nullptr;
    int32_t fResourceID = 0;
    DialogCreation fCreation;
    InterfacePtr<IControlView> fView;
    bool fOpen = false;
    bool fModal = false;
    WidgetID fFocus;
    size_t fRecord = 0;
};
