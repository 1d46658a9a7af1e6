#pragma once

// The image search palette's attribute list: a flat tree with one row a string of the list
// view's string list ("name=value"), made from the row resource 3151.

#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class inKARNUIIATreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUIIATreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
};
