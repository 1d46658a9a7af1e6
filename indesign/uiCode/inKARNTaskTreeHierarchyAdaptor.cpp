/*
 * Answers the task tree view's questions about its shape from the task model, and counts itself as
 * busy during the calls that reach the controller, so that a refresh arriving meanwhile can put
 * off its rebuild.
 */
#include "indesign/uiCode/inKARNTaskTreeHierarchyAdaptor.h"

#include "generic/ui/dtpTaskTreeController.h"
#include "indesign/uiCode/inKARNTaskPanelIDs.h"

int inKARNTaskTreeHierarchyAdaptor::sAnswering = 0;

namespace {
// A depth rather than a flag: a nested call goes from 1 to 2 and back to 1, leaving the outer one
// still answering.
struct Answering {
    explicit Answering(int& depth) : fDepth(depth) { ++fDepth; }
    ~Answering() { --fDepth; }
    int& fDepth;
};
}  // namespace

NodeID_rv inKARNTaskTreeHierarchyAdaptor::GetRootNode() const {
    const Answering answering(sAnswering);
    dtpTaskTreeController::it().getRoot();
    return inKARNUIIntNodeHierarchyAdaptor::GetRootNode();
}

std::size_t inKARNTaskTreeHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    const Answering answering(sAnswering);
    const dtpTaskTreeModel& model = dtpTaskTreeController::it().getTaskTreeModel();
    const auto node = model.find(path);
    // A negative count must not reach the cast, where -1 would become a huge size.
    return node == model.end() || node->second.childCount < 0 ? 0 : static_cast<std::size_t>(node->second.childCount);
}

int32_t inKARNTaskTreeHierarchyAdaptor::getNodeType() const { return kinKARNTaskTreeType; }
