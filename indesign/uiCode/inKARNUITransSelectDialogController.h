#pragma once

// The transformation select dialog (2400): when the text typed into a transformation row
// matches several transformations, the row opens it to let the user pick one. Two groups, the
// specific transformations of the selected attribute and the generic ones, from the row's
// lists; OK writes the pick straight back into the row, Cancel clears the row.

#include "host/ui/CDialogController.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include <cstddef>

namespace KARNCTemplate {
class TransformationRow;
}

class inKARNUITransSelectDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widgetID) override;
    void UserCancelled() override;

    // The row that opened the dialog; not owned. Set just before opening, never cleared.
    static KARNCTemplate::TransformationRow* sTransformationRow;
};

// [] the root, [0] the specific group, [1] the generic group, [g, i] their transformations.
class inKARNUITransSelectTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;
    int32_t getNodeType() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};

class inKARNUITransSelectTreeViewWidgetMgr : public CTreeViewWidgetMgr {
public:
    using CTreeViewWidgetMgr::CTreeViewWidgetMgr;
    IControlView* CreateWidgetForNode(const NodeID& node) const override;
    WidgetID GetWidgetTypeForNode(const NodeID& node) const override;
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t message) const override;
    PMReal GetIndentForNode(const NodeID&) const override { return 0; }
};
