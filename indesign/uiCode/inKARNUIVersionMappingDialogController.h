#pragma once

// The version mapping dialog of page pickup: one row per version found in the picked document,
// its name and a drop-down of the receiving plan's versions. The rows edit the version mapping
// model in place; OK is refused until every version has a target of its own.

#include "host/core/TypedID.h"
#include "host/ui/CDialogController.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <cstddef>
#include <cstdint>

inline constexpr ImplementationID kinKARNUIVersionMappingDialogControllerImpl{0xa7b5f};
inline constexpr ImplementationID kinKARNUIVersionMappingTreeViewHierarchyAdaptorImpl{0xa7b60};
inline constexpr ImplementationID kinKARNUIVersionMappingTreeViewNodeObserverImpl{0xa7b61};
inline constexpr ImplementationID kinKARNUIVersionMappingTreeViewWidgetMgrImpl{0xa7b62};
inline constexpr int32_t kinKARNUIVersionMappingDialogResourceID = 4500;
inline constexpr int32_t kinKARNUIVersionMappingRowResourceID = 4501;
inline constexpr int32_t kinKARNUIVersionMappingTreeNodeType = 0xa7ba2;
inline constexpr WidgetID kinKARNUIVersionMappingTreeWidgetID{0xa7bf0};
inline constexpr WidgetID kinKARNUIVersionMappingRowWidgetType{0xa7bf1};
inline constexpr WidgetID kinKARNUIVersionMappingSourceWidgetID{0xa7bf2};
inline constexpr WidgetID kinKARNUIVersionMappingTargetWidgetID{0xa7bf3};

class inKARNUIVersionMappingDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override;
};

// A flat list: row n is the n-th source version.
class inKARNUIVersionMappingTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    int32_t getNodeType() const override { return kinKARNUIVersionMappingTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUIVersionMappingTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0.0; }
};

// A row's drop-down maps its source version to the target chosen.
class inKARNUIVersionMappingTreeViewNodeObserver : public HostImpl<IAttachingObserver> {
public:
    explicit inKARNUIVersionMappingTreeViewNodeObserver(HostObject& owner) : HostImpl<IAttachingObserver>(owner) {}

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
