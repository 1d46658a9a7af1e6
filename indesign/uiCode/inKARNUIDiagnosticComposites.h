#pragma once

// The diagnostics panel's two trees: the call tree of reported blocks, each row with its
// three break check boxes, and the list of the last log lines.

#include "indesign/uiCode/IinKARNUITreeComposite.h"

#include "host/core/HostImpl.h"

class inKARNUIDiagnosticCompositeTree : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit inKARNUIDiagnosticCompositeTree(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}
    IControlView* createWidgetForNode(const NodeID& node) override;
    WidgetID getWidgetTypeForNode(const NodeID& node) override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
    PMReal getIndentForNode(const NodeID& node) override;
    std::size_t getNumChildren(const dtpIntPath& path) override;
    int32_t getNodeType() override;
    void attachNodeObserver(IObserver* observer) override;
    void detachNodeObserver(IObserver* observer) override;
    // A break check box of a row changed: the block's flag follows it.
    void nodeObserverUpdate(IObserver* observer, ClassID change, ISubject* subject, PMIID protocol,
                            void* changedBy) override;
};

class inKARNUIDiagnosticDisplayCompositeLog : public HostImpl<IinKARNUITreeComposite> {
public:
    explicit inKARNUIDiagnosticDisplayCompositeLog(HostObject& owner) : HostImpl<IinKARNUITreeComposite>(owner) {}
    IControlView* createWidgetForNode(const NodeID& node) override;
    WidgetID getWidgetTypeForNode(const NodeID& node) override;
    bool applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) override;
    std::size_t getNumChildren(const dtpIntPath& path) override;
    int32_t getNodeType() override;
};
