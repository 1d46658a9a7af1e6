#pragma once

// The three bridges that put an IinKARNUITreeComposite behind a tree view: the hierarchy
// adapter and widget manager on the tree view's object, the node observer on each row.

#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class IinKARNUITreeComposite;

class inKARNUITreeViewHierarchyAdapterBridge : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUITreeWidgetMgrBridge : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID& node) const override;
};

// A row's observer: it attaches, detaches and is told through the composite of the tree
// view above the row.
class inKARNUITreeNodeObserverBridge : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUITreeNodeObserverBridge(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;

private:
    // Referenced for the caller; null (reported) when there is none.
    IinKARNUITreeComposite* queryTreeComposite() const;
};
