#pragma once

// A dialog's flat list: the tree view's hierarchy adapter and widget manager that turn the
// dialog's inKARNUIListTreeDialogController into a one-level tree of rows.

#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class inKARNUIListTreeDialogController;

// The generic node's tree type; real rows carry the controller's own.
inline constexpr int32_t kinKARNUIDialogListGenericNodeType = 3160;

class inKARNUIDialogListTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    NodeID_rv GetRootNode() const override;
    int32_t getNodeType() const override { return kinKARNUIDialogListGenericNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;

private:
    // The controller of the nearest dialog above that shows a list; null when none.
    inKARNUIListTreeDialogController* findController() const;
};

class inKARNUIDialogListTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;

    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }

private:
    inKARNUIListTreeDialogController* findController() const;
};
