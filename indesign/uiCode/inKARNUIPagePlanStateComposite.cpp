/*
 * Fills the list of page plan states and lets the user choose another plan for a row. The rows
 * mirror Support::sPagePlanStates: a node's path holds one index into it, and planStateAt turns
 * that path into the entry for both display and choice. A press of the row's button reaches
 * nodeObserverUpdate, which calls choosePlan; that finds the row from the observer, opens the plan
 * choice and has the row refreshed if a plan was chosen.
 */
#include "indesign/uiCode/inKARNUIPagePlanStateComposite.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpTreeModel.h"
#include "generic/ui/dtpUIDTPAdaptor.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"
#include "indesign/uiCode/inKARNUITreeRowNode.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"

#include <string_view>

namespace {

using Support = dtpSaveDocToDBWidgetSupport;

// Null for a state without a text; applyNodeIDToWidget then leaves the state field of the row as
// it is.
const char* planStateKey(int state) {
    switch (state) {
    case dtpPagePlanState::PlanOK: return "0xa7b00kinKARNDoc2DBPlanOKKey";
    case dtpPagePlanState::PlanBad: return "0xa7b00kinKARNDoc2DBPlanBadKey";
    case dtpPagePlanState::PlanUser: return "0xa7b00kinKARNDoc2DBPlanUserKey";
    case dtpPagePlanState::PlanServer: return "0xa7b00kinKARNDoc2DBPlanServerKey";
    default: return nullptr;
    }
}

// The plan state the row index names; null when it names none.
dtpPagePlanState* planStateAt(const dtpIntPath& path) {
    // Accepts only a path of one level within the list. With three states, {2} gives the third,
    // while {}, {3}, {-1} and {0, 1} give null. The result points into the shared list and is not
    // a copy, so it must not be kept across a change of the list's size.
    if (path.size() != 1 || path[0] < 0 || static_cast<std::size_t>(path[0]) >= Support::sPagePlanStates.size())
        return nullptr;
    return &Support::sPagePlanStates[static_cast<std::size_t>(path[0])];
}


}  // namespace

// Builds an empty row from its resource, whatever the node; applyNodeIDToWidget puts the texts in.
// Without a UIState there is no view and the result is null.
IControlView* inKARNUIPagePlanStateComposite::createWidgetForNode(const NodeID&) {
    UIState* toolkit = UIState::Current();
    return toolkit ? toolkit->BuildView(kinKARNUIPagePlanStateRowResourceID) : nullptr;
}

WidgetID inKARNUIPagePlanStateComposite::getWidgetTypeForNode(const NodeID&) { return kinKARNUISavePlanStatesWidgetID; }

bool inKARNUIPagePlanStateComposite::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    // A node of the wrong kind returns false, but an index outside the list is logged and returns
    // true, with the widget left untouched.
    const dtpPagePlanState* state = planStateAt(id->getPath());
    if (!state) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Apply node to widget - node is not in model");
        return true;
    }
    const IControlViewIPanelControlDataAdaptor row(widget);
    inKARNRowTextWidget page(kinKARNUIPlanRowPageWidgetID);
    page.activate(row);
    page.setString(dtpKARNStringUtils::toStdWstring(state->pageNumber, true), false);
    inKARNRowTextWidget path(kinKARNUIPlanRowPathWidgetID);
    path.activate(row);
    path.setString(state->planPath, false);
    if (const char* key = planStateKey(state->state)) {
        inKARNRowTextWidget text(kinKARNUIPlanRowStateWidgetID);
        text.activate(row);
        text.setString(inKARNStringUtils::toStdWstring(PMString(std::string_view(key), true), true), false);
    }
    return true;
}

// The tree is flat: the root, with its empty path, has one child per state, and a row has none.
// Three states give 3 for {} and 0 for {0}.
std::size_t inKARNUIPagePlanStateComposite::getNumChildren(const dtpIntPath& path) {
    return path.empty() ? Support::sPagePlanStates.size() : 0;
}

int32_t inKARNUIPagePlanStateComposite::getNodeType() { return kinKARNUIPagePlanStateNodeType; }

// Listens to the button's boolean data, the source of the kTrueStateMessage that
// nodeObserverUpdate waits for. detachNodeObserver has to name the same widget and protocol.
void inKARNUIPagePlanStateComposite::attachNodeObserver(IObserver* observer) {
    inKARNWidget(kinKARNUIPlanRowButtonWidgetID)
        .attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(observer), IID_IBOOLEANCONTROLDATA);
}

void inKARNUIPagePlanStateComposite::detachNodeObserver(IObserver* observer) {
    const TreeViewNodeObserverIPanelControlDataAdaptor adaptor(observer);
    inKARNWidget button(kinKARNUIPlanRowButtonWidgetID);
    button.activate(adaptor);
    button.detachObserver(adaptor, IID_IBOOLEANCONTROLDATA);
}

void inKARNUIPagePlanStateComposite::nodeObserverUpdate(IObserver* observer, ClassID change, ISubject* subject, PMIID,
                                                        void*) {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cv");
        return;
    }
    // Only the button's change to true counts, so its return to false does not open the choice a
    // second time. The observer is handed on because choosePlan finds the row through it.
    if (view->GetWidgetID() == kinKARNUIPlanRowButtonWidgetID && change == kTrueStateMessage) choosePlan(observer);
}

void inKARNUIPagePlanStateComposite::choosePlan(IObserver* observer) {
    IControlView* list = nullptr;
    // Yields the row's node and also the list it belongs to. The list is needed twice below: to
    // climb to the dialog's root panel and to refresh the row.
    const NodeID node = inKARNUITreeRowNode::of(observer, &list);
    if (!node.IsValid()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNodeData");
        return;
    }
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeNode");
        return;
    }
    dtpPagePlanState* state = planStateAt(id->getPath());
    if (!state) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Key is invalid %s with data size %d\n",
                             id->getPath().toString().c_str(), static_cast<int>(Support::sPagePlanStates.size()));
        return;
    }
    // The structure tree lies outside this list, so the search for it starts at the root panel
    // that both share. A missing root ends the method for every state, though only PlanBad goes on
    // to use it.
    InterfacePtr<IWidgetParent> parent(list, IID_IWIDGETPARENT);
    InterfacePtr<IPMUnknown> rootPanel(parent ? parent->QueryRootFor(IID_IPANELCONTROLDATA) : nullptr);
    InterfacePtr<IControlView> root(rootPanel, IID_ICONTROLVIEW);
    if (!root) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rootPanel");
        return;
    }
    // Where the choice begins. It stays a default reference when a PlanBad row finds no single
    // valid selection in the structure tree.
    dtpKARNObjectRef start;
    if (state->state == dtpPagePlanState::PlanBad) {
        // A plan the server finds wrong for the parent: look for one below the parent chosen.
        inKARNStructureTreeWidget tree(kinKARNUISaveTreeWidgetID);
        tree.activate(IControlViewIPanelControlDataAdaptor(root.get()));
        const std::vector<dtpIntPath> selected = tree.getSelectedNodes();
        // The selected path is checked against the tree model before its data is read, as
        // getNodeData is called only for a path the model still accepts.
        if (selected.size() == 1 && dtpTreeModel::it()->isValid(selected.front()))
            start = dtpTreeModel::it()->getNodeData(selected.front()).objectRef;
    } else {
        // In the other states the choice starts from the plan the row already names.
        start = dtpKARNObjectRef::Factory::createPlannedPageObjectRef(state->planID);
    }
    // A false result leaves the row as it is. After a true one only this node is reported as
    // changed, since the list keeps its rows and the entry passed in is the one this row shows.
    if (!dtpUIDTPAdaptor::choosePlan(start, *state)) return;
    InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR);
    if (rows) rows->NodeChanged(node);
}
