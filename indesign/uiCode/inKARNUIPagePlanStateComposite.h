#pragma once

// The rows of the save dialog's plan-state list: one per page of the document, with the
// page, its plan's path, how the plan stands for the chosen parent and a button to choose
// another plan.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"

class inKARNUIPagePlanStateComposite : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit inKARNUIPagePlanStateComposite(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}

    IControlView* createWidgetForNode(const NodeID& node) override;
    WidgetID getWidgetTypeForNode(const NodeID& node) override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
    std::size_t getNumChildren(const dtpIntPath& path) override;
    int32_t getNodeType() override;
    void attachNodeObserver(IObserver* observer) override;
    void detachNodeObserver(IObserver* observer) override;
    void nodeObserverUpdate(IObserver* observer, ClassID change, ISubject* subject, PMIID protocol,
                            void* changedBy) override;

    void choosePlan(IObserver* observer);
};
