#pragma once

// The task filter dialog: one check box per task name the task panel has met; unchecked names
// are hidden from the panel. The dialog works on the filter model's edit list, so Cancel leaves
// the panel and the stored preferences as they were.

#include "host/core/TypedID.h"
#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>

inline constexpr ImplementationID kinKARNUITaskFilterDialogControllerImpl{0xa7b7e};
inline constexpr ImplementationID kinKARNUITaskFilterTreeViewWidgetMgrImpl{0xa7b7f};
inline constexpr ImplementationID kinKARNUITaskFilterTreeViewHierarchyAdaptorImpl{0xa7b80};
inline constexpr ImplementationID kinKARNUITaskFilterTreeViewNodeObserverImpl{0xa7b81};
inline constexpr int32_t kinKARNUITaskFilterTreeNodeType = 0xa7bb6;
inline constexpr int32_t kinKARNUITaskFilterRowResourceID = 4711;
inline constexpr WidgetID kinKARNUITaskFilterRowWidgetType{0xa7b2a};
inline constexpr WidgetID kinKARNUITaskFilterTreeWidgetID{0xa7b2c};
inline constexpr WidgetID kinKARNUITaskFilterRowCheckBoxWidgetID{0xa7b2b};

class inKARNUITaskFilterDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override;
};

// A flat list: row n is the n-th entry of the edit list.
class inKARNUITaskFilterTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUITaskFilterTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUITaskFilterTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

// A row's check box writes the name's shown flag into the edit list.
class inKARNUITaskFilterTreeViewNodeObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUITaskFilterTreeViewNodeObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
