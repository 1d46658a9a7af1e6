#pragma once

// The mounted items dialog: the plan cells of the front document that have items mounted in
// them, with product, mount source and lock state. OK unlocks the chosen cells' items and, in
// remount mode, mounts the cells again from the server's plan. Selecting one row selects its
// items in the layout so that the user sees what the row stands for. The rows are
// dtpMountedItemsModel's.

#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"

class inKARNUIMIDialogController : public inKARNUIListTreeDialogController {
public:
    using inKARNUIListTreeDialogController::inKARNUIListTreeDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override {}

    int32_t getNodeType() const override;
    std::size_t getNumChildren() const override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;

private:
    bool fRemount = false;
};

class inKARNUIMIDialogObserver : public CDialogObserver {
public:
    explicit inKARNUIMIDialogObserver(HostObject& owner) : CDialogObserver(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void selectionChanged();
};
