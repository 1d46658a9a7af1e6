/*
 * Supplies the rows of the invalid transformations list and carries their ticks back. The row
 * count and texts come from the static vector of inKARNUIITDialogController, and a node's
 * one-number path is the index into it. Filling a row reads its tick from the controller's delete
 * set, and a change of the box arrives in nodeObserverUpdate, which updates that same set. The
 * ticks thus live in the controller and not in the row widgets, so they outlast a rebuild of the
 * rows.
 */
#include "indesign/uiCode/inKARNUIITComposite.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUIITDialogController.h"
#include "indesign/uiCode/inKARNUITreeRowNode.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"

namespace {

using Rows = inKARNUIITDialogController;

// The row index the path names; -1 when it names none.
int transformationRow(const dtpIntPath& path) {
    // With 3 rows, {2} gives 2, while {3}, {-1}, {0, 1} and the empty root path give -1, so
    // callers need only test for a negative result.
    if (path.size() != 1 || path[0] < 0 || static_cast<std::size_t>(path[0]) >= Rows::fInvalidAttributeTransformations.size())
        return -1;
    return path[0];
}


}  // namespace

IControlView* inKARNUIITComposite::createWidgetForNode(const NodeID&) {
    UIState* toolkit = UIState::Current();
    return toolkit ? toolkit->BuildView(kinKARNUIITRowResourceID) : nullptr;
}

WidgetID inKARNUIITComposite::getWidgetTypeForNode(const NodeID&) { return kinKARNUIITRowWidgetID; }

bool inKARNUIITComposite::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const int row = transformationRow(id->getPath());
    // A path without a row counts as handled and leaves the widget untouched; false is kept for a
    // node that is no integer path node.
    if (row < 0) return true;
    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    const AttributeTransformation& shown = Rows::getAttributeTransformation(row);
    inKARNRowTextWidget attribute(kinKARNUIITRowAttributeWidgetID);
    attribute.activate(adaptor);
    attribute.setString(shown.attributeID, false);
    inKARNRowTextWidget transformation(kinKARNUIITRowTransformationWidgetID);
    transformation.activate(adaptor);
    transformation.setString(shown.transformationID, false);
    inKARNCheckBoxWidget box(kinKARNUIITRowCheckWidgetID);
    box.activate(adaptor);
    // Set from the delete set on every fill, so a widget that showed another node before does not
    // keep that node's tick.
    box.setState(Rows::isAttributeTransformationToDelete(row), false);
    return true;
}

std::size_t inKARNUIITComposite::getNumChildren(const dtpIntPath& path) {
    return path.empty() ? Rows::fInvalidAttributeTransformations.size() : 0;
}

int32_t inKARNUIITComposite::getNodeType() { return kinKARNUIITNodeType; }

void inKARNUIITComposite::attachNodeObserver(IObserver* observer) {
    inKARNCheckBoxWidget(kinKARNUIITRowCheckWidgetID)
        .attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer), IID_ITRISTATECONTROLDATA);
}

void inKARNUIITComposite::detachNodeObserver(IObserver* observer) {
    // Uses the same box and the same protocol as attachNodeObserver; the two must change together,
    // or the attachment is not undone.
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
    inKARNCheckBoxWidget box(kinKARNUIITRowCheckWidgetID);
    box.activate(adaptor);
    box.detachObserver(adaptor, IID_ITRISTATECONTROLDATA);
}

void inKARNUIITComposite::nodeObserverUpdate(IObserver* observer, ClassID, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // The subject only tells which widget changed; the row it belongs to comes from the node of
    // the observer.
    const NodeID node = inKARNUITreeRowNode::of(observer);
    if (!node.IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    const int row = transformationRow(id->getPath());
    if (row < 0 || view->GetWidgetID() != kinKARNUIITRowCheckWidgetID) return;
    inKARNCheckBoxWidget box(kinKARNUIITRowCheckWidgetID);
    box.activate(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
    // The box already has its new state here. Adding a transformation twice or removing an absent
    // one changes nothing, since the ticks are a set.
    if (box.getState())
        Rows::addAttributeTransformationToDelete(row);
    else
        Rows::removeAttributeTransformationToDelete(row);
}
