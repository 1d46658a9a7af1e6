#pragma once

// The layer version update dialog: one row per layer of the front document with the version,
// context and workspace its content comes from and the version to re-mount it with; the
// publication whose versions are applied, a workspace override for all of them, the data
// update rule and the two flags of the layer action. Everything shown lies in
// dtpLayerVersionModel, which dtpLayerVersionController filled before the dialog opened.

#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNUIListTreeDialogController.h"

class inKARNUILVUDialogController : public inKARNUIListTreeDialogController {
public:
    using inKARNUIListTreeDialogController::inKARNUIListTreeDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override {}

    int32_t getNodeType() const override;
    std::size_t getNumChildren() const override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
};

class inKARNUILVUDialogObserver : public CDialogObserver {
public:
    explicit inKARNUILVUDialogObserver(HostObject& owner) : CDialogObserver(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    void choosePublication();
    void rereadRows();
};

// A row's observer: its version drop-down and its apply and clear-override boxes write back
// into the model.
class inKARNUILVUTreeViewNodeObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUILVUTreeViewNodeObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
