/*
 * Gives the tree widget its rows from the publication tree that the controller holds. The base
 * class makes the node IDs, while this class answers child counts and expansion under the depth
 * limit of its own widget. The widget's paths are view paths, so a copy goes through adaptPath
 * before the controller is asked. A path that cannot be adapted counts as having no children and
 * does not expand.
 */
#include "indesign/uiCode/inKARNPublicationTreeViewHierarchyAdaptor.h"

#include "generic/ui/dtpPublicationTreeController.h"
#include "indesign/uiCode/inKARNPublicationTreeDepth.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

#include <atomic>

namespace {
// Widget objects of this host have no UID: each tree widget takes the next number.
std::atomic<int32_t> gNextTreeType{0x10000};
}  // namespace

// The atomic increment gives each adaptor its own number: the first gets 0x10000, the next
// 0x10001.
inKARNPublicationTreeViewHierarchyAdaptor::inKARNPublicationTreeViewHierarchyAdaptor(HostObject& owner)
    : inKARNUIIntNodeHierarchyAdaptor(owner), fTreeType(gNextTreeType++) {}

NodeID_rv inKARNPublicationTreeViewHierarchyAdaptor::GetRootNode() const {
    // The result is dropped; the call is made so that the root exists before the base class
    // returns its node.
    dtpPublicationTreeController::it().getRoot();
    return inKARNUIIntNodeHierarchyAdaptor::GetRootNode();
}

std::size_t inKARNPublicationTreeViewHierarchyAdaptor::getNumChildren(const dtpIntPath& path) const {
    const dtpPublicationTreeModel::DepthLimit limit = publicationTreeDepthOf(this);
    dtpPublicationTreeController& controller = dtpPublicationTreeController::it();
    dtpIntPath model = path;
    if (!controller.adaptPath(model, limit)) return 0;
    const int count = controller.getNumChildren(model, limit);
    // A negative count would turn into a huge unsigned number, so it becomes 0.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

NodeID_rv inKARNPublicationTreeViewHierarchyAdaptor::GetNthChild(const NodeID& node, const int32_t& nth) const {
    const inKARNUIIntNodeID* parent = inKARNUIIntNodeID::From(node);
    // Valid positions run from 0 to one below the count under the depth limit: with three
    // children, 3 gives kInvalidNodeID.
    if (!parent || nth < 0 || static_cast<std::size_t>(nth) >= getNumChildren(parent->getPath())) return kInvalidNodeID;
    return inKARNUIIntNodeHierarchyAdaptor::GetNthChild(node, nth);
}

int32_t inKARNPublicationTreeViewHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& node) const {
    const int32_t index = inKARNUIIntNodeHierarchyAdaptor::GetChildIndex(parent, node);
    if (index < 0) return index;
    const inKARNUIIntNodeID* parentNode = inKARNUIIntNodeID::From(parent);
    // A parent whose path is not among the model's nodes gives 0 in place of the index. Negative
    // results were already returned unchanged above.
    return parentNode && dtpPublicationTreeModel::it().nodes().contains(parentNode->getPath()) ? index : 0;
}

bool inKARNPublicationTreeViewHierarchyAdaptor::nodeExpanded(const NodeID& node) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) return false;
    const dtpPublicationTreeModel::DepthLimit limit = publicationTreeDepthOf(this);
    dtpPublicationTreeController& controller = dtpPublicationTreeController::it();
    dtpIntPath model = id->getPath();
    // The controller is asked to expand only after the path has been adapted.
    return controller.adaptPath(model, limit) && controller.nodeExpanded(model, limit);
}
