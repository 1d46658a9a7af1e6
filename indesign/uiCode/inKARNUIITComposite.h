/*
 * Adapts the tree framework's composite interface to the static rows and ticks of
 * inKARNUIITDialogController.
 */
#pragma once

// The rows of the invalid transformations dialog: attribute, transformation and the box
// that marks it for removal.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNUITreeComposite.h"

// Holds no data of its own: each call works from the node or observer it is given and from the
// controller's statics, so instances need no synchronising with each other.
class inKARNUIITComposite : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit inKARNUIITComposite(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}

    IControlView* createWidgetForNode(const NodeID& node) override;
    WidgetID getWidgetTypeForNode(const NodeID& node) override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
    std::size_t getNumChildren(const dtpIntPath& path) override;
    int32_t getNodeType() override;
    void attachNodeObserver(IObserver* observer) override;
    void detachNodeObserver(IObserver* observer) override;
    void nodeObserverUpdate(IObserver* observer, ClassID change, ISubject* subject, PMIID protocol,
                            void* changedBy) override;
};
