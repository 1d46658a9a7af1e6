/*
 * Answers the tree view's questions about a hierarchy from node paths: the root is the empty path,
 * and a child's path is its parent's plus one index. A node of another class gets a neutral
 * answer: the invalid node, 0 or -1.
 */
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

#include "generic/dtpKARNUtils.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"

NodeID_rv inKARNUIIntNodeHierarchyAdaptor::GetRootNode() const {
    return inKARNUIIntNodeID::Create(getNodeType(), dtpIntPath());
}

NodeID_rv inKARNUIIntNodeHierarchyAdaptor::GetGenericNodeID() const {
    return inKARNUIIntNodeID::Create(getNodeType(), dtpIntPath());
}

NodeID_rv inKARNUIIntNodeHierarchyAdaptor::GetParentNode(const NodeID& node) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    // The root's empty path ends the climb here, before getParent is asked for something shorter.
    if (!intNode || intNode->getPath().empty())
        return kInvalidNodeID;
    return intNode->getParent();
}

int32_t inKARNUIIntNodeHierarchyAdaptor::GetNumChildren(const NodeID& node) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    if (!intNode)
        return 0;
    return dtpKARNUtils::asInt32(getNumChildren(intNode->getPath()));
}

NodeID_rv inKARNUIIntNodeHierarchyAdaptor::GetNthChild(const NodeID& node, const int32_t& nth) const {
    const inKARNUIIntNodeID* intNode = inKARNUIIntNodeID::From(node);
    if (!intNode || nth < 0)
        return kInvalidNodeID;
    return intNode->getChild(nth);
}

int32_t inKARNUIIntNodeHierarchyAdaptor::GetChildIndex(const NodeID& parent, const NodeID& node) const {
    const inKARNUIIntNodeID* parentNode = inKARNUIIntNodeID::From(parent);
    const inKARNUIIntNodeID* childNode = inKARNUIIntNodeID::From(node);
    // Path lengths are compared, not the parts they share, so the caller passes the real parent.
    // Parent {2} and node {2, 5} give 5; the grandchild {2, 5, 0} gives -1.
    if (!parentNode || !childNode || childNode->getPath().size() != parentNode->getPath().size() + 1)
        return -1;
    return childNode->getPath().back();
}
