#pragma once

// The structure tree as the host's tree view sees it: the model with the display preferences
// applied (or, for trees that do not follow them, child objects only), expanded lazily
// through the controller.

#include "generic/dtpKARNAppDataHolder.h"
#include "indesign/uiCode/inKARNUIIntNodeHierarchyAdaptor.h"

class dtpNodeValue;

class inKARNTreeviewHierarchyAdaptor : public inKARNUIIntNodeHierarchyAdaptor {
public:
    explicit inKARNTreeviewHierarchyAdaptor(HostObject& owner);

    NodeID_rv GetRootNode() const override;
    NodeID_rv GetNthChild(const NodeID& node, const int32_t& nth) const override;
    int32_t GetChildIndex(const NodeID& parent, const NodeID& node) const override;
    bool nodeExpanded(const NodeID& node) override;
    int32_t getNodeType() const override;
    std::size_t getNumChildren(const dtpIntPath& path) const override;

private:
    struct Filter {
        dtpKARNAppDataHolder::ShowAttributesOption option;
        bool showTables;
        bool showAssets;
    };
    // Every structure tree widget is a tree type of its own, numbered as they are made.
    const int32_t fTreeType;
    // False (reported) without the tree's options.
    bool readFilter(Filter& filter) const;
};
