#pragma once

// The task detail dialog's variables list: a flat list whose row n shows the task's n-th
// visible variable, its value editable only while a task is returned or completed and the
// variable is not for display only; a row's edit writes into the dialog's task copy.

#include "host/core/HostImpl.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"

#include <cstddef>
#include <cstdint>

class inKARNUITDTreeViewHierarchyAdapter : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUITDTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNTaskDetailTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit inKARNTaskDetailTreeViewWidgetMgr(HostObject& owner);

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

class inKARNUITDTreeViewNodeObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUITDTreeViewNodeObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
