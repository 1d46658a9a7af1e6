#pragma once

// The shape of a publication tree as its widget shows it: the model under the widget's depth
// limit, rows addressed by view paths. The tree type is the widget object's own number, so
// that node IDs of two publication trees never compare equal.

#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class inKARNPublicationTreeViewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    explicit inKARNPublicationTreeViewHierarchyAdaptor(HostObject& owner);

    // The tree is built first when it has no root.
    NodeID_rv GetRootNode() const override;
    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override;
    int32_t GetChildIndex(const NodeID& parent, const NodeID& node) const override;
    bool nodeExpanded(const NodeID& node) override;
    bool NodeExpanding(const NodeID& node) override { return nodeExpanded(node); }
    int32_t getNodeType() const override { return fTreeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;

private:
    int32_t fTreeType;
};
