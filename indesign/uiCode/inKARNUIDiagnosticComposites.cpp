/*
 * Both composites answer a tree view's questions straight from the diagnostics Model and keep no
 * fields of their own, so a row shows what the model held when it was last applied. A node carries
 * an integer path: the call tree looks a block up by the whole path, while the log takes a
 * one-entry path as an index into the log lines. Changes flow back only from the call tree, where
 * an observer attached to a row's check boxes reads the new state and hands it to the Controller.
 * Attaching and detaching must cover the same boxes and the same protocol.
 */
#include "indesign/uiCode/inKARNUIDiagnosticComposites.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDiagnosticDisplay.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITreeRowNode.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

using namespace dtpDiagnosticDisplay;

namespace {

// The position in this array carries meaning: it picks the matching flag when a row is filled and
// is cast to BreakPoint when a box changes. Index 1, for example, shows breakOnMessage and is
// reported as BreakPoint 1, so the order must agree with that enumeration.
constexpr WidgetID kBreakBoxes[] = {kinKARNDiagnosticBreakOnEnterWidgetID, kinKARNDiagnosticBreakOnMessageWidgetID,
                                    kinKARNDiagnosticBreakOnExitWidgetID};

// Only logs. Both callers still return true afterwards, so a path without a model entry does not
// count as a failed apply.
void notInModel() {
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Apply node to widget - node is not in model");
}

IControlView* buildRow(int32_t resource) {
    UIState* toolkit = UIState::Current();
    // Without a current UI state there is no row, and the null goes on to whoever asked for the
    // widget.
    return toolkit ? toolkit->BuildView(resource) : nullptr;
}


}  // namespace

// The node is ignored because all blocks use the same row layout; applyNodeIDToWidget fills in
// what differs.
IControlView* inKARNUIDiagnosticCompositeTree::createWidgetForNode(const NodeID&) {
    return buildRow(kinKARNDiagnosticTreeRowResourceID);
}

WidgetID inKARNUIDiagnosticCompositeTree::getWidgetTypeForNode(const NodeID&) { return kinKARNDiagnosticTreeWidgetID; }

// False is returned only for a node that is not an integer-path node. A valid path that the model
// lacks leaves name and boxes unset, yet the row is still laid out.
bool inKARNUIDiagnosticCompositeTree::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNWidget expander(kinKARNDiagnosticExpanderWidgetID);
    expander.activate(adaptor);
    inKARNTextWidget name(kinKARNDiagnosticBlockNameWidgetID);
    name.activate(adaptor);
    const Model& model = Model::it();
    const auto found = model.find(id->getPath());
    if (found != model.end()) {
        name.setString(found->second.name, false);
        // Same order as kBreakBoxes, since one index walks both arrays.
        const bool flags[] = {found->second.breakOnEnter, found->second.breakOnMessage, found->second.breakOnExit};
        for (std::size_t index = 0; index < 3; ++index) {
            inKARNCheckBoxWidget box(kBreakBoxes[index]);
            box.activate(adaptor);
            box.setState(flags[index], false);
        }
    } else {
        notInModel();
    }
    // The expander has to move first, because the name's new left edge is taken from the
    // expander's right edge after the move.
    expander.shiftLeftTo(getIndentForNode(node));
    // The name keeps its right edge, clear of the check boxes.
    const double right = name.getRight();
    if (IControlView* expanderView = expander.getControlView()) name.shiftLeftTo(expanderView->GetFrame().Right());
    name.setRight(right);
    return true;
}

PMReal inKARNUIDiagnosticCompositeTree::getIndentForNode(const NodeID& node) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return 10.0;
    }
    // Ten units per path entry: a top-level block with path {2} is indented by 10, and its
    // descendant {2, 0, 1} by 30.
    return 10.0 * static_cast<double>(id->getPath().size());
}

std::size_t inKARNUIDiagnosticCompositeTree::getNumChildren(const dtpIntPath& path) {
    return Model::it().getNumChildren(path);
}

int32_t inKARNUIDiagnosticCompositeTree::getNodeType() { return kinKARNDiagnosticTreeType; }

void inKARNUIDiagnosticCompositeTree::attachNodeObserver(IObserver* observer) {
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
    for (const WidgetID box : kBreakBoxes) inKARNCheckBoxWidget(box).attachObserver(adaptor, IID_ITRISTATECONTROLDATA);
}

// These check box wrappers are new objects with no link to the ones that attached, so each is
// activated on the row before it detaches.
void inKARNUIDiagnosticCompositeTree::detachNodeObserver(IObserver* observer) {
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
    for (const WidgetID box : kBreakBoxes) {
        inKARNCheckBoxWidget check(box);
        check.activate(adaptor);
        check.detachObserver(adaptor, IID_ITRISTATECONTROLDATA);
    }
}

// The kind of change is ignored; the box's present state is read instead, so ticking and clearing
// take the same path. A subject that is none of the three boxes has no effect.
void inKARNUIDiagnosticCompositeTree::nodeObserverUpdate(IObserver* observer, ClassID, ISubject* subject, PMIID, void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cv");
        return;
    }
    // The node comes from the observer, which belongs to the row, whereas the subject is just the
    // check box inside it.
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
    const WidgetID widget = view->GetWidgetID();
    for (int point = 0; point < 3; ++point) {
        if (widget != kBreakBoxes[point]) continue;
        inKARNCheckBoxWidget box(widget);
        box.activate(TreeViewNodeObserverIPanelControlDataAdaptor(observer));
        Controller::setBreak(static_cast<BreakPoint>(point), id->getPath(), box.getState());
    }
}

IControlView* inKARNUIDiagnosticDisplayCompositeLog::createWidgetForNode(const NodeID&) {
    return buildRow(kinKARNDiagnosticLogRowResourceID);
}

WidgetID inKARNUIDiagnosticDisplayCompositeLog::getWidgetTypeForNode(const NodeID&) { return kinKARNDiagnosticLogWidgetID; }

bool inKARNUIDiagnosticDisplayCompositeLog::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    const auto& lines = Model::it().getLogLines();
    // The null and length tests must precede the reads of entry 0. With three log lines, {2} shows
    // the last one, while {3} and {2, 0} are logged as not in the model.
    if (id && id->getPath().size() == 1 && id->getPath()[0] >= 0 &&
        static_cast<std::size_t>(id->getPath()[0]) < lines.size()) {
        inKARNTextWidget text(kinKARNDiagnosticLogLineWidgetID);
        text.activate(IControlViewIPanelControlDataAdaptor(widget));
        text.setString(lines[static_cast<std::size_t>(id->getPath()[0])], false);
    } else {
        notInModel();
    }
    return true;
}

std::size_t inKARNUIDiagnosticDisplayCompositeLog::getNumChildren(const dtpIntPath& path) {
    // Only the root, whose path is empty, has children, which keeps the log a flat list.
    return path.empty() ? Model::it().getLogLines().size() : 0;
}

int32_t inKARNUIDiagnosticDisplayCompositeLog::getNodeType() { return kinKARNDiagnosticLogType; }
