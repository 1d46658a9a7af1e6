/*
 * Translates between the tree view's node IDs and the model's paths, and walks the tree level by
 * level to bring an object into view. The public show methods reduce their input to a list of
 * object references and hand it to reveal, whose flag decides between an alert and a quiet
 * fallback when a level is missing. Reveal depends on the hierarchy adapter and the tree model
 * agreeing: the adapter supplies the child nodes, the model tells which object each one stands
 * for.
 */
#include "indesign/uiCode/inKARNStructureTreeWidget.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeController.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

std::vector<dtpIntPath> inKARNStructureTreeWidget::getSelectedNodes() const {
    std::vector<NodeID> nodes;
    inKARNTreeViewWidget::getSelectedNodes(nodes);
    std::vector<dtpIntPath> paths;
    const dtpTreeModel* model = dtpTreeModel::it();
    for (const NodeID& node : nodes) {
        const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
        if (!intNode) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
            // One node of a foreign kind voids the whole result, while a node the model no longer
            // holds is merely left out below.
            return {};
        }
        if (model->nodes.contains(intNode->getPath())) paths.push_back(intNode->getPath());
    }
    return paths;
}

void inKARNStructureTreeWidget::showObject(const std::vector<dtpObjectDetail>& path, bool unused) const {
    std::vector<dtpKARNObjectRef> refs;
    refs.reserve(path.size());
    for (const dtpObjectDetail& detail : path) refs.push_back(detail.object);
    showObject(refs, unused);
}

void inKARNStructureTreeWidget::showObject(const std::vector<dtpKARNObjectRef>& path, bool) const {
    reveal(path, false);
}

void inKARNStructureTreeWidget::showNearestObject(const std::vector<dtpObjectDetail>& path) const {
    std::vector<dtpKARNObjectRef> refs;
    refs.reserve(path.size());
    for (const dtpObjectDetail& detail : path) refs.push_back(detail.object);
    reveal(refs, true);
}

void inKARNStructureTreeWidget::reveal(const std::vector<dtpKARNObjectRef>& path, bool nearest) const {
    if (path.empty() || !getControlView()) return;
    InterfacePtr<ITreeViewMgr> manager(getControlView(), IID_ITREEVIEWMGR);
    if (!manager) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewMgr");
        return;
    }
    InterfacePtr<ITreeViewController> controller(getControlView(), IID_ITREEVIEWCONTROLLER);
    if (!controller) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeViewController");
        return;
    }
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(getControlView(), IID_ITREEVIEWHIERARCHYADAPTER);
    if (!adapter) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hierAdaptor");
        return;
    }
    const dtpTreeModel* model = dtpTreeModel::it();
    NodeID current = adapter->GetRootNode();
    // The server's paths start at the top of the structure, which the root stands for.
    std::size_t first = 0;
    // With the path P, A, B and a root standing for P, the search starts at A among the root's
    // children. A path of one object is never shortened, so there is still a level left to look
    // for.
    if (path.size() > 1 && model->nodes.contains(model->rootPath)) {
        const dtpKARNObjectRef& top = model->nodes.at(model->rootPath).objectRef;
        if (!top.empty() && top == path.front()) first = 1;
    }
    const auto select = [&](const NodeID& node) {
        // A node already selected is left alone, so other nodes selected with it stay selected.
        if (controller->IsSelected(node)) return;
        controller->DeselectAll(false);
        controller->Select(node, true);
    };
    // The deepest match so far, the fallback for the nearest mode; it stays invalid until the
    // first level is found.
    NodeID shown;
    for (std::size_t level = first; level < path.size(); ++level) {
        NodeID match;
        const int32_t count = adapter->GetNumChildren(current);
        for (int32_t nth = 0; nth < count && !match.IsValid(); ++nth) {
            NodeID child = adapter->GetNthChild(current, nth);
            const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(child);
            if (!intNode || !model->nodes.contains(intNode->getPath())) continue;
            if (model->nodes.at(intNode->getPath()).objectRef == path[level]) match = std::move(child);
        }
        if (!match.IsValid()) {
            // The object not shown is the action's failure: inside an action it is told once, with
            // the read that failed on the way as its reason.
            if (!nearest)
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kUnableToShowObjectKey",
                                     path.back().objectID, dtpLog::Error);
            else if (shown.IsValid())
                select(shown);
            return;
        }
        if (level + 1 == path.size()) {
            select(match);
            return;
        }
        shown = match;
        // The controller hears of the expansion before the view does, so that the model can have
        // the children by the time the next round counts them.
        dtpTreeController::it()->nodeExpanded(inKARNUIIntNodeID::From(match)->getPath());
        if (!manager->IsNodeExpanded(match)) manager->ExpandNode(match);
        manager->NodeChanged(match);
        // Moved only here, after the last use of match; shown holds its own copy.
        current = std::move(match);
    }
}
