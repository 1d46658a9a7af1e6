/*
 * Makes the attribute tree's rows and fills them from the model. For each row the shown path is
 * turned into a model path, the node is looked up, and short-lived widget wrappers are bound to
 * the row's controls to set and place them. The base class then finishes the job with the same
 * node and row.
 */
#include "indesign/uiCode/inKARNAttribTreeViewWidgetMgr.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpAttrTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/IinKARNUIAttribTreeData.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"

IControlView* inKARNAttribTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNAttribTreeRowResourceID);
}

PMReal inKARNAttribTreeViewWidgetMgr::GetIndentForNode(const NodeID& node) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10;
    }
    // Ten units for each element of the path: a path of three elements is indented by 30.
    return 10.0 * static_cast<double>(id->getPath().size());
}

bool inKARNAttribTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* row, int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    InterfacePtr<IinKARNUIAttribTreeData> options(this, IID_IINKARNUIATTRIBTREEDATA);
    if (!options) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeData");
        return false;
    }
    InterfacePtr<ITreeViewController> selection(this, IID_ITREEVIEWCONTROLLER);
    if (!selection) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeController");
        return false;
    }
    // The node ID holds the path as shown, which the filter may have changed; the model and the
    // controller know only the real one.
    const dtpIntPath modelPath = dtpAttrTreeFilter(options->getShowTableGroup(), false).getRealKey(id->getPath());
    const dtpAttrTreeNodeValue* value = dtpAttrTreeModel::it().findNode(modelPath);
    // A node the model does not hold leaves the row's content alone, but the base class is still
    // called below.
    if (value && row) {
        dtpAttrTreeController* controller = dtpAttrTreeController::it();
        IControlViewIPanelControlDataAdaptor rowPanel(row);
        inKARNWidget expander(kinKARNAttribTreeExpanderWidgetID);
        inKARNObjectIconWidget icon(kinKARNAttribTreeIconWidgetID);
        inKARNCheckBoxWidget check(kinKARNAttribTreeCheckBoxWidgetID);
        inKARNRowTextWidget name(kinKARNAttribTreeNameWidgetID);
        // The wrappers must be bound before use, since their setters do nothing without a control.
        expander.activate(rowPanel);
        icon.activate(rowPanel);
        check.activate(rowPanel);
        name.activate(rowPanel);

        icon.setIconName(controller->getIconFileName(modelPath));
        expander.setVisible(controller->isExpandable(modelPath, options->getCanDrag()));
        if (options->getHasCheck()) {
            check.show();
            // No notice is asked for: the row's observer would take it for a click, set the
            // checked state and fill the rows again. The cast needs fCheckState to number its
            // states as TriState does.
            check.setTriState(static_cast<ITriStateControlData::TriState>(value->fCheckState), false);
            check.setEnable(value->fCheckBoxEnabled);
        } else {
            check.hide();
        }
        name.setString(value->getNodeName(), false);
        // The tree view places each row at its node's indent and narrows it by as much: the
        // expander starts at the row's left edge, the icon and the name follow it, and the
        // check box keeps to the right edge the tree view leaves the row.
        expander.shiftLeftTo(0);
        // Each position is read from the neighbour just moved, so the order expander, icon, name
        // matters.
        icon.shiftLeftTo(expander.getRight());
        name.shiftLeftTo(icon.getRight());
        InterfacePtr<IControlView> treeView(this, IID_ICONTROLVIEW);
        if (treeView) {
            const PMReal rowWidth = treeView->GetFrame().Width() - GetIndentForNode(node);
            const PMReal boxWidth = check.getRight() - check.getLeft();
            // Leaves 4 units at the right: in a tree 200 wide, a node indented by 20 has a row of
            // 180, and a box 16 wide starts at 160 and ends at 176. A row no wider than the box
            // leaves it where it is.
            if (rowWidth > boxWidth) check.shiftLeftTo(rowWidth - boxWidth - 4);
        }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}
