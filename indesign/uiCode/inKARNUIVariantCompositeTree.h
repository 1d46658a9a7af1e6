#pragma once

// The rows of both variant dialogs: one per node of dtpVariantHierarchyModel, with the
// variant's label and its check box, enabled where the dialog's mode lets the user change it.
// A changed box changes the model's check marks, every row is filled again (a check may
// check or uncheck others) and OK follows whether anything is checked.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"

#include <string>

class inKARNUIVariantCompositeTree : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit inKARNUIVariantCompositeTree(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}

    IControlView* createWidgetForNode(const NodeID& node) override;
    WidgetID getWidgetTypeForNode(const NodeID& node) override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
    PMReal getIndentForNode(const NodeID& node) override;
    std::size_t getNumChildren(const dtpIntPath& path) override;
    int32_t getNodeType() override;
    void attachNodeObserver(IObserver* observer) override;
    void detachNodeObserver(IObserver* observer) override;
    void nodeObserverUpdate(IObserver* observer, ClassID change, ISubject* subject, PMIID protocol,
                            void* changedBy) override;

    // OK enabled only while the model has checked variants; the dialog is found from its
    // outermost widget (or any object that has its panel).
    static void setDialogOKButton(IPMUnknown* dialogParent);

    // The title the front dialog's opener gave it, as the key it was given; empty without one.
    static std::string frontDialogTitle();
    // Whether the title is one that the source/target dialog is opened with.
    static bool isSourceTargetTitle(const std::string& title);
};
