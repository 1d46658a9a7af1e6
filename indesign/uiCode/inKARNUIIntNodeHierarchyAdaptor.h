#pragma once

// The hierarchy adapter of every tree addressed by int paths: a tree only says which tree
// type it is and how many children a path has; root, parents, children and child indices
// follow from the paths.

#include "generic/ui/dtpIntPath.h"
#include "host/core/HostImpl.h"
#include "host/ui/ITreeView.h"

#include <cstddef>

class inKARNUIIntNodeHierarchyAdaptor : public HostImpl<ITreeViewHierarchyAdapter> {
public:
    explicit inKARNUIIntNodeHierarchyAdaptor(HostObject& owner) : HostImpl<ITreeViewHierarchyAdapter>(owner) {}

    NodeID_rv GetRootNode() const override;
    NodeID_rv GetParentNode(const NodeID& node) const override;
    int32_t GetNumChildren(const NodeID& node) const override;
    bool ShouldAddNthChild(const NodeID&, const int32_t&) const override { return true; }
    // The index is not compared with the child count.
    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override;
    int32_t GetChildIndex(const NodeID& parent, const NodeID& node) const override;
    NodeID_rv GetGenericNodeID() const override;
    // Called before a node opens; true when the model added children, so that the caller
    // tells the tree view the node changed.
    virtual bool nodeExpanded(const NodeID&) { return false; }

    virtual int32_t getNodeType() const = 0;
    virtual std::size_t getNumChildren(const dtpIntPath& path) const = 0;
};
