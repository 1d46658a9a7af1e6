#pragma once

// The attribute tree of the current server context, as one map from tree paths to node
// values in depth-first order, and the server's transformation lists the tree's drags use.
// Only the attribute tree controller writes it; views read it through a filter.

#include "generic/dtpAttribID.h"
#include "generic/dtpTransformation.h"
#include "generic/ui/dtpAttrTreeNodeValue.h"
#include "generic/ui/dtpIntPath.h"

#include <map>
#include <set>
#include <string>
#include <vector>

template <class T>
class dtpProcessSingleton;

class dtpAttrTreeModel {
public:
    using NodeMap = std::map<dtpIntPath, dtpAttrTreeNodeValue>;

    static dtpAttrTreeModel& it();
    dtpAttrTreeModel(const dtpAttrTreeModel&) = delete;
    dtpAttrTreeModel& operator=(const dtpAttrTreeModel&) = delete;

    // Reports an error when a root is there already, and replaces it all the same.
    void setRootNode(int childCount);
    // True when the stored node changed. A node of the same identifier and type keeps its check
    // state and what lies below it, taking the name given (the server may have renamed it);
    // childCount -1 then keeps its child count too. Any other node is replaced, starting
    // checked when its parent is checked; a node of another identifier takes what lay below it
    // along.
    bool setNode(const dtpIntPath& path, const dtpAttribID& attribID, const std::wstring& name,
                 dtpAttrTreeNodeValue::NodeType type, int childCount);
    // Gives the node from.size() children: child i becomes what child from[i] was, with
    // everything below it, its check state included; an index of -1 leaves child i absent,
    // and the children no index names go with everything below them.
    void arrangeChildren(const dtpIntPath& path, const std::vector<int>& from);
    // Removes the node and everything below it; the parent counts one child less.
    void deleteChild(const dtpIntPath& path);
    bool isRoot(const dtpIntPath& path) const;
    bool contains(const dtpIntPath& path) const { return fNodes.count(path) != 0; }
    // Only for a path that is present.
    dtpAttrTreeNodeValue& getNodeData(const dtpIntPath& path) { return fNodes.at(path); }
    const dtpAttrTreeNodeValue& getNodeData(const dtpIntPath& path) const { return fNodes.at(path); }
    // Null for an absent path.
    const dtpAttrTreeNodeValue* findNode(const dtpIntPath& path) const;
    const dtpIntPath& getRootPath() const { return fRootPath; }
    const NodeMap& getNodes() const { return fNodes; }
    bool empty() const { return fNodes.empty(); }
    // The paths of the nodes whose identifier has the text, in path order; null when none.
    // Searches by identifier go through it instead of walking the whole tree.
    const std::set<dtpIntPath>* findPaths(const std::wstring& idText) const;

    bool fGenericTransformationsStale = true;
    std::vector<dtpTransformation> fGenericTransformations;
    std::map<dtpAttribID, std::vector<dtpTransformation>> fSpecificTransformations;

private:
    friend class dtpProcessSingleton<dtpAttrTreeModel>;
    dtpAttrTreeModel() = default;

    const dtpIntPath fRootPath{};
    void eraseBelow(const dtpIntPath& path);
    void index(const dtpIntPath& path, const std::wstring& idText);
    void unindex(const dtpIntPath& path, const std::wstring& idText);

    NodeMap fNodes;
    std::map<std::wstring, std::set<dtpIntPath>> fPathsByID;
};
