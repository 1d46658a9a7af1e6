/*
 * Offers a transformation row's two lists as a two-level tree and returns the single pick to that
 * row. The dialog controller, the hierarchy adaptor and the widget manager share
 * sTransformationRow, so it must be set before the tree is filled; with null the tree classes give
 * no transformations and set no texts. Node paths are indexes into the row's current lists, which
 * is why the second index is checked at each use.
 */
#include "indesign/uiCode/inKARNUITransSelectDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"

#include <vector>

KARNCTemplate::TransformationRow* inKARNUITransSelectDialogController::sTransformationRow = nullptr;

namespace {

// Group 0 is the specific list, any other number the generic one. The reference points into the
// row, so it must not be kept across a call that makes the row replace its lists.
const std::vector<dtpTransformation>& groupOf(const KARNCTemplate::TransformationRow& row, int group) {
    return group == 0 ? row.getSpecificTransformations() : row.getGenericTransformations();
}

}  // namespace

void inKARNUITransSelectDialogController::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNTransSelectTreeWidgetID);
    tree.activate(adaptor);
    if (!tree.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    tree.changeRoot(true);
}

void inKARNUITransSelectDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget tree(kinKARNTransSelectTreeWidgetID);
    tree.activate(adaptor);
    std::vector<NodeID> nodes;
    if (tree.getControlView()) tree.getSelectedNodes(nodes);
    KARNCTemplate::TransformationRow* row = sTransformationRow;
    // Anything but exactly one selected node clears the row, as Cancel does; without a row there
    // is nothing to write to.
    if (nodes.size() != 1 || !row) {
        if (row) row->setTransformation();
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(nodes.front());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return;
    }
    const dtpIntPath& path = id->getPath();
    // Length 2 marks a transformation: [1, 2] is the third generic one, taken if that list has at
    // least three entries. A group heading such as [1], or an index outside the list, falls
    // through to the clearing call at the end.
    if (path.size() == 2) {
        const std::vector<dtpTransformation>& list = groupOf(*row, path[0]);
        if (path[1] >= 0 && static_cast<std::size_t>(path[1]) < list.size()) {
            // A copy: the row replaces its lists when it is asked again.
            const dtpTransformation chosen = list[static_cast<std::size_t>(path[1])];
            row->setTransformation(chosen);
            return;
        }
    }
    row->setTransformation();
}

void inKARNUITransSelectDialogController::UserCancelled() {
    if (sTransformationRow) sTransformationRow->setTransformation();
}

int32_t inKARNUITransSelectTreeViewHierarchyAdaptor::getNodeType() const { return kinKARNUITransSelectTreeType; }

std::size_t inKARNUITransSelectTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    if (path.empty()) return 2;
    const KARNCTemplate::TransformationRow* row = inKARNUITransSelectDialogController::sTransformationRow;
    // Transformations are leaves: a path of length 2 has no children, and neither has a group
    // while no row is set.
    if (path.size() != 1 || !row) return 0;
    return groupOf(*row, path[0]).size();
}

// Headings and transformations use the same row resource; ApplyNodeIDToWidget makes the difference
// by showing or hiding the expander.
IControlView* inKARNUITransSelectTreeViewWidgetMgr::CreateWidgetForNode(const NodeID&) const {
    return CreateRowFromResource(kinKARNUITransSelectRowResourceID);
}

WidgetID inKARNUITransSelectTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const {
    return WidgetID(static_cast<uint32_t>(kinKARNUITransSelectRowResourceID));
}

bool inKARNUITransSelectTreeViewWidgetMgr::ApplyNodeIDToWidget(const NodeID& node, IControlView* widget,
                                                               int32_t message) const {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpIntPath& path = id->getPath();
    const KARNCTemplate::TransformationRow* row = inKARNUITransSelectDialogController::sTransformationRow;
    // The root, or any node while no row is set, gets no text here, but the base class call at the
    // end still runs.
    if (row && (path.size() == 1 || path.size() == 2)) {
        const IControlViewIPanelControlDataAdaptor adaptor(widget);
        inKARNWidget expander(kinKARNTreeNodeExpanderWidgetID);
        expander.activate(adaptor);
        inKARNRowTextWidget text(kinKARNTransSelectRowTextWidgetID);
        text.activate(adaptor);
        expander.setVisible(path.size() == 1);
        if (path.size() == 1) {
            text.setString(inKARNStringUtils::toStdWstring(PMString(path[0] == 0 ? "0xa7b00kinKARNTransSelectSpecificKey"
                                                                                 : "0xa7b00kinKARNTransSelectGenericKey"),
                                                           true),
                           false);
        } else {
            const std::vector<dtpTransformation>& list = groupOf(*row, path[0]);
            // An index outside the list leaves the widget's text as it was.
            if (path[1] >= 0 && static_cast<std::size_t>(path[1]) < list.size())
                text.setString(list[static_cast<std::size_t>(path[1])].name, false);
        }
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, widget, message);
}
