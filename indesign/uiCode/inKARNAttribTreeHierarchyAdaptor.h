#pragma once

// The attribute tree as the host's tree view sees it: the shown paths of its filter, children
// counted as the filter shows them, and the model loading a node's content when it opens.

#include "generic/ui/dtpAttrTreeFilter.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

// The tree type of the attribute tree's node IDs.
inline constexpr int32_t kinKARNAttribTreeNodeType = 0xa7b1b;

class IPMUnknown;

// What a dialog holding an attribute tree with check boxes offers, so that the tree can tell
// it when check states or loaded content changed (the update dialog counts checked leaves).
class inKARNAttribTreeSelectionsListener {
public:
    virtual ~inKARNAttribTreeSelectionsListener() = default;
    virtual void selectionsUpdated() = 0;
};

// The filter of the tree whose object carries the options; a tree without them shows what a
// tree without options shows (reported as "treeData").
dtpAttrTreeFilter inKARNAttribTreeFilterOf(const IPMUnknown* treeObject);
// Tells the nearest dialog controller above the widget that listens; false when none does.
bool inKARNAttribTreeTellSelectionsUpdated(const IPMUnknown* widget);

class inKARNAttribTreeHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    using inKARNUIIntNodeHierarchyAdaptor::inKARNUIIntNodeHierarchyAdaptor;

    NodeID_rv GetRootNode() const override;
    bool NodeExpanding(const NodeID& node) override { return nodeExpanded(node); }
    bool nodeExpanded(const NodeID& node) override;
    int32_t getNodeType() const override { return kinKARNAttribTreeNodeType; }
    std::size_t getNumChildren(const dtpIntPath& path) const override;
};
